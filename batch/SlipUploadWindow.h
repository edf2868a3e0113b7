#pragma once
// FormSlipTextFile ("Upload Transaction"): loads a slip-format text file or workbook into the batch.
// What the buttons do lives in SlipUpload (batch/SlipUpload.h); the window reads its boxes and
// passes them on. While an upload runs, its progress window FormDownloadSplash shows the counts.
#include <QWidget>

#include "batch/SlipUpload.h"
#include "core/Progress.h"
#include "core/WindowParts.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace payments {

class AddUPDate;
class Prompt;

// The progress window of an upload or a dispatch: a QtProgress over the window whose dialog
// carries the given object name (FormDownloadSplash, FormDownSplash) while it is shown.
class SplashProgress final : public Progress {
public:
    SplashProgress(QWidget* window, QString name);
    void start(const QString& label, long long total) override;
    void step(long long done) override;
    void finish() override;

private:
    QWidget* window_;
    QString name_;
    QtProgress inner_;
};

class FormSlipTextFile final : public QWidget {
    Q_OBJECT
public:
    // prompt: null for message boxes over the window.
    explicit FormSlipTextFile(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

    // The file dialog filters, exactly as the system writes them.
    static const QString kWorkbookFilter;
    static const QString kTextFilter;

    // Runs UploadText or UploadExcell, whichever source is selected.
    void upload();

private:
    void build();
    void sourceChosen();
    void selectWorkbook();
    void selectTextFile();
    SlipOptions options() const;

    AddUPDate& db_;
    WindowPrompt prompt_;

    QRadioButton* OptionExcel_ = nullptr;
    QRadioButton* OptionText_ = nullptr;
    QGroupBox* excelFrame_ = nullptr;
    QGroupBox* textFrame_ = nullptr;
    QLineEdit* txtFilePath_ = nullptr;
    QPushButton* cmdSelectFile_ = nullptr;
    QLineEdit* txtSheetIndex_ = nullptr;
    QLineEdit* txtRow_ = nullptr;
    QLineEdit* TextfilePath_ = nullptr;
    QPushButton* txtSelectTextFile_ = nullptr;
    QComboBox* cmbPerticular_ = nullptr;
    QRadioButton* OptionWith_ = nullptr;
    QRadioButton* OptionWithout_ = nullptr;
    QPushButton* cmdUpload_ = nullptr;
    QPushButton* CommandExit_ = nullptr;
};

}  // namespace payments
