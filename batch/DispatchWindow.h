#pragma once
// FormDownLoad ("Download File"): makes the bank dispatch file from the authorised batch rows of
// the chosen batch types and prints the dispatch summary. What the button does lives in Dispatch
// (batch/Dispatch.h); while the file is written, its progress window FormDownSplash shows the
// counts.
#include <QWidget>

#include "batch/Dispatch.h"
#include "core/WindowParts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace payments {

class AddUPDate;
class Prompt;

class FormDownLoad final : public QWidget {
    Q_OBJECT
public:
    // prompt: null for message boxes over the window.
    explicit FormDownLoad(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

    // The three batch-type letters for the ticked boxes.
    std::array<QString, 3> Selection() const;
    // Builds both files and prints the summary (CommandDownLoad).
    DispatchOutcome Salary();

    // Where the copy goes (the home folder unless set) and how the summary is printed; for tests.
    void setCopyFolder(const QString& folder) { copyFolder_ = folder; }
    void setPrinter(ReportPrinter printer) { printer_ = std::move(printer); }

private:
    void build();

    AddUPDate& db_;
    WindowPrompt prompt_;
    QString copyFolder_;
    ReportPrinter printer_;

    QCheckBox* CheckSlipFormat_ = nullptr;
    QCheckBox* CheckManual_ = nullptr;
    QCheckBox* CheckSpecial_ = nullptr;
    QLabel* lblOrgAcc_ = nullptr;
    QComboBox* cmbOrgAcc_ = nullptr;
    QPushButton* CommandDownLoad_ = nullptr;
};

}  // namespace payments
