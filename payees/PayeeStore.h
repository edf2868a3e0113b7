#pragma once
// The payee register (tbl_Customer) and the bank and branch lists it refers to.
#include <QString>
#include <optional>
#include <vector>

#include "core/Accounts.h"

namespace payments {

class AddUPDate;

// The home-bank branch used when the account number is too short to carry one.
inline const QString kDefaultHomeBranch = QStringLiteral("029");
// Whether a typed account number can be stored: after trimming, 1 to 12 digits.
bool isValidAccountNo(const QString& typed);
// A home-bank account carries its branch in characters 2 to 4: the branch code is the (up to) 3
// characters of the account box from its 2nd character on, or "029" when the box has fewer than
// 2 characters.
QString homeBranchFromAccount(const QString& accountBox);

struct Payee {
    QString code;  // TeacherCode: template code + own code
    QString name;
    QString bankCode;
    QString bankName;
    QString branchCode;
    QString branchName;
    QString accountNo;  // 12 characters
    double amount = 0;
};

struct Bank {
    QString code;
    QString name;
};

struct Branch {
    QString code;
    QString name;
};

class PayeeStore {
public:
    explicit PayeeStore(AddUPDate& db) : db_(db) {}

    // Banks ordered by name.
    std::vector<Bank> banks();
    std::optional<Bank> bankByName(const QString& name);
    // All branches of a bank, ordered by name.
    std::vector<Branch> branches(const QString& bankCode);
    // The branches of a bank with this code (at most one), ordered by name.
    std::vector<Branch> branchesWithCode(const QString& bankCode, const QString& branchCode);
    std::optional<QString> branchCodeByName(const QString& bankCode, const QString& branchName);
    bool branchExists(const QString& bankCode, const QString& branchCode);

    std::optional<Payee> find(const QString& payeeCode);
    bool exists(const QString& payeeCode) { return find(payeeCode).has_value(); }
    // Inserts the payee (Amount 0) unless its code exists; returns whether a row was written.
    bool insert(const Payee& payee);
    // Rewrites name, bank, branch and account of an existing payee (never its code or amount);
    // returns whether a row was written.
    bool update(const Payee& payee);
    // Deletes the payee; returns whether a row went.
    bool remove(const QString& payeeCode);

private:
    AddUPDate& db_;
};

}  // namespace payments
