#pragma once
// Authorising template and manual payments of the batch.
//
// Lists the rows of types "B" and "C" whose amount is not 0, in RecNo order, with the account
// (the destination account of an interbank row, else the account) deciphered on demand, and a tick per row
// that starts as the row's stored Authorised value. Ticks change only in memory until store(),
// which writes every listed row's tick in one transaction. The total is the sum of the amounts of
// the rows that were authorised when the list was read; it does not follow later ticks.
//
// store() writes a row only while it is still the row that was read (same RecNo, type, account
// and amount): if the batch was replaced meanwhile, nothing is written and a ConflictError is
// thrown, so a tick never lands on a different payment.
#include <QString>
#include <vector>

#include "core/Money.h"

namespace payments {

class AddUPDate;
class Progress;

struct AuthorisationRow {
    long long RecNo = 0;
    QString particular;  // BankTransPerticular (the template name)
    QString name;        // TransPerticular (the payee name)
    QString bankCode;
    QString branchCode;
    Cents amount = 0;
    bool storedAuthorised = false;  // as read
    bool ticked = false;            // as shown

    // The row as read, to recognise it when storing.
    QString type;
    QString storedAccountNumber;  // enciphered, as stored
    QString storedDestination;    // enciphered DestinationAccount, as stored (empty or " " when none)

    // The account shown: the deciphered destination of an interbank row, else the deciphered
    // account. Deciphered when asked (a grid asks only for the rows it shows), not when read.
    QString account() const;
};

class Authorisation {
public:
    explicit Authorisation(AddUPDate& db) : db_(db) {}

    // Reads the batch (throws DbError), reporting the rows read through the progress.
    void load();
    void load(Progress& progress);

    const std::vector<AuthorisationRow>& rows() const { return rows_; }
    // Sum of the amounts of the rows authorised when the list was read.
    Cents totalAtOpening() const { return totalAtOpening_; }

    void setTicked(int row, bool ticked);
    void toggle(int row);
    void selectAll();

    // Writes every listed row's tick to Authorised in one transaction; returns the number of rows
    // written. Throws DbError (ConflictError when a row changed since it was read); on a throw
    // nothing is written.
    long long store(Progress& progress);

private:
    AddUPDate& db_;
    std::vector<AuthorisationRow> rows_;
    Cents totalAtOpening_ = 0;
};

}  // namespace payments
