/*
 * Reads, counts, clears and appends rows of tbl_Transaction. Account numbers are enciphered on the
 * way in and deciphered on the way out, both through one shared cipher. BatchTable answers the
 * count and highest-RecNo queries, and askExistingBatch turns the count into the user's clear,
 * keep or cancel choice. BatchWriter reads the highest RecNo once when it is built, then numbers
 * each row it inserts through one prepared INSERT. forEachBatchRow streams stored rows, ordered by
 * RecNo, into a callback; readBatch and countBatch use the same type filter, so all three select
 * the same rows for a given type list.
 */
#include "batch/BatchTable.h"

#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include "core/AddUPDate.h"
#include "core/Cursor.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/crypto/Cipher.h"

namespace payments {

namespace {

// A null value that still carries the QString type, so a home row's destination columns bind as a
// typed NULL rather than as an empty text.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// A text bound as a value: an empty text is stored as '' (a null QString would bind as NULL).
QVariant text(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

}  // namespace

// Built on first use and then shared. A function-local static is initialised only once, so every
// writer and reader in the process uses the same cipher object.
const Cipher& accountCipher() {
    static const Cipher cipher(kAccountKey);
    return cipher;
}

long long BatchTable::count() const {
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Transaction")).toLongLong();
}

long long BatchTable::highestRecNo() const {
    // MAX over an empty table yields NULL, which converts to 0 here; the writer adds 1, so the
    // first row of an empty batch gets RecNo 1.
    return db_.scalar(QStringLiteral("SELECT MAX(RecNo) FROM tbl_Transaction")).toLongLong();
}

void BatchTable::clear() { db_.exec(QStringLiteral("DELETE FROM tbl_Transaction")); }

BatchChoice askExistingBatch(const BatchTable& batch, Prompt& prompt) {
    const long long rows = batch.count();
    // An empty batch asks nothing: Keep adds the new rows beside nothing.
    if (rows == 0) return BatchChoice::Keep;
    const Answer a = prompt.message(
        QString::number(rows) + QStringLiteral("   Payments allready made.....Do you want to Clear all Payments.."),
        Icon::Question, QString(), Buttons::YesNoCancel);
    switch (a) {
        case Answer::Yes:
            return BatchChoice::Clear;
        case Answer::No:
            return BatchChoice::Keep;
        // Cancel, and any other answer the prompt may return, leaves the batch untouched.
        default:
            return BatchChoice::Cancel;
    }
}

BatchWriter::BatchWriter(AddUPDate& db) {
    // The starting number is read only once, so rows added by anything else after this point are
    // not seen. Build the writer after any clear() and inside the caller's transaction.
    next_ = BatchTable(db).highestRecNo() + 1;
    insert_ = std::make_unique<QSqlQuery>(db.database());
    // Prepared once and rebound for every row; a failed prepare throws before any row is written.
    if (!insert_->prepare(QStringLiteral(
            "INSERT INTO tbl_Transaction (RecNo, Type, AccountNumber, AccountNumber2, DestinationAccount, "
            "DestinationAccount2, DC, Amount, BankCode, BranchCode, TransPerticular, BankTransPerticular, "
            "SlipTransCode, Authorised) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        throw errorOf(insert_->lastError());
}

BatchWriter::~BatchWriter() = default;

long long BatchWriter::add(const BatchRow& row) {
    const Cipher& cipher = accountCipher();
    // A row is interbank exactly when it carries a plain destination account; a home row binds
    // NULL to both destination columns.
    const bool interbank = !row.DestinationAccount2.isEmpty();
    const long long recNo = next_;
    QSqlQuery& q = *insert_;
    q.bindValue(0, recNo);
    q.bindValue(1, text(row.Type));
    // Column 2 is the enciphered AccountNumber and column 3 its plain copy; both come from the
    // caller's plain AccountNumber2.
    q.bindValue(2, text(cipher.encipher(row.AccountNumber2)));
    q.bindValue(3, text(row.AccountNumber2));
    q.bindValue(4, interbank ? QVariant(cipher.encipher(row.DestinationAccount2)) : nullText());
    q.bindValue(5, interbank ? QVariant(row.DestinationAccount2) : nullText());
    q.bindValue(6, text(row.DC));
    q.bindValue(7, fromCents(row.amount));
    q.bindValue(8, text(row.BankCode));
    q.bindValue(9, text(row.BranchCode));
    q.bindValue(10, text(row.TransPerticular));
    q.bindValue(11, text(row.BankTransPerticular));
    q.bindValue(12, text(row.SlipTransCode));
    q.bindValue(13, row.Authorised ? 1 : 0);
    // The counters advance only after a successful exec, so a throwing row leaves nextRecNo at the
    // number it would have taken.
    if (!q.exec()) throw errorOf(q.lastError());
    ++next_;
    ++added_;
    return recNo;
}

void BatchWriter::addAll(const std::vector<BatchRow>& rows, Progress& progress, const QString& label) {
    const auto total = static_cast<long long>(rows.size());
    progress.start(label, total);
    long long done = 0;
    for (const BatchRow& r : rows) {
        add(r);
        // Reports the rows done so far, from 1 up to the number of rows.
        progress.step(++done);
    }
    progress.finish();
}

namespace {

// "Type=? OR Type=? ..." for the given types, or nothing for every row.
QString typeCondition(const QStringList& types, QVariantList& params) {
    // Each type adds one placeholder and its value in the same step, so the marks and params stay
    // aligned. {"A","C"} gives "Type=? OR Type=?" with params A and C; an empty list gives an
    // empty condition.
    QStringList marks;
    for (const QString& t : types) {
        marks << QStringLiteral("Type=?");
        params << t;
    }
    return marks.join(QStringLiteral(" OR "));
}

}  // namespace

void forEachBatchRow(AddUPDate& db, const QStringList& types, const std::function<bool(const StoredBatchRow&)>& fn) {
    QVariantList params;
    const QString condition = typeCondition(types, params);
    const Cipher& cipher = accountCipher();
    // One row object is reused for every record, and every field is overwritten before fn sees it,
    // so fn must copy whatever it keeps.
    StoredBatchRow r;
    // Only the columns a stored row is made of: the plain account copies are not read.
    db.forEachByKey(
        QStringLiteral("RecNo, Type, AccountNumber, DestinationAccount, DC, Amount, BankCode, BranchCode, "
                       "TransPerticular, BankTransPerticular, SlipTransCode, Authorised"),
        QStringLiteral("tbl_Transaction"), condition, params, QStringLiteral("RecNo"), [&](const Cursor& rows) {
            // RecNo is read first so that an amount error below can name the record.
            r.RecNo = rows.integer(0);
            r.Type = rows.text(1);
            r.AccountNumber = cipher.decipher(rows.text(2));
            const QString dest = rows.text(3);
            // A NULL, empty or single-blank destination marks a home row and is never deciphered.
            r.DestinationAccount = (!dest.isEmpty() && dest != QLatin1String(" ")) ? cipher.decipher(dest) : QString();
            r.DC = rows.text(4);
            try {
                r.amount = storedAmount(rows.number(5));
            } catch (const DbError& e) {
                // Rethrown with the same number, its description extended by the record, e.g. "
                // (payment record 17)".
                throw DbError(e.number(), e.description() + QStringLiteral(" (payment record %1)").arg(r.RecNo));
            }
            r.BankCode = rows.text(6);
            r.BranchCode = rows.text(7);
            r.TransPerticular = rows.text(8);
            r.BankTransPerticular = rows.text(9);
            r.SlipTransCode = rows.text(10);
            r.Authorised = rows.flag(11);
            return fn(r);
        });
}

std::vector<StoredBatchRow> readBatch(AddUPDate& db, const QStringList& types) {
    std::vector<StoredBatchRow> rows;
    // Copies every row and never stops the read early.
    forEachBatchRow(db, types, [&rows](const StoredBatchRow& r) {
        rows.push_back(r);
        return true;
    });
    return rows;
}

long long countBatch(AddUPDate& db, const QStringList& types) {
    QVariantList params;
    const QString condition = typeCondition(types, params);
    // WHERE is added only when types were given, the same filter forEachBatchRow passes on, so the
    // count matches the rows it reads.
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Transaction") +
                    (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition),
                params)
        .toLongLong();
}

}  // namespace payments
