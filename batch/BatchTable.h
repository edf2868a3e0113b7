#pragma once
// The batch table tbl_Transaction: the one place that writes its rows.
//
// A batch row carries its account numbers twice: the plain 12-character copies (AccountNumber2,
// DestinationAccount2) and the enciphered columns (AccountNumber, DestinationAccount), which this
// module fills from the plain ones with the stored-account key (kAccountKey, "468"). Callers only
// ever give the plain values.
//
// Typical use (an action that adds rows to the batch):
//
//     BatchTable batch(db);
//     const BatchChoice choice = askExistingBatch(batch, prompt);   // before the transaction
//     if (choice == BatchChoice::Cancel) return;
//     Transaction tx(db);
//     if (choice == BatchChoice::Clear) batch.clear();
//     BatchWriter writer(db);            // looks up the highest RecNo once, prepares one INSERT
//     for (...) writer.add(row);         // RecNo = highest + 1, + 2, ...
//     tx.commit();
//
// Nothing here opens a transaction of its own: a multi-row write runs inside the caller's
// Transaction, so a failure part-way leaves the batch as it was.
#include <QSqlQuery>
#include <QStringList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/Accounts.h"
#include "core/Money.h"

namespace payments {

class AddUPDate;
class Cipher;
class Progress;
class Prompt;

// Batch types.
inline const QString kBatchSlip = QStringLiteral("A");      // slip-format upload, authorised on arrival
inline const QString kBatchManual = QStringLiteral("B");    // manual entry
inline const QString kBatchTemplate = QStringLiteral("C");  // template payments

// One row of tbl_Transaction as callers describe it (plain values only).
struct BatchRow {
    QString Type;                 // "A", "B" or "C"
    QString AccountNumber2;       // plain, 12 characters (home: payee account; interbank: GL account)
    QString DestinationAccount2;  // plain, 12 characters for an interbank row; empty for a home row
    QString DC = QStringLiteral("C");
    Cents amount = 0;
    QString BankCode;
    QString BranchCode;
    QString TransPerticular;      // particulars for the other bank (payee name), up to 20
    QString BankTransPerticular;  // particulars for the home bank (template name), up to 20
    QString SlipTransCode;
    bool Authorised = false;
};

// An account number as the batch stores it (see padAccountNo).
inline QString padAccount(const QString& account) { return padAccountNo(account); }

// The cipher with the stored-account key "468", derived once per process.
const Cipher& accountCipher();

// Reads and empties the batch table.
class BatchTable {
public:
    explicit BatchTable(AddUPDate& db) : db_(db) {}

    // Number of rows in the batch.
    long long count() const;
    // The highest RecNo in the batch, 0 when it is empty.
    long long highestRecNo() const;
    // Removes every row of the batch, authorised rows included ("DELETE FROM tbl_Transaction").
    void clear();

    AddUPDate& db() { return db_; }

private:
    AddUPDate& db_;
};

// What to do with the rows already in the batch before new ones are added.
enum class BatchChoice {
    Clear,   // delete them first
    Keep,    // add beside them (also the answer when the batch is empty: nothing is asked)
    Cancel,  // do nothing
};

// When the batch holds rows, asks the row count followed by
// "   Payments allready made.....Do you want to Clear all Payments.." with Yes, No and Cancel and
// returns Clear, Keep or Cancel. An empty batch gives Keep without a question. Deletes nothing
// itself: the caller clears inside the transaction that adds the new rows.
BatchChoice askExistingBatch(const BatchTable& batch, Prompt& prompt);

// Inserts rows into the batch through one prepared statement. The highest existing RecNo is looked
// up once, when the writer is created; each added row takes the next number (1 for an empty batch,
// no 16-bit limit). Create it inside the caller's Transaction, after any clear().
// Throws DbError when a row cannot be written, std::invalid_argument when an account number holds
// a character the cipher refuses.
class BatchWriter {
public:
    explicit BatchWriter(AddUPDate& db);
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Writes one row and returns the RecNo it was given.
    long long add(const BatchRow& row);
    // Writes every row, reporting n of N through the progress (label as given).
    void addAll(const std::vector<BatchRow>& rows, Progress& progress, const QString& label);

    // The RecNo the next added row will get.
    long long nextRecNo() const { return next_; }
    long long added() const { return added_; }

private:
    std::unique_ptr<QSqlQuery> insert_;
    long long next_ = 1;
    long long added_ = 0;
};

// A batch row as read back (for authorisation and dispatch): plain account copies and deciphered
// values side by side.
struct StoredBatchRow {
    long long RecNo = 0;
    QString Type;
    QString AccountNumber;       // deciphered from the enciphered column
    QString DestinationAccount;  // deciphered; empty for a home-bank row
    QString DC;
    Cents amount = 0;
    QString BankCode;
    QString BranchCode;
    QString TransPerticular;
    QString BankTransPerticular;
    QString SlipTransCode;
    bool Authorised = false;
};

// Reads the rows of the given batch types (all when empty) ordered by RecNo, with the enciphered
// account columns deciphered. A DestinationAccount that is null, empty or a single blank reads as
// empty.
std::vector<StoredBatchRow> readBatch(AddUPDate& db, const QStringList& types = {});
// The same rows, in the same order and read the same way, handed to fn one at a time and not kept
// (a long batch is read a few thousand rows at a time, without holding it in memory); reading
// stops when fn returns false. For one consistent view of a batch that another program may change
// meanwhile, call it inside a Transaction. Throws DbError, and std::invalid_argument when a stored
// account cannot be deciphered.
void forEachBatchRow(AddUPDate& db, const QStringList& types, const std::function<bool(const StoredBatchRow&)>& fn);
// The number of rows of the given batch types (all when empty).
long long countBatch(AddUPDate& db, const QStringList& types = {});

}  // namespace payments
