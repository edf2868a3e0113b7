#pragma once
// Loading a slip-format payment file into the batch (window FormSlipTextFile).
//
// The customer's own system writes one payment per line of a fixed-position text file, or per row
// of a workbook. The positions (text) or columns (workbook) come from the customer's parameter row
// (AccountNoSt/Len, DCIndicatorSt/Len, AmountSt/Len, BankCodeSt/Len, BranchCodeSt/Len,
// TransPertiKelvaraSt/Len, TransPertiSlipSt/Len). The rows are added to tbl_Transaction as batch
// type "A", already authorised.
//
// The text file is read by the shared reader (core/TextFile.h): any encoding and line end a
// customer's tool writes, blank lines passed over, a file without payment lines refused, a field
// holding a control character refused with the line named.
//
// An upload runs in two passes:
//  1. the checking pass reads every line and stops at the first bad one with a message naming it:
//     an amount that is not a number, an account that is empty, holds anything but digits and
//     blanks or has more than 12 digits, a bank and branch that tbl_Branch does not hold, a D/C
//     indicator that is not one character, particulars that do not fit their 20 positions;
//  2. only when every line passed: in one transaction, the old batch is cleared when the user
//     chose so, and one row is added per line, RecNo continuing after the highest kept row.
// A failure anywhere leaves the batch exactly as it was.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/Money.h"

namespace payments {

class AddUPDate;
class Progress;
class Prompt;
class TextFile;
struct TextField;
struct TextLine;

// Messages of the slip upload.
inline const QString kMsgSlipInvalidFileName = QStringLiteral("Invalid File name");
inline const QString kMsgSlipExitAndLogin = QStringLiteral("Please Exit Programme and Login");  // no access
inline const QString kMsgSlipInvalidTextFile = QStringLiteral("Invalid Text File......");
inline const QString kMsgSlipInvalidAccount = QStringLiteral("Invalid Account Number-     ");
inline const QString kMsgSlipInvalidAmountText = QStringLiteral("Invalid Amount-     ");
inline const QString kMsgSlipInvalidAmountSheet = QStringLiteral("Invalid Amount -     ");
inline const QString kMsgSlipInvalidBranch = QStringLiteral("Invalid Bank Or Branch Code-     ");
inline const QString kMsgSlipInvalidDC = QStringLiteral("Invalid D/C Indicator-     ");
inline const QString kMsgSlipInvalidParticulars = QStringLiteral("Invalid Particulars-     ");
// Second paragraph of every refusal: nothing reached the batch.
inline const QString kMsgSlipNothingAdded = QStringLiteral("Nothing was added: the batch is as it was.");

// The slip layout and the values an upload takes from the customer's parameter row.
struct SlipLayout {
    struct Field {
        int start = 0;  // 1-based position (text) or column (workbook); 0 = not in the file
        int length = 0;
    };
    Field account, dc, amount, bank, branch, homeParticulars, slipParticulars;
    QString glAccount;       // the account interbank payments are booked against
    QString transPerticula;  // particulars for the other bank when the file has none
    QString slipTransCode;   // clearing transaction code, as entered ("05")
};

// Reads the layout from the first parameter row; nothing when there is no row.
std::optional<SlipLayout> readSlipLayout(AddUPDate& db);

enum class DecimalPlaces {
    With,     // the amount is read as written: "6543.20" is 6543.20
    Without,  // the amount is in cents: "654320" is 6543.20
};

// One line's fields as read, before they are checked.
struct SlipFields {
    QString account;
    QString dc;
    QString amount;
    QString bank;
    QString branch;
    QString homeParticulars;
    QString slipParticulars;
};

// The fields the text upload reads from each line (those the layout places in the file).
std::vector<TextField> slipTextFields(const SlipLayout& layout);

// Cuts the fields of one line of the file in the file's position unit (a field beyond the line's
// end is shorter or empty) and fills the absent ones: D/C "C", bank "7913", home particulars the
// chosen template name, other-bank particulars the parameter TransPerticula. Throws TextFileError
// when a field holds a control character.
SlipFields cutSlipLine(const TextFile& file, const TextLine& line, const SlipLayout& layout, const QString& perticular);

// The amount in cents, or nothing when the text is not a payment amount (not a number, negative,
// more than 15 significant digits). Without decimals the text counts cents; a fraction of a cent
// rounds half away from zero.
std::optional<Cents> slipAmount(const QString& text, DecimalPlaces decimals);

struct SlipOptions {
    QString perticular;  // the template name chosen in cmbPerticular
    DecimalPlaces decimals = DecimalPlaces::With;
};

struct SlipResult {
    bool completed = false;  // the checks passed and the rows were added (possibly none)
    bool cancelled = false;  // the user answered Cancel to the clear-or-keep question
    bool cleared = false;    // the old batch was cleared
    long long added = 0;
    long long firstRecNo = 0;  // RecNo of the first added row
};

class SlipUpload {
public:
    SlipUpload(AddUPDate& db, Prompt& prompt, Progress& progress);

    // Template names for cmbPerticular, in table order.
    QStringList perticulars();

    // The text file upload (file named in TextfilePath). Shows its own messages.
    SlipResult UploadText(const QString& path, const SlipOptions& options);
    // The workbook upload (file named in txtFilePath, worksheet txtSheetIndex, first row txtRow).
    // Shows its own messages.
    SlipResult UploadExcell(const QString& path, const QString& sheetIndex, const QString& startRow,
                            const SlipOptions& options);

private:
    struct Line;
    SlipResult run(bool workbook, const std::function<std::vector<Line>(const SlipLayout&)>& read);

    AddUPDate& db_;
    Prompt& prompt_;
    Progress& progress_;
};

}  // namespace payments
