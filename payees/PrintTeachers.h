#pragma once
// FormPrintTeachers ("Print Templates Data"): prints the payee list of one template through the
// report "\PayeeNames.rpt".
#include <QWidget>
#include <optional>

#include "core/WindowParts.h"

class QComboBox;
class QPushButton;

namespace payments {

class AddUPDate;
class Prompt;

// Prints (previews, or writes as PDF without a screen) the payee list of a template. Returns the
// PDF's path when the report went to a file, "" after a preview; nothing after a failure (shown).
std::optional<QString> printPayeeList(AddUPDate& db, Prompt& prompt, const QString& templateCode,
                                      const QString& templateName, QWidget* parent = nullptr);

class FormPrintTeachers final : public QWidget {
    Q_OBJECT
public:
    explicit FormPrintTeachers(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

    // The PDF the last print wrote, if it went to a file.
    const QString& lastOutput() const { return lastOutput_; }

private:
    void printClicked();

    AddUPDate& db_;
    WindowPrompt prompt_;
    QComboBox* cmbPerticular_;
    QPushButton* CommandPrint_;
    QString lastOutput_;
};

}  // namespace payments
