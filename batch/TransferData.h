#pragma once
// Copying chosen payees from one template to another (FormTransferData). A copied payee keeps
// its own code under the new template's code, keeps its name, bank, branch and account, and
// starts with Amount 0; the payee stays in its current template. A payee whose own code exists
// under the new template already is left alone.
#include <QString>
#include <QStringList>
#include <vector>

namespace payments {

class AddUPDate;
class Prompt;

struct TransferRow {
    QString ownCode;  // the payee code without its template's code
    QString name;
    QString accountNo;
};

class TransferData {
public:
    TransferData(AddUPDate& db, Prompt& prompt) : db_(db), prompt_(prompt) {}

    // The payees of a template, by payee code; none for an empty code.
    std::vector<TransferRow> payees(const QString& templateCode);

    struct Outcome {
        bool confirmed = false;  // the user answered Yes
        int copied = 0;
        int skipped = 0;  // own code present under the new template already
    };
    // After "Are You Sure......" (Yes), copies the payees with these own codes from the current
    // template into the new one, in one transaction. No, an empty template code or a database
    // failure (shown) copy nothing.
    Outcome transfer(const QString& currentCode, const QString& newCode, const QStringList& ownCodes);

private:
    AddUPDate& db_;
    Prompt& prompt_;
};

inline const QString kMsgTransferSure = QStringLiteral("Are You Sure......");

}  // namespace payments
