#pragma once
// Manual amount entry: the payees of one template with their amounts, edited in a grid and saved
// to tbl_Customer.Amount.
//
// The rows are the template's payees ordered by their own code (the payee code without the
// template's code, whatever its length). Amounts are whole cents; a typed amount must read as a
// number ("1500", "1,500.00", "-3.5"; a third decimal rounds half away from zero), an empty text is
// 0. The total is the sum of the amounts as loaded, recomputed at every load. Nothing is written
// until save(), which writes every row in one transaction as plain numbers.
//
// A template may hold 100,000 payees: loading reads them a few thousand at a time and saving
// writes a hundred rows to a statement, both reporting through a Progress.
#include <QString>
#include <optional>
#include <vector>

#include "core/Money.h"

namespace payments {

class AddUPDate;
class Progress;

struct ManualAmountRow {
    QString payeeCode;  // TeacherCode
    QString ownCode;    // TeacherCode without the template code
    QString name;       // TeacherName
    QString accountNo;  // AccountNo
    QString bankName;   // BankName
    QString branchName; // BranchName
    Cents amount = 0;
};

class ManualAmounts {
public:
    explicit ManualAmounts(AddUPDate& db) : db_(db) {}

    // Loads the payees of the template with this code (no rows for an empty code). Discards
    // unsaved edits and recomputes the total.
    void load(const QString& templateCode);
    void load(const QString& templateCode, Progress& progress);
    // The same for the first template with this name (no rows when there is none).
    void loadByName(const QString& templateName);

    const QString& templateCode() const { return templateCode_; }
    const std::vector<ManualAmountRow>& rows() const { return rows_; }
    // The sum of the amounts as loaded.
    Cents total() const { return total_; }

    // Reads a typed amount: empty (or blanks) is 0; otherwise it must be a number.
    static std::optional<Cents> readTyped(const QString& typed);
    // Sets a row's amount from typed text; false (and the row keeps its amount) when the text is
    // not a number or the row does not exist.
    bool setTyped(int row, const QString& typed);
    void setAmount(int row, Cents amount);

    // Writes every row's amount to tbl_Customer in one transaction, then reloads. Throws DbError;
    // on a throw nothing is written.
    void save();
    void save(Progress& progress);
    // Sets the amount of every payee of the template to 0 (one statement), then reloads.
    void clearAll();
    void clearAll(Progress& progress);

private:
    AddUPDate& db_;
    QString templateCode_;
    std::vector<ManualAmountRow> rows_;
    Cents total_ = 0;
};

}  // namespace payments
