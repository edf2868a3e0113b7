#pragma once
// FormUploadSalarySpecified ("Update from file"): loads a template's payment amounts from a
// customer-format text file or workbook. The upload itself is SalaryUpload; after a completed
// upload the window prints the rejected lines and closes.
#include <QWidget>
#include <memory>

#include "core/WindowParts.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace payments {

class AddUPDate;
class Prompt;

// Registers FormUploadSalarySpecified by class name (called from registerUploadWindows()).
void registerSalaryUploadWindow();

class FormUploadSalarySpecified final : public QWidget {
    Q_OBJECT
public:
    // prompt: null for message boxes over the window.
    explicit FormUploadSalarySpecified(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);
    ~FormUploadSalarySpecified() override;

    // The code of the template picked (the first one as the window opens).
    const QString& templateCode() const { return templateCode_; }

private:
    void build();
    void optionChanged();
    void templatePicked();
    void selectTextFile();
    void selectWorkbook();
    void upload();

    AddUPDate& db_;
    WindowPrompt windowPrompt_;  // message boxes over the window unless a prompt was given
    Prompt* prompt_;
    QString templateCode_;
    QString lastFile_;

    QComboBox* cmbPerticular_ = nullptr;
    QRadioButton* OptionText_ = nullptr;
    QRadioButton* OptionExcel_ = nullptr;
    QGroupBox* textFrame_ = nullptr;
    QGroupBox* excelFrame_ = nullptr;
    QLineEdit* TextfilePath_ = nullptr;
    QPushButton* txtSelectTextFile_ = nullptr;
    QLineEdit* txtFilePath_ = nullptr;
    QPushButton* cmdSelectFile_ = nullptr;
    QLineEdit* txtSheetIndex_ = nullptr;
    QLineEdit* txtRow_ = nullptr;
    QLineEdit* txtAmo_ = nullptr;
    QLineEdit* txtPayCode_ = nullptr;
    QPushButton* cmdUpload_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
};

}  // namespace payments
