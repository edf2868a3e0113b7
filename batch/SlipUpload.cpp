/*
 * Turns a slip file, either fixed-width text or a worksheet, into authorised slip rows of the
 * batch table. UploadText and UploadExcell only read the file into Line records, using the layout
 * from tbl_CustomerParameter. run wraps both: it first asks what to do with an existing batch,
 * then checks every line before anything is written, and finally clears and adds in one
 * transaction. Any refusal is raised as a Failure and ends as one critical message, naming the
 * line when known, with the result reset.
 */
#include "batch/SlipUpload.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

#include "batch/BatchTable.h"
#include "batch/DispatchFormat.h"
#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/TextFile.h"
#include "core/xls/Workbook.h"

namespace payments {

namespace {

// A refusal: the message and where in the file it arose.
struct Failure {
    // The message shown to the user.
    QString text;
    // "Line n of the file." or "Row n of the worksheet.", or empty when the refusal concerns the
    // whole file.
    QString where;
};

// What a refusal calls each field of a text line.
constexpr const char* kAccountField = "account number field";
constexpr const char* kDCField = "D/C indicator field";
constexpr const char* kAmountField = "amount field";
constexpr const char* kBankField = "bank code field";
constexpr const char* kBranchField = "branch code field";
constexpr const char* kHomeParticularsField = "particulars field (home bank)";
constexpr const char* kSlipParticularsField = "particulars field (other banks)";

// Layout columns are read as integers and narrowed to int for the start/length pairs.
int intOf(const Recordset& rs, const char* column) { return static_cast<int>(rs.integer(QLatin1String(column))); }

// Only spaces and tabs are removed, so "12 34\t5" becomes "12345"; other characters stay for
// allDigits to reject.
QString withoutBlanks(QString text) {
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    return text;
}

// ASCII digits only. An empty string passes, so callers test isEmpty separately.
bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The text of a workbook cell: whole numbers without decimals, texts trimmed.
QString cellText(const QVariant& v) {
    // A whole number below 1e15 prints without decimals, so 1234567.0 gives "1234567". Others
    // print with up to 15 significant digits, so 12.5 gives "12.5". Non-double values become
    // trimmed text.
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(d, 'f', 0);
        return QString::number(d, 'g', 15);
    }
    return v.toString().trimmed();
}

// "Without Decimal Place": the file carries cents.
AmountUnit unitOf(DecimalPlaces decimals) {
    // Amounts are read in currency units only for DecimalPlaces::With; any other setting reads
    // them as cents.
    return decimals == DecimalPlaces::With ? AmountUnit::Currency : AmountUnit::Cent;
}

// Int and Double are the cell types treated as numbers, both for amounts and for code padding.
bool numericCell(const QVariant& v) { return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double; }

// A code cell: a number loses its leading zeros in a workbook, so it gets them back.
QString codeCell(const QVariant& v, int width) {
    const QString t = cellText(v);
    // Only numeric cells are padded, so a number 7 in a bank cell (width 4) becomes "0007", while
    // a text cell "7" stays "7".
    return numericCell(v) && allDigits(t) ? t.rightJustified(width, QLatin1Char('0')) : t;
}

}  // namespace

// One line (text) or row (workbook) as read.
struct SlipUpload::Line {
    // The file's own line or row number, kept so refusals point at the right place even after
    // blank lines are skipped.
    long long number = 0;  // line or row number in the file
    SlipFields fields;
    // Empty when the amount text could not be read; the checking pass refuses such a line.
    std::optional<Cents> amount;
};

// Only the first row of tbl_CustomerParameter is used; an empty table yields nullopt, which run
// reports as an unset layout.
std::optional<SlipLayout> readSlipLayout(AddUPDate& db) {
    auto rs = db.query(QStringLiteral("SELECT * FROM tbl_CustomerParameter"));
    if (rs->isEOF()) return std::nullopt;
    SlipLayout l;
    l.account = {intOf(*rs, "AccountNoSt"), intOf(*rs, "AccountNoLen")};
    l.dc = {intOf(*rs, "DCIndicatorSt"), intOf(*rs, "DCIndicatorLen")};
    l.amount = {intOf(*rs, "AmountSt"), intOf(*rs, "AmountLen")};
    l.bank = {intOf(*rs, "BankCodeSt"), intOf(*rs, "BankCodeLen")};
    l.branch = {intOf(*rs, "BranchCodeSt"), intOf(*rs, "BranchCodeLen")};
    l.homeParticulars = {intOf(*rs, "TransPertiKelvaraSt"), intOf(*rs, "TransPertiKelvaraLen")};
    l.slipParticulars = {intOf(*rs, "TransPertiSlipSt"), intOf(*rs, "TransPertiSlipLen")};
    // The GL account and slip transaction code are trimmed, but TransPerticula is kept exactly as
    // stored.
    l.glAccount = rs->text(QStringLiteral("GLAccount")).trimmed();
    l.transPerticula = rs->text(QStringLiteral("TransPerticula"));
    l.slipTransCode = rs->text(QStringLiteral("SlipTransCode")).trimmed();
    return l;
}

// Only fields with both a start and a length of at least 1 are passed on, so an unset field is
// left out of the list given to TextFile::settleUnit.
std::vector<TextField> slipTextFields(const SlipLayout& l) {
    const std::pair<const SlipLayout::Field*, const char*> all[] = {
        {&l.account, kAccountField},
        {&l.dc, kDCField},
        {&l.amount, kAmountField},
        {&l.bank, kBankField},
        {&l.branch, kBranchField},
        {&l.homeParticulars, kHomeParticularsField},
        {&l.slipParticulars, kSlipParticularsField},
    };
    std::vector<TextField> fields;
    for (const auto& [f, name] : all)
        if (f->start >= 1 && f->length >= 1) fields.push_back({f->start, f->length, QLatin1String(name)});
    return fields;
}

// A start of 0 selects a default instead of a cut: "C" for D/C, the home bank code for the bank,
// the chosen perticular for home particulars, and the layout's TransPerticula for other-bank
// particulars.
SlipFields cutSlipLine(const TextFile& file, const TextLine& line, const SlipLayout& l, const QString& perticular) {
    // Each field read from the line, refused when it holds a control character.
    const auto cut = [&](const SlipLayout::Field& f, const char* name) {
        // A field with a start but no length yields empty text rather than a cut.
        if (f.start < 1 || f.length < 1) return QString();
        const TextField field{f.start, f.length, QLatin1String(name)};
        const QString value = file.cut(line, field);
        refuseControls(line, field, value);
        return value;
    };
    SlipFields f;
    f.account = cut(l.account, kAccountField);
    f.dc = l.dc.start == 0 ? QStringLiteral("C") : cut(l.dc, kDCField);
    f.amount = cut(l.amount, kAmountField);
    f.bank = l.bank.start == 0 ? kHomeBankCode : cut(l.bank, kBankField);
    f.branch = cut(l.branch, kBranchField);
    f.homeParticulars = l.homeParticulars.start == 0 ? perticular : cut(l.homeParticulars, kHomeParticularsField);
    f.slipParticulars = l.slipParticulars.start == 0 ? l.transPerticula : cut(l.slipParticulars, kSlipParticularsField);
    return f;
}

std::optional<Cents> slipAmount(const QString& text, DecimalPlaces decimals) {
    return paymentAmount(text, unitOf(decimals));
}

SlipUpload::SlipUpload(AddUPDate& db, Prompt& prompt, Progress& progress)
    : db_(db), prompt_(prompt), progress_(progress) {}

// Every Perticular in tbl_Perticular, in the order the query returns them.
QStringList SlipUpload::perticulars() {
    QStringList names;
    auto rs = db_.query(QStringLiteral("SELECT Perticular FROM tbl_Perticular"));
    for (; !rs->isEOF(); rs->MoveNext()) names << rs->text(QStringLiteral("Perticular"));
    return names;
}

SlipResult SlipUpload::UploadText(const QString& path, const SlipOptions& options) {
    return run(false, [&](const SlipLayout& layout) {
        const QFileInfo info(path);
        // A blank path or anything that is not a regular file is refused before opening.
        if (path.trimmed().isEmpty() || !info.isFile()) throw Failure{kMsgSlipInvalidFileName, QString()};
        QFile file(path);
        // A permissions error gets the exit-and-login message; other open failures get the
        // invalid-file-name message. The system's error text is appended in both cases.
        if (!file.open(QIODevice::ReadOnly))
            throw Failure{
                (file.error() == QFileDevice::PermissionsError ? kMsgSlipExitAndLogin : kMsgSlipInvalidFileName) +
                    QStringLiteral("\n") + file.errorString(),
                QString()};
        try {
            // The whole file is read into memory before any line is cut.
            TextFile text(file.readAll());
            text.settleUnit(slipTextFields(layout));
            if (!text.hasContent()) throw Failure{kMsgNoPaymentLines, QString()};
            std::vector<Line> out;
            out.reserve(text.lines().size());
            for (const TextLine& t : text.lines()) {
                if (t.isBlank()) continue;  // no payment on it
                Line l;
                l.number = t.number;
                l.fields = cutSlipLine(text, t, layout, options.perticular);
                l.amount = slipAmount(l.fields.amount, options.decimals);
                out.push_back(std::move(l));
            }
            return out;
        } catch (const TextFileError& e) {
            // A line number of 0 means the error concerns the whole file, so no location is given.
            throw Failure{e.reason(), e.line() > 0 ? QStringLiteral("Line %1 of the file.").arg(e.line()) : QString()};
        }
    });
}

SlipResult SlipUpload::UploadExcell(const QString& path, const QString& sheetIndex, const QString& startRow,
                                    const SlipOptions& options) {
    return run(true, [&](const SlipLayout& layout) {
        bool okSheet = false, okRow = false;
        // Sheet and start row arrive as typed text. Non-numbers, a sheet below 1, or a start row
        // outside 1 to kMaxRows are refused before the file is opened.
        const int sheet = sheetIndex.trimmed().toInt(&okSheet);
        const int first = startRow.trimmed().toInt(&okRow);
        if (!okSheet || sheet < 1) throw Failure{QStringLiteral("Invalid Sheet Index-     ") + sheetIndex, QString()};
        if (!okRow || first < 1 || first > Workbook::kMaxRows)
            throw Failure{QStringLiteral("Invalid Start Row-     ") + startRow, QString()};
        // Every column the layout names must fit on a worksheet. D/C is not checked because
        // worksheet lines always use "C".
        for (const SlipLayout::Field* f : {&layout.account, &layout.amount, &layout.bank, &layout.branch,
                                           &layout.homeParticulars, &layout.slipParticulars})
            if (f->start > Workbook::kMaxColumns)
                throw Failure{QStringLiteral("The slip layout names column %1; a worksheet has %2 columns.")
                                  .arg(f->start)
                                  .arg(Workbook::kMaxColumns),
                              QString()};
        try {
            Workbook book(path, &progress_);
            book.selectSheet(sheet);
            std::vector<Line> out;
            // Reading stops at the first empty account cell. With start row 2 and accounts in rows
            // 2–5, row 6 ends the list and anything below it is ignored.
            for (int row = first; row <= Workbook::kMaxRows; ++row) {
                const QVariant account = book.cell(row, layout.account.start);
                if (Workbook::isEmpty(account)) break;
                Line l;
                l.number = row;
                l.fields.account = cellText(account);
                l.fields.dc = QStringLiteral("C");
                const QVariant amount = book.cell(row, layout.amount.start);
                l.fields.amount = cellText(amount);
                // A numeric cell is converted straight from its double, and a text cell is parsed
                // like a text-file amount. Any other cell type leaves the amount empty, and the
                // line is refused later.
                if (numericCell(amount)) {
                    l.amount = paymentAmount(amount.toDouble(), unitOf(options.decimals));
                } else if (amount.typeId() == QMetaType::QString) {
                    l.amount = slipAmount(l.fields.amount, options.decimals);
                }
                // Bank codes are padded to 4 digits and branch codes to 3, restoring zeros that a
                // numeric cell drops.
                l.fields.bank = layout.bank.start == 0 ? kHomeBankCode : codeCell(book.cell(row, layout.bank.start), 4);
                l.fields.branch = codeCell(book.cell(row, layout.branch.start), 3);
                l.fields.homeParticulars = layout.homeParticulars.start == 0
                                               ? options.perticular
                                               : cellText(book.cell(row, layout.homeParticulars.start));
                l.fields.slipParticulars = layout.slipParticulars.start == 0
                                               ? layout.transPerticula
                                               : cellText(book.cell(row, layout.slipParticulars.start));
                out.push_back(std::move(l));
            }
            return out;
        } catch (const WorkbookError& e) {
            // A missing file and a bad sheet get the same messages as the text checks; every other
            // workbook error is shown with its own message.
            switch (e.kind()) {
                case WorkbookError::Kind::FileNotFound:
                    throw Failure{kMsgSlipInvalidFileName, QString()};
                case WorkbookError::Kind::SheetOutOfRange:
                    throw Failure{QStringLiteral("Invalid Sheet Index-     ") + sheetIndex, QString()};
                default:
                    throw Failure{kMsgSlipInvalidTextFile + QStringLiteral("\n") + e.message(), QString()};
            }
        }
    });
}

// workbook selects the location wording and relaxes the layout check. read is UploadText's or
// UploadExcell's reader and only runs after the question and the layout checks pass.
SlipResult SlipUpload::run(bool workbook, const std::function<std::vector<Line>(const SlipLayout&)>& read) {
    SlipResult result;
    const QString lineWord =
        workbook ? QStringLiteral("Row %1 of the worksheet.") : QStringLiteral("Line %1 of the file.");
    try {
        // The question comes first; the batch is cleared only once every line has passed.
        BatchTable batch(db_);
        // Cancel returns at once with cancelled set; the batch and the file are left untouched.
        const BatchChoice choice = askExistingBatch(batch, prompt_);
        if (choice == BatchChoice::Cancel) {
            result.cancelled = true;
            return result;
        }

        const auto layout = readSlipLayout(db_);
        if (!layout)
            throw Failure{QStringLiteral("The slip file layout is not set. Set it under MORV Parameters first."), {}};
        // Account, amount and branch fields are required. Worksheets need only a start column,
        // because cells carry no length.
        const std::pair<const SlipLayout::Field*, const char*> required[] = {
            {&layout->account, "Account Number"}, {&layout->amount, "Amount"}, {&layout->branch, "Branch Code"}};
        for (const auto& [field, name] : required)
            if (field->start < 1 || (!workbook && field->length < 1))
                throw Failure{
                    QStringLiteral("The slip file layout has no %1 field. Set it under MORV Parameters first.")
                        .arg(QLatin1String(name)),
                    {}};

        const std::vector<Line> lines = read(*layout);

        // Checking pass: nothing is written.
        std::vector<BatchRow> rows;
        rows.reserve(lines.size());
        // Each distinct bank and branch pair is looked up once: 10,000 lines from 3 branches cost
        // 3 COUNT queries. The "|" keeps bank "12" with branch "345" apart from bank "123" with
        // branch "45".
        QSet<QString> knownBranches;
        const QString glAccount = padAccount(layout->glAccount);
        progress_.start(QStringLiteral("Checking the slip file"), static_cast<long long>(lines.size()));
        long long done = 0;
        for (const Line& line : lines) {
            const SlipFields& f = line.fields;
            // Where the line is, for a refusal (formatted only then).
            const auto where = [&] { return lineWord.arg(line.number); };

            if (!line.amount)
                throw Failure{(workbook ? kMsgSlipInvalidAmountSheet : kMsgSlipInvalidAmountText) + f.amount.trimmed(),
                              where()};

            const QString digits = withoutBlanks(f.account);
            if (digits.isEmpty() || !allDigits(digits) || digits.size() > dispatch::kAccountLength)
                throw Failure{kMsgSlipInvalidAccount + f.account, where()};

            const QString bank = f.bank.trimmed();
            const QString branch = f.branch.trimmed();
            const QString branchKey = bank + QLatin1Char('|') + branch;
            if (!knownBranches.contains(branchKey)) {
                const long long found =
                    db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Branch WHERE BankCode=? AND BranchCode=?"),
                               {bank, branch})
                        .toLongLong();
                if (found == 0) throw Failure{kMsgSlipInvalidBranch + bank + QStringLiteral("   ") + branch, where()};
                knownBranches.insert(branchKey);
            }
            // Any bank other than the home bank makes the line interbank.
            const bool interbank = bank != kHomeBankCode;

            // The bank knows two letters: "C" credits the account, "D" debits it.
            const QString dc = f.dc.trimmed();
            if (!dispatch::validDC(dc)) throw Failure{kMsgSlipInvalidDC + f.dc, where()};

            const QString home = f.homeParticulars.trimmed();
            const QString slip = f.slipParticulars.trimmed();
            // Home particulars are always checked. Other-bank particulars are checked only for
            // interbank lines, and the loop stops before them otherwise.
            for (const QString* text : {&home, &slip}) {
                if (text == &slip && !interbank) break;  // a home payment carries no other-bank particulars
                if (text->size() > dispatch::kParticularsLength || !dispatch::printable(*text))
                    throw Failure{kMsgSlipInvalidParticulars + *text, where()};
            }

            // Checked per interbank line: after padAccount the GL account must be exactly
            // kAccountLength digits. A file with only home-bank lines needs no GL account.
            if (interbank && (glAccount.size() != dispatch::kAccountLength || !allDigits(glAccount)))
                throw Failure{
                    QStringLiteral("Invalid G.L. Account-     ") + layout->glAccount +
                        QStringLiteral("\nInterbank payments are booked against the G.L. account; set it under "
                                       "MORV Parameters."),
                    where()};

            BatchRow r;
            r.Type = kBatchSlip;
            // Interbank lines are booked from the GL account to the payee's account as
            // destination. Home lines use the payee's account and leave the destination empty.
            r.AccountNumber2 = interbank ? glAccount : padAccount(digits);
            r.DestinationAccount2 = interbank ? padAccount(digits) : QString();
            r.DC = dc;
            r.amount = *line.amount;
            r.BankCode = bank;
            r.BranchCode = branch;
            r.TransPerticular = slip;
            r.BankTransPerticular = home;
            r.SlipTransCode = layout->slipTransCode;
            // Slip rows enter the batch already authorised.
            r.Authorised = true;
            rows.push_back(std::move(r));
            progress_.step(++done);
        }
        progress_.finish();

        // Loading pass: one transaction, so the batch never holds half a file.
        Transaction tx(db_);
        // Clearing happens inside the same transaction as the adds, so it takes effect only if
        // tx.commit() is reached.
        if (choice == BatchChoice::Clear) {
            batch.clear();
            result.cleared = true;
        }
        BatchWriter writer(db_);
        // The first record number is read before adding, so the result can say where the new rows
        // start.
        result.firstRecNo = writer.nextRecNo();
        writer.addAll(rows, progress_, QStringLiteral("UpLoading......"));
        tx.commit();
        // The result's counts are filled only after commit, and completed marks a full load.
        result.added = writer.added();
        result.completed = true;
    } catch (const Failure& f) {
        // Each handler finishes the progress that may still be running and resets the result, so
        // the caller sees no counts and no cleared flag. The message always ends with
        // kMsgSlipNothingAdded.
        progress_.finish();
        result = SlipResult{};
        QString text = f.text;
        if (!f.where.isEmpty()) text += QLatin1Char('\n') + f.where;
        prompt_.critical(text + QLatin1Char('\n') + kMsgSlipNothingAdded);
    } catch (const DbError& e) {
        progress_.finish();
        result = SlipResult{};
        prompt_.critical(e.message() + QLatin1Char('\n') + kMsgSlipNothingAdded);
    } catch (const std::exception& e) {
        progress_.finish();
        result = SlipResult{};
        // Any other standard exception is reported with its what() text read as UTF-8.
        prompt_.critical(kMsgSlipInvalidTextFile + QLatin1Char('\n') + QString::fromUtf8(e.what()) + QLatin1Char('\n') +
                         kMsgSlipNothingAdded);
    }
    return result;
}

}  // namespace payments
