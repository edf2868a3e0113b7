#pragma once
// Making the bank dispatch file from the authorised rows of the batch (window FormDownLoad).
//
// Salary reads the authorised, non-zero rows of the chosen batch types in RecNo order and writes
// the header block, one block per payment and the three closing blocks (batch/DispatchFormat.h),
// each enciphered with a ten-digit file code made from the clock, to <program folder>/Down/<stem>.txt
// and to a copy <home folder>/<stem>.txt; then it prints the dispatch summary "\SlaryDownRepo.rpt",
// which carries the file code. The batch table is left unchanged, so the same batch can be
// dispatched again (with a new code).
//
// Everything that can refuse a run is checked before a file is touched: the parameter row, the
// originating account, every row's fields against their positions, the totals' widths and the
// commission rates. Both files are written under temporary names and moved into place only when
// complete, so a failed run never leaves a half-written file; an earlier complete file of the same
// name stays as it was.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "core/Money.h"

class QWidget;

namespace payments {

class AddUPDate;
class Progress;
class Prompt;

// The three batch-type letters that select the rows, from the three check boxes
// (slip-format text file "A", manual entry "B", template based payment "C"). With no box ticked
// the letters are "X", "Y", "Z", which no row carries.
std::array<QString, 3> Selection(bool slipFormat, bool manual, bool special);

// The commission rates held in the Commision value: its decimal text is split at every "99";
// one part gives the home rate with an interbank rate of 10, three parts give the home and the
// interbank rate (the third part, normally empty, is ignored). Anything else is unreadable.
struct CommissionRates {
    bool readable = false;
    Decimal home;
    Decimal interbank;
};
// The decimal text of a Commision value (up to 15 significant digits, no exponent):
// 7.5991299 -> "7.5991299", 750 -> "750".
QString commisionText(double commision);
CommissionRates commissionRates(double commision);

// Payments below this count pay the flat commission.
inline constexpr long long kFlatCommissionBelow = 100;
inline constexpr Cents kFlatCommission = 75000;

// The commission for a file: 750.00 below 100 payments, else (payments - interbank) x home rate +
// interbank x interbank rate, computed exactly and rounded half away from zero to cents. Nothing
// when the rates are needed and unreadable.
std::optional<Cents> commissionFor(long long payments, long long interbank, const CommissionRates& rates);

// The file stem: the customer name up to its first blank after the first character, with every
// blank removed (" Demo Traders Ltd" -> "Demo"); a name without such a blank is used whole.
QString fileStem(const QString& originatCustomer);

// The ten-digit file code: minute, hour, day + second, month + second and year - 2000 + second,
// two digits each (the last taken modulo 100, so the code stays ten digits).
QString fileCode(const QDateTime& now);

// The leading number of a text, as the GL account is read (blank or not a number reads as 0).
double leadingNumber(const QString& text);

// The account written for a row: when characters 5 to 12 are "04070145" and the GL account reads
// as 0, "9" + the originating branch + "04070145"; otherwise the account unchanged.
QString internalAccount(const QString& account, const QString& glAccount, const QString& originatingAccount);

// Prints a report template with its parameters ("Name;value;true", parameter 0 first) and returns
// where the result went (a PDF path, or empty for a preview). Throws std::exception on failure.
using ReportPrinter = std::function<QString(const QString& templateName, const QStringList& parameters)>;

struct DispatchOptions {
    bool slipFormat = false;     // CheckSlipFormat
    bool manual = false;         // CheckManual
    bool special = false;        // CheckSpecial
    QString originatingAccount;  // the text chosen in cmbOrgAcc
    QString copyFolder;          // empty: the home folder
    bool printSummary = true;
};

struct DispatchOutcome {
    bool written = false;  // both files (or the dispatch file alone after "Yes") are in place
    QString fileCode;
    QString stem;
    QString dispatchFile;
    QString copyFile;  // empty when no copy was written
    long long payments = 0;
    long long interbank = 0;
    Cents total = 0;
    Cents commission = 0;
    QStringList summaryParameters;  // the seven parameters of the dispatch summary
    QString summary;                // where the summary went
};

class Dispatch {
public:
    Dispatch(AddUPDate& db, Prompt& prompt, Progress& progress);

    // The originating accounts, deciphered, in table order (the window's cmbOrgAcc).
    QStringList originatingAccounts();

    // Replaces the summary printer (the report engine by default).
    void setPrinter(ReportPrinter printer) { printer_ = std::move(printer); }
    // The window the summary's preview belongs to.
    void setWindow(QWidget* window) { window_ = window; }

    // Builds both files and prints the summary. Refusals and failures are shown through the
    // prompt and leave no new file.
    DispatchOutcome Salary(const DispatchOptions& options);

private:
    AddUPDate& db_;
    Prompt& prompt_;
    Progress& progress_;
    ReportPrinter printer_;
    QWidget* window_ = nullptr;
};

// The refusal of a dispatch that would hold no payment.
inline const QString kMsgNothingToDispatch = QStringLiteral(
    "Nothing to dispatch: no authorised payment above zero among the chosen batch types. Tick a batch type, or "
    "authorise payments first.");

// The summary template and its parameter names, in order.
inline const QString kDispatchSummary = QStringLiteral("\\SlaryDownRepo.rpt");

}  // namespace payments
