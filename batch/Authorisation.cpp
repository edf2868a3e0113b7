#include "batch/Authorisation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

#include "batch/BatchTable.h"
#include "core/AddUPDate.h"
#include "core/Cursor.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Recordset.h"
#include "core/crypto/Cipher.h"

namespace payments {

void Authorisation::load() {
    NullProgress none;
    load(none);
}

void Authorisation::load(Progress& progress) {
    rows_.clear();
    totalAtOpening_ = 0;
    const QVariantList types = {kBatchManual, kBatchTemplate};
    // The batch is read in parts; one read transaction makes them one view of it.
    Transaction view(db_);
    const long long count =
        db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Transaction WHERE Type = ? OR Type = ?"), types)
            .toLongLong();
    rows_.reserve(static_cast<size_t>(count));
    progress.start(QStringLiteral("Reading the batch"), count);
    const Cipher& cipher = accountCipher();
    long long read = 0;
    db_.forEachByKey(QStringLiteral("RecNo, Type, AccountNumber, DestinationAccount, Amount, BankCode, BranchCode, "
                                    "TransPerticular, BankTransPerticular, Authorised"),
                     QStringLiteral("tbl_Transaction"), QStringLiteral("Type = ? OR Type = ?"), types,
                     QStringLiteral("RecNo"), [&](const Cursor& rs) {
                         progress.step(++read);
                         const Cents amount = storedAmount(rs.number(4));
                         if (amount == 0) return true;
                         AuthorisationRow r;
                         r.RecNo = rs.integer(0);
                         r.type = rs.text(1);
                         r.storedAccountNumber = rs.text(2);
                         const QString destination = rs.text(3);
                         r.account = (!destination.isEmpty() && destination != QLatin1String(" "))
                                         ? cipher.decipher(destination)
                                         : cipher.decipher(r.storedAccountNumber);
                         r.amount = amount;
                         r.bankCode = rs.text(5);
                         r.branchCode = rs.text(6);
                         r.name = rs.text(7);
                         r.particular = rs.text(8);
                         r.storedAuthorised = rs.flag(9);
                         r.ticked = r.storedAuthorised;
                         if (r.storedAuthorised) totalAtOpening_ += amount;
                         rows_.push_back(std::move(r));
                         return true;
                     });
    view.commit();
    progress.finish();
}

void Authorisation::setTicked(int row, bool ticked) {
    if (row >= 0 && row < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(row)].ticked = ticked;
}

void Authorisation::toggle(int row) {
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        auto& r = rows_[static_cast<size_t>(row)];
        r.ticked = !r.ticked;
    }
}

void Authorisation::selectAll() {
    for (auto& r : rows_) r.ticked = true;
}

namespace {

// Rows written by one statement: RecNo IN (...) with this many values.
constexpr size_t kRowsPerStatement = 100;

}  // namespace

long long Authorisation::store(Progress& progress) {
    // Finishes the progress display however the store ends.
    struct Finish {
        Progress& p;
        ~Finish() { p.finish(); }
    } finish{progress};

    const auto total = static_cast<long long>(rows_.size());
    Transaction tx(db_);

    // 1. The ticks, written by RecNo a hundred rows to a statement (one statement per row costs
    //    several times more). Writing first takes the database's write lock, so no other program
    //    can change a row between the check below and the commit.
    progress.start(QStringLiteral("Storing authorisations"), total);
    std::vector<long long> byTick[2];
    for (const AuthorisationRow& r : rows_) byTick[r.ticked ? 1 : 0].push_back(r.RecNo);
    // Two statements: one for a hundred rows, one for the rows left over at the end of a tick.
    QSqlQuery full(db_.database());
    QSqlQuery rest(db_.database());
    bool fullPrepared = false;
    size_t restSize = 0;
    long long done = 0;
    for (int tick = 0; tick < 2; ++tick) {
        const std::vector<long long>& recNos = byTick[tick];
        for (size_t from = 0; from < recNos.size(); from += kRowsPerStatement) {
            const size_t count = std::min(kRowsPerStatement, recNos.size() - from);
            const bool isFull = count == kRowsPerStatement;
            QSqlQuery& q = isFull ? full : rest;
            if (isFull ? !fullPrepared : restSize != count) {
                QStringList marks;
                for (size_t i = 0; i < count; ++i) marks << QStringLiteral("?");
                if (!q.prepare(QStringLiteral("UPDATE tbl_Transaction SET Authorised = ? WHERE RecNo IN (%1)")
                                   .arg(marks.join(QLatin1Char(',')))))
                    throw errorOf(q.lastError());
                if (isFull)
                    fullPrepared = true;
                else
                    restSize = count;
            }
            q.bindValue(0, tick);
            for (size_t i = 0; i < count; ++i) q.bindValue(static_cast<int>(i + 1), recNos[from + i]);
            if (!q.exec()) throw errorOf(q.lastError());
            // A row that is gone is a conflict (the check below finds changed rows).
            if (q.numRowsAffected() != static_cast<int>(count)) throw ConflictError(QStringLiteral("tbl_Transaction"));
            done += static_cast<long long>(count);
            progress.step(done);
        }
    }

    // 2. Every listed row must still be the row that was read: same RecNo, type, account (as
    //    stored) and amount in cents. Otherwise nothing is stored.
    if (!rows_.empty()) {
        std::vector<const AuthorisationRow*> listed;
        listed.reserve(rows_.size());
        for (const AuthorisationRow& r : rows_) listed.push_back(&r);
        std::sort(listed.begin(), listed.end(),
                  [](const AuthorisationRow* a, const AuthorisationRow* b) { return a->RecNo < b->RecNo; });
        progress.finish();
        progress.start(QStringLiteral("Checking the stored authorisations"), total);
        size_t next = 0;
        db_.forEachByKey(QStringLiteral("RecNo, Type, AccountNumber, Amount"),
                         QStringLiteral("tbl_Transaction"), QStringLiteral("RecNo >= ? AND RecNo <= ?"),
                         {listed.front()->RecNo, listed.back()->RecNo}, QStringLiteral("RecNo"),
                         [&](const Cursor& now) {
                             const AuthorisationRow& r = *listed[next];
                             const long long recNo = now.integer(0);
                             if (recNo < r.RecNo) return true;   // a row that was not listed
                             if (recNo > r.RecNo) return false;  // the listed row is gone
                             const QVariant type = now.value(1);
                             // The amount compared as it was read: by the one conversion to cents.
                             const QVariant amount = now.value(3);
                             if (type.isNull() || type.toString() != r.type || now.text(2) != r.storedAccountNumber ||
                                 amount.isNull() || centsOfNumber(amount.toDouble()) != r.amount)
                                 return false;
                             progress.step(static_cast<long long>(++next));
                             return next < listed.size();
                         });
        if (next != listed.size()) throw ConflictError(QStringLiteral("tbl_Transaction"));
    }
    tx.commit();
    return done;
}

}  // namespace payments
