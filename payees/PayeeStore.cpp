/*
 * Reads and writes the payee register in tbl_Customer and looks up banks and branches in tbl_Bank
 * and tbl_Branch through AddUPDate. Each lookup runs a query with bound values and walks the
 * returned Recordset until isEOF. Single-row lookups read only the first row and answer nullopt
 * when there is none. insert and update first check for the code through exists, which runs find,
 * and refuse to write when the code's presence does not suit the action. The free functions check
 * a typed account number and derive a home-bank branch from it.
 */
#include "payees/PayeeStore.h"

#include "core/AddUPDate.h"
#include "core/Recordset.h"
#include "core/SqlText.h"

namespace payments {

// The text is trimmed before checking, so " 0123 " passes as "0123", while "", a blank-only box or
// "12a" fail. Only the ASCII digits '0' to '9' count, and the length limit is kAccountNoLength.
bool isValidAccountNo(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.size() > kAccountNoLength) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The box is not trimmed here, so a leading blank shifts the characters taken. For example
// "1234567" gives "234", "12" gives "2", and "5" gives kDefaultHomeBranch.
QString homeBranchFromAccount(const QString& accountBox) {
    return accountBox.size() < 2 ? kDefaultHomeBranch : accountBox.mid(1, 3);
}

namespace {
// Reads from the recordset's current row to its end and leaves it at EOF. Each row becomes one
// Branch.
std::vector<Branch> readBranches(Recordset& rs) {
    std::vector<Branch> out;
    for (; !rs.isEOF(); rs.MoveNext())
        out.push_back({rs.text(QStringLiteral("BranchCode")), rs.text(QStringLiteral("BranchName"))});
    return out;
}
}  // namespace

std::vector<Bank> PayeeStore::banks() {
    std::vector<Bank> out;
    auto rs = db_.query(QStringLiteral("SELECT BankCode, BankName FROM tbl_Bank ORDER BY BankName"));
    for (; !rs->isEOF(); rs->MoveNext())
        out.push_back({rs->text(QStringLiteral("BankCode")), rs->text(QStringLiteral("BankName"))});
    return out;
}

// The name must match exactly. When several rows match, only the first one returned is used.
std::optional<Bank> PayeeStore::bankByName(const QString& name) {
    auto rs = db_.query(QStringLiteral("SELECT BankCode, BankName FROM tbl_Bank WHERE BankName = ?"), {name});
    if (rs->isEOF()) return std::nullopt;
    return Bank{rs->text(QStringLiteral("BankCode")), rs->text(QStringLiteral("BankName"))};
}

std::vector<Branch> PayeeStore::branches(const QString& bankCode) {
    auto rs = db_.query(
        QStringLiteral("SELECT BranchCode, BranchName FROM tbl_Branch WHERE BankCode = ? ORDER BY BranchName"),
        {bankCode});
    return readBranches(*rs);
}

// This is the same query as branches, narrowed to one branch code. Callers get an empty vector
// when the bank has no such branch.
std::vector<Branch> PayeeStore::branchesWithCode(const QString& bankCode, const QString& branchCode) {
    auto rs = db_.query(QStringLiteral("SELECT BranchCode, BranchName FROM tbl_Branch WHERE BankCode = ? AND "
                                       "BranchCode = ? ORDER BY BranchName"),
                        {bankCode, branchCode});
    return readBranches(*rs);
}

std::optional<QString> PayeeStore::branchCodeByName(const QString& bankCode, const QString& branchName) {
    auto rs = db_.query(QStringLiteral("SELECT BranchCode FROM tbl_Branch WHERE BankCode = ? AND BranchName = ?"),
                        {bankCode, branchName});
    if (rs->isEOF()) return std::nullopt;
    return rs->text(QStringLiteral("BranchCode"));
}

// Counts the matching rows rather than reading them, so any count above zero means the branch
// exists.
bool PayeeStore::branchExists(const QString& bankCode, const QString& branchCode) {
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Branch WHERE BankCode = ? AND BranchCode = ?"),
                      {bankCode, branchCode})
               .toLongLong() > 0;
}

// Fields are read by column name from the first matching row. Amount is read as a number, and the
// other fields as text.
std::optional<Payee> PayeeStore::find(const QString& payeeCode) {
    auto rs = db_.query(QStringLiteral("SELECT * FROM tbl_Customer WHERE TeacherCode = ?"), {payeeCode});
    if (rs->isEOF()) return std::nullopt;
    Payee p;
    p.code = rs->text(QStringLiteral("TeacherCode"));
    p.name = rs->text(QStringLiteral("TeacherName"));
    p.bankCode = rs->text(QStringLiteral("BankCode"));
    p.bankName = rs->text(QStringLiteral("BankName"));
    p.branchCode = rs->text(QStringLiteral("BranchCode"));
    p.branchName = rs->text(QStringLiteral("BranchName"));
    p.accountNo = rs->text(QStringLiteral("AccountNo"));
    p.amount = rs->number(QStringLiteral("Amount"));
    return p;
}

// When the code already exists, it returns false before anything is written. Amount is not among
// the written fields.
bool PayeeStore::insert(const Payee& p) {
    if (exists(p.code)) return false;
    db_.DBAddNew(FieldList()
                     .text(QStringLiteral("TeacherCode"), p.code)
                     .text(QStringLiteral("TeacherName"), p.name)
                     .text(QStringLiteral("BankCode"), p.bankCode)
                     .text(QStringLiteral("BankName"), p.bankName)
                     .text(QStringLiteral("BranchCode"), p.branchCode)
                     .text(QStringLiteral("BranchName"), p.branchName)
                     .text(QStringLiteral("AccountNo"), p.accountNo),
                 QStringLiteral("tbl_Customer"));
    return true;
}

// The row is matched by TeacherCode, quoted into the condition text, and the code itself is never
// rewritten. It returns true once DBUpdate has run.
bool PayeeStore::update(const Payee& p) {
    if (!exists(p.code)) return false;
    db_.DBUpdate(FieldList()
                     .text(QStringLiteral("TeacherName"), p.name)
                     .text(QStringLiteral("BankCode"), p.bankCode)
                     .text(QStringLiteral("BankName"), p.bankName)
                     .text(QStringLiteral("BranchCode"), p.branchCode)
                     .text(QStringLiteral("BranchName"), p.branchName)
                     .text(QStringLiteral("AccountNo"), p.accountNo),
                 QStringLiteral("tbl_Customer"), QStringLiteral("TeacherCode=") + sqlQuote(p.code));
    return true;
}

bool PayeeStore::remove(const QString& payeeCode) {
    // Returns true only when exec reports more than zero rows, so an unknown code yields false.
    return db_.exec(QStringLiteral("DELETE FROM tbl_Customer WHERE TeacherCode = ?"), {payeeCode}) > 0;
}

}  // namespace payments
