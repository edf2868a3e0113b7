#pragma once
// The payee windows: FormNewPayee ("Add New Payee") and FormModifyPayee ("Modify Payee Data").
// They share their layout and their bank and branch lists; what their buttons do lives in
// PayeeEntry. After a save, an update or a delete the window starts afresh, as if reopened.
#include <QWidget>

#include "payees/PayeeEntry.h"
#include "core/WindowParts.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace payments {

class AddUPDate;
class Prompt;

class PayeeWindow : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

protected:
    // prompt: null for message boxes over the window.
    PayeeWindow(Mode mode, AddUPDate& db, Prompt* prompt, QWidget* parent);

private:
    void build();
    // Back to the state of a newly opened window: templates and banks read again, the first
    // template and the home bank shown, every other box empty.
    void reset();
    void readForm();
    void showForm();

    void templatePicked();
    void bankPicked();
    void branchPicked();
    void codeEntered();
    void accountEntered();
    void accountLeft();
    void saveClicked();
    void deleteClicked();
    void finish(PayeeEntry::Result result);

    Mode mode_;
    AddUPDate& db_;
    WindowPrompt prompt_;
    PayeeEntry entry_;
    PayeeForm form_;
    QString accountUsedForBranch_;

    QComboBox* cmbPerticular_ = nullptr;
    QLineEdit* txtCode_ = nullptr;
    QLineEdit* txtTeachName_ = nullptr;
    QLineEdit* txtBankAccNumb_ = nullptr;
    QComboBox* ComboBankName_ = nullptr;
    QLineEdit* txtBankCode_ = nullptr;
    QComboBox* ComboBranchName_ = nullptr;
    QLineEdit* txtBranchCode_ = nullptr;
    QPushButton* CommandSave_ = nullptr;
    QPushButton* CommandDelete_ = nullptr;
    QPushButton* CommandExit_ = nullptr;
};

class FormNewPayee final : public PayeeWindow {
    Q_OBJECT
public:
    explicit FormNewPayee(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr)
        : PayeeWindow(Mode::Add, db, prompt, parent) {}
};

class FormModifyPayee final : public PayeeWindow {
    Q_OBJECT
public:
    explicit FormModifyPayee(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr)
        : PayeeWindow(Mode::Modify, db, prompt, parent) {}
};

}  // namespace payments
