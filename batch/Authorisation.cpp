#include "batch/Authorisation.h"

#include <QSqlError>
#include <QSqlQuery>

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
    progress.start(QStringLiteral("Reading the batch"),
                   db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Transaction WHERE Type = ? OR Type = ?"), types)
                       .toLongLong());
    auto rs = db_.cursor(QStringLiteral("SELECT RecNo, Type, AccountNumber, DestinationAccount, Amount, BankCode, "
                                        "BranchCode, TransPerticular, BankTransPerticular, Authorised "
                                        "FROM tbl_Transaction WHERE Type = ? OR Type = ? ORDER BY RecNo"),
                         types);
    const Cipher& cipher = accountCipher();
    long long read = 0;
    while (rs->next()) {
        progress.step(++read);
        const Cents amount = toCents(rs->number(4));
        if (amount == 0) continue;
        AuthorisationRow r;
        r.RecNo = rs->integer(0);
        r.type = rs->text(1);
        r.storedAccountNumber = rs->text(2);
        const QString destination = rs->text(3);
        r.account = (!destination.isEmpty() && destination != QLatin1String(" ")) ? cipher.decipher(destination)
                                                                                 : cipher.decipher(r.storedAccountNumber);
        r.amount = amount;
        r.bankCode = rs->text(5);
        r.branchCode = rs->text(6);
        r.name = rs->text(7);
        r.particular = rs->text(8);
        r.storedAuthorised = rs->flag(9);
        r.ticked = r.storedAuthorised;
        if (r.storedAuthorised) totalAtOpening_ += amount;
        rows_.push_back(std::move(r));
    }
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

long long Authorisation::store(Progress& progress) {
    Transaction tx(db_);
    QSqlQuery q(db_.database());
    if (!q.prepare(QStringLiteral("UPDATE tbl_Transaction SET Authorised = ? WHERE RecNo = ? AND Type = ? "
                                  "AND COALESCE(AccountNumber, '') = ? AND ROUND(Amount * 100) = ?")))
        throw DbError(q.lastError().nativeErrorCode(), q.lastError().text());
    progress.start(QStringLiteral("Storing authorisations"), static_cast<long long>(rows_.size()));
    long long done = 0;
    for (const AuthorisationRow& r : rows_) {
        q.bindValue(0, r.ticked ? 1 : 0);
        q.bindValue(1, r.RecNo);
        q.bindValue(2, r.type);
        q.bindValue(3, r.storedAccountNumber);
        q.bindValue(4, r.amount);
        if (!q.exec()) {
            progress.finish();
            throw DbError(q.lastError().nativeErrorCode(), q.lastError().text());
        }
        if (q.numRowsAffected() != 1) {
            progress.finish();
            throw ConflictError(QStringLiteral("tbl_Transaction"));
        }
        progress.step(++done);
    }
    tx.commit();
    progress.finish();
    return done;
}

}  // namespace payments
