/*
 * Loads a template's payees into memory, applies amount edits to those rows, and writes the
 * amounts back to tbl_Customer. load fills rows_ and total_, and edits change only rows_. save and
 * clearAll write to the database and then call reload.
 */
#include "batch/ManualAmounts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Recordset.h"
#include "payees/Templates.h"

namespace payments {

// An unknown name becomes an empty code, which load treats as no template.
void ManualAmounts::loadByName(const QString& templateName) {
    load(templateCodeByName(db_, templateName).value_or(QString()));
}

// State is reset before the empty-code check. An empty code therefore leaves no rows and a zero
// total, not the previous template's.
void ManualAmounts::load(const QString& templateCode) {
    templateCode_ = templateCode;
    rows_.clear();
    total_ = 0;
    if (templateCode_.isEmpty()) return;
    auto rs = templatePayees(db_, templateCode_);
    for (; !rs->isEOF(); rs->MoveNext()) {
        ManualAmountRow r;
        r.payeeCode = rs->text(QStringLiteral("TeacherCode"));
        r.ownCode = ownCodeOf(r.payeeCode, templateCode_);
        r.name = rs->text(QStringLiteral("TeacherName"));
        r.accountNo = rs->text(QStringLiteral("AccountNo"));
        r.bankName = rs->text(QStringLiteral("BankName"));
        r.branchName = rs->text(QStringLiteral("BranchName"));
        r.amount = storedAmount(rs->number(QStringLiteral("Amount")));
        total_ += r.amount;
        rows_.push_back(std::move(r));
    }
    // ownCode is compared as text, not as a number, so own codes "9" and "10" come out as "10"
    // then "9". Payees with equal own codes keep the order the query returned.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const ManualAmountRow& a, const ManualAmountRow& b) { return a.ownCode < b.ownCode; });
}

// Blank or whitespace-only text counts as zero. Anything else goes to paymentAmount, whose nullopt
// marks unreadable text.
std::optional<Cents> ManualAmounts::readTyped(const QString& typed) {
    if (typed.trimmed().isEmpty()) return Cents{0};
    return paymentAmount(typed);
}

bool ManualAmounts::setTyped(int row, const QString& typed) {
    const auto cents = readTyped(typed);
    // A failed read or a missing row leaves the row unchanged. total_ is not updated here.
    if (!cents || row < 0 || row >= static_cast<int>(rows_.size())) return false;
    rows_[static_cast<size_t>(row)].amount = *cents;
    return true;
}

void ManualAmounts::setAmount(int row, Cents amount) {
    if (row >= 0 && row < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(row)].amount = amount;
}

// The inner block ends the transaction's scope before reload runs. A failing prepare or exec
// throws before commit is reached, so none of the loop's earlier updates are committed.
void ManualAmounts::save() {
    {
        Transaction tx(db_);
        QSqlQuery q(db_.database());
        if (!q.prepare(QStringLiteral("UPDATE tbl_Customer SET Amount = ? WHERE TeacherCode = ?")))
            throw DbError(q.lastError().nativeErrorCode(), q.lastError().text());
        for (const ManualAmountRow& r : rows_) {
            q.bindValue(0, fromCents(r.amount));
            q.bindValue(1, r.payeeCode);
            if (!q.exec()) throw DbError(q.lastError().nativeErrorCode(), q.lastError().text());
        }
        tx.commit();
    }
    reload();
}

// With no template loaded no statement runs, but reload is still called.
void ManualAmounts::clearAll() {
    if (!templateCode_.isEmpty())
        db_.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 0 WHERE ") + templatePayeesCondition(),
                 templatePayeesParams(templateCode_));
    reload();
}

}  // namespace payments
