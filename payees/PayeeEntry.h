#pragma once
// What the payee windows (FormNewPayee, FormModifyPayee) do, without a screen. The window copies
// its boxes into a PayeeForm, calls one of these actions, and shows the form again.
#include <QString>
#include <QStringList>

#include "payees/PayeeStore.h"

namespace payments {

class Prompt;

struct PayeeForm {
    QString templateCode;  // the current template's code
    QString ownCode;       // as typed
    QString name;
    QString account;  // as typed
    QString bankName;
    QString bankCode;
    QStringList branchNames;  // the branch list of the bank shown
    QString branchName;       // the branch shown
    QString branchCode;
    QString loadedCode;  // modify window: the payee that was loaded, empty until one is
};

class PayeeEntry {
public:
    PayeeEntry(AddUPDate& db, Prompt& prompt) : db_(db), prompt_(prompt), store_(db) {}

    enum class Result {
        Written,         // a row was written or deleted; the window starts afresh
        NothingWritten,  // the action ran its course without writing; the window starts afresh
        Stay,            // the window keeps what it shows: input was refused or the database
                         // failed (a message was shown), or a payee was loaded
    };

    // The bank names in name order, for the bank list.
    QStringList bankNames();
    // A fresh form: home bank shown with its branch list, the given template current.
    PayeeForm freshForm(const QString& templateCode);

    // A bank was picked (or the account was entered): bank code, branch list, shown branch and
    // branch code. The home bank's branch comes from the account number; for another bank the
    // first branch of the list is shown and taken.
    void pickBank(PayeeForm& f);
    // A branch was picked: its code, or empty when the bank has no branch of that name.
    void pickBranch(PayeeForm& f);

    // Add window, Enter on the code: true when the code is free. An existing code shows
    // "This Customer Code Allready Entered" and the own code is cleared.
    bool checkNewCode(PayeeForm& f);
    // Save in the add window: inserts the payee. An existing code is refused with the message of
    // checkNewCode and nothing is written.
    Result save(PayeeForm& f);

    // Modify window, Enter on the code: loads the payee into the form and returns true, or shows
    // "Invalid Code.............." and clears the boxes.
    bool load(PayeeForm& f);
    // Update: rewrites the loaded payee. Without a loaded payee it loads the one typed instead and
    // writes nothing, so boxes never typed into cannot overwrite a payee.
    Result update(PayeeForm& f);
    // Delete after "Are you sure..........": the loaded payee, or the one typed.
    Result remove(PayeeForm& f);

private:
    // Checks what the boxes hold; shows the reason and returns false when the payee cannot be stored.
    bool validDetails(const PayeeForm& f);
    Payee payeeOf(const PayeeForm& f, const QString& code) const;

    AddUPDate& db_;
    Prompt& prompt_;
    PayeeStore store_;
};

// The messages of the payee windows.
inline const QString kMsgCodeExists = QStringLiteral("This Customer Code Allready Entered");
inline const QString kMsgNoPayeeName =
    QStringLiteral("Enter the Payee Account Name.\nIt is the name the bank file carries with every payment to the payee.");
inline const QString kMsgInvalidCode = QStringLiteral("Invalid Code..............");
inline const QString kMsgAreYouSure = QStringLiteral("Are you sure..........");

}  // namespace payments
