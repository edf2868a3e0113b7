#include "batch/ManualAmounts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

#include "core/AddUPDate.h"
#include "core/Cursor.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Recordset.h"
#include "core/SharedTexts.h"
#include "payees/Templates.h"

namespace payments {

void ManualAmounts::loadByName(const QString& templateName) {
    load(templateCodeByName(db_, templateName).value_or(QString()));
}

void ManualAmounts::load(const QString& templateCode) {
    NullProgress none;
    load(templateCode, none);
}

void ManualAmounts::load(const QString& templateCode, Progress& progress) {
    templateCode_ = templateCode;
    rows_.clear();
    rows_.shrink_to_fit();
    total_ = 0;
    if (templateCode_.isEmpty()) return;
    struct Finish {
        Progress& p;
        ~Finish() { p.finish(); }
    } finish{progress};
    // The payees are read in parts; one read transaction makes them one view of the template.
    Transaction view(db_);
    // The progress counts the payees whose code begins with the template's code: a quick count
    // that a longer template's payees may exceed, where the exact one (templatePayeesCondition)
    // would keep the window waiting for a whole pass over a long table before the first row.
    progress.start(QStringLiteral("Reading the payees"), 0);
    const long long count =
        db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer WHERE substr(TeacherCode, 1, length(?)) = ?"),
                   {templateCode_, templateCode_})
            .toLongLong();
    progress.start(QStringLiteral("Reading the payees"), count);
    rows_.reserve(static_cast<size_t>(count));
    // Bank and branch names repeat from payee to payee: each is kept once.
    SharedTexts shared;
    db_.forEachByKey(QStringLiteral("TeacherCode, TeacherName, AccountNo, BankName, BranchName, Amount"),
                     QStringLiteral("tbl_Customer"), templatePayeesCondition(), templatePayeesParams(templateCode_),
                     QStringLiteral("TeacherCode"), [&](const Cursor& rs) {
                         ManualAmountRow r;
                         r.payeeCode = rs.text(0);
                         r.ownCode = ownCodeOf(r.payeeCode, templateCode_);
                         r.name = rs.text(1);
                         r.accountNo = rs.text(2);
                         r.bankName = shared(rs.text(3));
                         r.branchName = shared(rs.text(4));
                         r.amount = storedAmount(rs.number(5));
                         total_ += r.amount;
                         rows_.push_back(std::move(r));
                         progress.step(static_cast<long long>(rows_.size()));
                         return true;
                     });
    view.commit();
    // Read in payee-code order, which is own-code order already unless the codes hold characters
    // that the database and Qt order differently; the sort then settles it.
    const auto byOwnCode = [](const ManualAmountRow& a, const ManualAmountRow& b) { return a.ownCode < b.ownCode; };
    if (!std::is_sorted(rows_.begin(), rows_.end(), byOwnCode)) std::stable_sort(rows_.begin(), rows_.end(), byOwnCode);
}

std::optional<Cents> ManualAmounts::readTyped(const QString& typed) {
    if (typed.trimmed().isEmpty()) return Cents{0};
    return paymentAmount(typed);
}

bool ManualAmounts::setTyped(int row, const QString& typed) {
    const auto cents = readTyped(typed);
    if (!cents || row < 0 || row >= static_cast<int>(rows_.size())) return false;
    rows_[static_cast<size_t>(row)].amount = *cents;
    return true;
}

void ManualAmounts::setAmount(int row, Cents amount) {
    if (row >= 0 && row < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(row)].amount = amount;
}

void ManualAmounts::save() {
    NullProgress none;
    save(none);
}

namespace {

// Rows written by one statement: a hundred payees' amounts in one UPDATE costs a fraction of a
// hundred statements of one row each through the driver.
constexpr size_t kRowsPerStatement = 100;

QString updateAmountsStatement(size_t rows) {
    // UPDATE ... SET Amount = CASE TeacherCode WHEN ? THEN ? ... END WHERE TeacherCode IN (?, ...);
    // the amount is cast because a server types a CASE's parameters from nothing but the text.
    QString cases;
    QStringList marks;
    for (size_t i = 0; i < rows; ++i) {
        cases += QStringLiteral(" WHEN ? THEN CAST(? AS DOUBLE PRECISION)");
        marks << QStringLiteral("?");
    }
    return QStringLiteral("UPDATE tbl_Customer SET Amount = CASE TeacherCode%1 END WHERE TeacherCode IN (%2)")
        .arg(cases, marks.join(QLatin1Char(',')));
}

}  // namespace

void ManualAmounts::save(Progress& progress) {
    {
        struct Finish {
            Progress& p;
            ~Finish() { p.finish(); }
        } finish{progress};
        const auto total = static_cast<long long>(rows_.size());
        progress.start(QStringLiteral("Saving the amounts"), total);
        Transaction tx(db_);
        QSqlQuery full(db_.database());
        QSqlQuery rest(db_.database());
        bool fullPrepared = false;
        for (size_t from = 0; from < rows_.size(); from += kRowsPerStatement) {
            const size_t count = std::min(kRowsPerStatement, rows_.size() - from);
            const bool isFull = count == kRowsPerStatement;
            QSqlQuery& q = isFull ? full : rest;
            if (!isFull || !fullPrepared) {
                if (!q.prepare(updateAmountsStatement(count))) throw errorOf(q.lastError());
                fullPrepared = fullPrepared || isFull;
            }
            int bound = 0;
            for (size_t i = 0; i < count; ++i) {
                const ManualAmountRow& r = rows_[from + i];
                q.bindValue(bound++, r.payeeCode);
                q.bindValue(bound++, fromCents(r.amount));
            }
            for (size_t i = 0; i < count; ++i) q.bindValue(bound++, rows_[from + i].payeeCode);
            if (!q.exec()) throw errorOf(q.lastError());
            progress.step(static_cast<long long>(from + count));
        }
        tx.commit();
    }
    load(templateCode_, progress);
}

void ManualAmounts::clearAll() {
    NullProgress none;
    clearAll(none);
}

void ManualAmounts::clearAll(Progress& progress) {
    if (!templateCode_.isEmpty())
        db_.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 0 WHERE ") + templatePayeesCondition(),
                 templatePayeesParams(templateCode_));
    load(templateCode_, progress);
}

}  // namespace payments
