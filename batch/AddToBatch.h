#pragma once
// Adding the payments of chosen templates to the batch (tbl_Transaction).
//
// Every payee of every chosen template becomes one unauthorised batch row of type "C" with its
// amount, also when the amount is 0:
//   home bank (BankCode "7913"): AccountNumber2 = the payee's account, trimmed and padded on the
//     left with "0" to 12 characters; no destination account;
//   other banks: AccountNumber2 = the customer's GLAccount padded the same way, and
//     DestinationAccount2 = the payee's padded account;
// the enciphered AccountNumber / DestinationAccount are filled beside them (BatchTable). DC is
// "C", TransPerticular the payee's name cut to 20 characters, BankTransPerticular the template's
// name, SlipTransCode the customer's parameter. RecNo continues after the highest existing one.
//
// The whole action (clearing the old batch when asked, and every new row) runs in one
// transaction: an error rolls it back, leaves the batch as it was and is reported.
#include <QString>
#include <vector>

#include "batch/BatchTable.h"

namespace payments {

class AddUPDate;
class Progress;
class Prompt;

inline const QString kMsgEmptySelection = QStringLiteral("Empty Selection....");

struct ChosenTemplate {
    QString code;
    QString name;
};

// The batch rows for one template's payees (read from tbl_Customer), in payee-code order.
// glAccount and slipTransCode come from the customer's parameter row.
std::vector<BatchRow> templateBatchRows(AddUPDate& db, const ChosenTemplate& chosen, const QString& glAccount,
                                        const QString& slipTransCode);
// The same rows appended to rows; each payee read is a step of the progress, counted by the size of
// rows (the caller starts and finishes the progress).
void appendTemplateBatchRows(AddUPDate& db, const ChosenTemplate& chosen, const QString& glAccount,
                             const QString& slipTransCode, std::vector<BatchRow>& rows, Progress& progress);

struct AddToBatchResult {
    enum class Outcome {
        Added,           // rows were added (possibly none, for templates without payees)
        EmptySelection,  // no template chosen: nothing asked, nothing changed
        Cancelled,       // the user cancelled the clear-or-keep question: nothing changed
        Failed,          // an error: rolled back, reported
    };
    Outcome outcome = Outcome::Failed;
    bool closeWindow = false;  // the window closes itself
    long long rowsAdded = 0;
    bool cleared = false;      // the old batch was deleted
};

// Runs the whole action with its questions and messages:
//  - no template chosen: "Empty Selection...." (critical icon);
//  - when the batch holds rows: the clear-or-keep question (Yes clears, No keeps, Cancel shows
//    "Empty Selection...." and closes the window);
//  - an interbank payee while the customer's GLAccount is empty is refused (nothing is added);
//  - any error: its message (critical icon), nothing changed.
AddToBatchResult addTemplatesToBatch(AddUPDate& db, Prompt& prompt, Progress& progress,
                                     const std::vector<ChosenTemplate>& templates);

}  // namespace payments
