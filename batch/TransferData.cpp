/*
 * Reads a template's payees for the transfer window and copies ticked payees from one template to
 * another. Each payee code is the template code followed by the payee's own code.
 */
#include "batch/TransferData.h"

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/Recordset.h"
#include "payees/Templates.h"

namespace payments {

std::vector<TransferRow> TransferData::payees(const QString& templateCode) {
    std::vector<TransferRow> rows;
    // ownCodeOf takes the template code off each TeacherCode, so the grid shows own codes only.
    for (auto rs = templatePayees(db_, templateCode); !rs->isEOF(); rs->MoveNext()) {
        rows.push_back({ownCodeOf(rs->text(QStringLiteral("TeacherCode")), templateCode),
                        rs->text(QStringLiteral("TeacherName")), rs->text(QStringLiteral("AccountNo"))});
    }
    return rows;
}

TransferData::Outcome TransferData::transfer(const QString& currentCode, const QString& newCode,
                                             const QStringList& ownCodes) {
    Outcome out;
    if (prompt_.message(kMsgTransferSure, Icon::Question, QString(), Buttons::YesNo) != Answer::Yes) return out;
    // Set before the code check, so an empty template code still reports confirmed, with nothing
    // copied.
    out.confirmed = true;
    if (currentCode.isEmpty() || newCode.isEmpty()) return out;
    try {
        Transaction tx(db_);
        for (const QString& own : ownCodes) {
            // For example, current "A", new "W" and own "001" give "A001" and "W001".
            const QString oldCode = currentCode + own;
            const QString copyCode = newCode + own;
            if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer WHERE TeacherCode = ?"), {copyCode})
                    .toLongLong() > 0) {
                ++out.skipped;
                continue;
            }
            const int added = db_.exec(
                QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, "
                               "BranchName, AccountNo, Amount) SELECT ?, TeacherName, BankCode, BankName, BranchCode, "
                               "BranchName, AccountNo, 0 FROM tbl_Customer WHERE TeacherCode = ?"),
                {copyCode, oldCode});
            // A missing source code inserts nothing and is counted neither as copied nor as
            // skipped.
            if (added > 0) ++out.copied;
        }
        tx.commit();
    } catch (const DbError& e) {
        prompt_.critical(e.description());
        // The commit is not reached. Counts gathered before the failure are dropped and only
        // confirmed is reported.
        return {true, 0, 0};
    }
    return out;
}

}  // namespace payments
