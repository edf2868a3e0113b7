#pragma once
// Upload of payment amounts from a customer-format file: a fixed-width text file (the layout comes
// from tbl_CustomerParameter: CodeStart, CodeLength, AmountStart, AmountLength) or a workbook
// (sheet, start row and the code and amount columns as typed in the window).
//
// An upload runs in two passes:
//  1. the check pass reads the whole file and checks every amount; a bad amount, or any failure
//     to read the file, ends the upload with a message and changes nothing. The text file is read
//     by the shared reader (core/TextFile.h): any encoding and line end a customer's tool writes,
//     blank lines passed over, a file without payment lines refused, a field holding a control
//     character refused with the line named;
//  2. only when the whole file passed: in one transaction, every payee of the template gets
//     amount 0, each line's amount is written to its payee (a payee named twice keeps the later
//     amount), and the lines whose payee does not exist are written to tbl_Invalid (emptied first).
//     An error part-way rolls everything back.
// Amounts are whole cents from the moment they are read (a third decimal rounds half away from
// zero). A payee is "<template code><own code>"; with an empty template code codes match whole.
//
// Every message goes through the Prompt; what the window does afterwards (close itself, print the
// reject report) is told by the result.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Money.h"

class QWidget;

namespace payments {

class AddUPDate;
class Progress;
class Prompt;
class TextFile;
struct TextField;
struct TextLine;

// Messages of the upload.
inline const QString kMsgFileNotFound = QStringLiteral("File Not Found...............................");
inline const QString kMsgWorkbookError = QStringLiteral("Error........................................");
inline const QString kMsgInvalidParameters = QStringLiteral("Invalid Parameters...........................");
inline const QString kMsgInvalidFileName = QStringLiteral("Invalid File name............................");
inline const QString kMsgExitAndLogin = QStringLiteral("Please Exit Programme and Login..............");
inline const QString kMsgInvalidPositions = QStringLiteral("Invalid Positions...........................");
inline const QString kMsgInvalidAmount = QStringLiteral("Invalid Amount -     ");
// Second paragraph of every failure message: a failed upload leaves the amounts as they were.
inline const QString kMsgNothingChanged = QStringLiteral("Nothing was changed: the amounts are as they were.");

// Field positions of the customer's text file (1-based start, length).
struct CustomerFileLayout {
    int codeStart = 0;
    int codeLength = 0;
    int amountStart = 0;
    int amountLength = 0;
};

// Workbook positions as typed in the window (checked by the upload).
struct WorkbookPositions {
    QString sheetIndex;    // 1-based worksheet number
    QString startRow;      // first data row, 1-based
    QString amountColumn;  // 1 = first column
    QString codeColumn;
};

// One line of a text file or one row of a workbook.
struct AmountLine {
    QString code;        // the payee's own code (blanks removed; numeric workbook codes padded to 6 digits)
    QString amountText;  // the amount as read (trimmed)
    Cents amount = 0;
};

struct SalaryUploadResult {
    bool completed = false;    // the amounts were written; the reject report is due
    bool closeWindow = false;  // the window closes itself (after a completed upload and some failures)
    long long lines = 0;       // lines (rows) read
    long long updated = 0;     // payees whose amount was set from the file
    long long rejected = 0;    // lines written to tbl_Invalid
};

// The two fields the text upload reads from each line.
std::vector<TextField> customerTextFields(const CustomerFileLayout& layout);
// Cuts the amount field and the code field from one line of the file, in the file's position unit:
// positions are 1-based; a field beyond the end of the line is shorter or empty. Every blank is
// removed from the code. Throws TextFileError when a field holds a control character.
AmountLine cutLine(const TextFile& file, const TextLine& line, const CustomerFileLayout& layout);
// A workbook code: blanks removed; a code of digits only is padded on the left to 6 digits.
QString workbookCode(const QString& cellText);

// Prints the lines of the last upload whose payee code matched no payee: the report
// "\InvalidRepo.rpt" with parameter 0 "Parti;" + template name + ";True". A preview with a screen,
// else a PDF under Reports/ (its path in *pdf when given). Failures are shown through the prompt;
// returns whether the report was shown or written.
bool printInvalidReport(AddUPDate& db, Prompt& prompt, const QString& templateName, QWidget* parent = nullptr,
                        QString* pdf = nullptr);

class SalaryUpload {
public:
    SalaryUpload(AddUPDate& db, Prompt& prompt, Progress& progress);

    // The text upload (file named in TextfilePath). Shows its own messages.
    SalaryUploadResult uploadText(const QString& templateCode, const QString& path);
    // The workbook upload (file named in txtFilePath). Shows its own messages.
    SalaryUploadResult uploadWorkbook(const QString& templateCode, const QString& path, const WorkbookPositions& pos);

    // The layout of the text file from the customer's parameter row; nothing when the row is
    // missing or a value is not a whole number of at least 1.
    std::optional<CustomerFileLayout> readLayout();

    // The write step on checked lines, in one transaction (see above). Throws DbError; on a throw
    // nothing is changed.
    SalaryUploadResult apply(const QString& templateCode, const std::vector<AmountLine>& lines);

private:
    AddUPDate& db_;
    Prompt& prompt_;
    Progress& progress_;
};

}  // namespace payments
