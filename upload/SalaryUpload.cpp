/*
 * Uploads payment amounts for a template's payees, either from a fixed-position text file laid out
 * by tbl_CustomerParameter or from a worksheet at positions the caller gives. Both paths first
 * read and check every line into AmountLine values, so a bad amount stops the upload before the
 * database is touched. They then hand the lines to apply, which in one transaction empties
 * tbl_Invalid, zeroes the template's payees, writes each amount by payee code and records
 * unmatched lines in tbl_Invalid. Every failure becomes a Failure, shown through the prompt with
 * the nothing-changed note.
 */
#include "upload/SalaryUpload.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/TextFile.h"
#include "core/report/Report.h"
#include "core/xls/Workbook.h"
#include "payees/Templates.h"

namespace payments {

namespace {

// How a failed upload is reported.
struct Failure {
    // By default the window stays open and the message gets the critical icon. The upload methods
    // throw it inside their own try blocks and catch it there.
    explicit Failure(QString message, bool close = false, Icon withIcon = Icon::Critical, QString firstMessage = {})
        : text(std::move(message)), closeWindow(close), icon(withIcon), first(std::move(firstMessage)) {}
    QString text;       // message shown (the "nothing changed" note is added)
    bool closeWindow;   // the window closes itself afterwards
    Icon icon;
    QString first;      // when set, shown first as a message of its own (without icon)
};

// A null string is bound as an empty text, so tbl_Invalid receives an empty value instead of a
// null string for a line with no code or amount.
QVariant text(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

QString withNote(const QString& message) { return message + QStringLiteral("\n\n") + kMsgNothingChanged; }

// A whole number typed or stored as text; nothing for anything else.
std::optional<int> wholeNumber(const QVariant& v) {
    // Blanks around the text are ignored. Anything toInt refuses, such as "12.5", "" or a value
    // too large for int, gives nothing; " 7 " gives 7.
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A cell value as text, as a spreadsheet shows it without formatting: whole numbers without
// decimals, other numbers in their shortest form.
QString cellText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(v.toLongLong());
        // 'g' with 15 digits: 42.0 gives "42" and 1234.5 gives "1234.5", while very large or very
        // small values come out in exponent form.
        case QMetaType::Double: {
            const double d = v.toDouble();
            return QString::number(d, 'g', 15);
        }
        // Dates and times are written in ISO form.
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::QDateTime:
            return v.toDateTime().toString(Qt::ISODate);
        case QMetaType::QTime:
            return v.toTime().toString(Qt::ISODate);
        default:
            return v.toString();
    }
}

// An amount cell: numbers are read as the spreadsheet shows them (15 significant digits, to whole
// cents), texts must read as an amount. A negative amount, or one of more than 15 significant
// digits, is no payment amount.
std::optional<Cents> cellAmount(const QVariant& v) {
    // Int, LongLong and Double cells go through the double form of paymentAmount and text cells
    // through the text form. Booleans, dates and any other type give nothing, which the caller
    // reports as an invalid amount.
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return paymentAmount(v.toDouble());
        case QMetaType::QString:
            return paymentAmount(v.toString());
        default:
            return std::nullopt;
    }
}

}  // namespace

// Order matters: cutLine takes the code from index 0 and the amount from index 1, and uploadText
// hands the same pair to settleUnit.
std::vector<TextField> customerTextFields(const CustomerFileLayout& layout) {
    return {{layout.codeStart, layout.codeLength, QStringLiteral("code field")},
            {layout.amountStart, layout.amountLength, QStringLiteral("amount field")}};
}

// Each cut is passed to refuseControls before it is cleaned. Then every blank is taken out of the
// code (" 12 3" becomes "123"), while the amount only loses blanks at its ends.
AmountLine cutLine(const TextFile& file, const TextLine& line, const CustomerFileLayout& layout) {
    const std::vector<TextField> fields = customerTextFields(layout);
    AmountLine out;
    out.code = file.cut(line, fields[0]);
    refuseControls(line, fields[0], out.code);
    out.code.remove(QLatin1Char(' '));
    out.amountText = file.cut(line, fields[1]);
    refuseControls(line, fields[1], out.amountText);
    out.amountText = out.amountText.trimmed();
    return out;
}

// Blanks are removed everywhere. A code of digits only is padded on the left with zeros to six
// characters ("123" gives "000123") and is not cut when longer. A code with any other character,
// or an empty one, is returned without padding.
QString workbookCode(const QString& cellValue) {
    QString code = cellValue;
    code.remove(QLatin1Char(' '));
    bool digitsOnly = !code.isEmpty();
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) digitsOnly = false;
    return digitsOnly ? code.rightJustified(6, QLatin1Char('0')) : code;
}

// Runs the invalid-lines report for the template, passing the parameter text Parti;<template
// name>;True. When pdf is given, the report's output file is stored through it whether or not the
// run succeeded; the result tells whether it did.
bool printInvalidReport(AddUPDate& db, Prompt& prompt, const QString& templateName, QWidget* parent, QString* pdf) {
    Report report(db, prompt, parent);
    report.setReportFileName(QStringLiteral("\\InvalidRepo.rpt"));
    report.setParameterField(0, QStringLiteral("Parti;") + templateName + QStringLiteral(";True"));
    const bool ok = report.run();
    if (pdf) *pdf = report.outputFile();
    return ok;
}

SalaryUpload::SalaryUpload(AddUPDate& db, Prompt& prompt, Progress& progress)
    : db_(db), prompt_(prompt), progress_(progress) {}

// Only the first row of tbl_CustomerParameter is read. If there is no row, or any of the four
// values is missing, not a whole number or below 1, there is no layout, which uploadText reports
// as invalid parameters.
std::optional<CustomerFileLayout> SalaryUpload::readLayout() {
    auto rs = db_.query(QStringLiteral("SELECT CodeStart, CodeLength, AmountStart, AmountLength FROM tbl_CustomerParameter"));
    if (rs->isEOF()) return std::nullopt;
    const auto cs = wholeNumber(rs->field(QStringLiteral("CodeStart")));
    const auto cl = wholeNumber(rs->field(QStringLiteral("CodeLength")));
    const auto as = wholeNumber(rs->field(QStringLiteral("AmountStart")));
    const auto al = wholeNumber(rs->field(QStringLiteral("AmountLength")));
    if (!cs || !cl || !as || !al || *cs < 1 || *cl < 1 || *as < 1 || *al < 1) return std::nullopt;
    return CustomerFileLayout{*cs, *cl, *as, *al};
}

// Expects lines that have already been checked, with amounts in cents. result.lines counts every
// line handed in, updated counts distinct payees written and rejected counts lines sent to
// tbl_Invalid.
SalaryUploadResult SalaryUpload::apply(const QString& templateCode, const std::vector<AmountLine>& lines) {
    SalaryUploadResult result;
    result.lines = static_cast<long long>(lines.size());
    // The template's payees, as every window selects them; with no template code every payee,
    // matched by its whole code.
    QString where;
    QVariantList params;
    if (!templateCode.isEmpty()) {
        where = QStringLiteral(" WHERE ") + templatePayeesCondition();
        params = templatePayeesParams(templateCode);
    }

    Transaction tx(db_);
    // A payee belongs to the template unless a template with a longer code claims it: the codes of
    // those templates (none when every payee is matched by its whole code).
    QStringList longerCodes;
    // Example: uploading for template "12" while template "123" exists puts "123" here. A payee
    // for which startsWithTemplate holds against "123" is then rejected instead of written.
    if (!templateCode.isEmpty())
        for (const TemplateInfo& t : readTemplates(db_))
            if (t.code.size() > templateCode.size() && startsWithTemplate(t.code, templateCode)) longerCodes << t.code;
    auto claimedByLonger = [&longerCodes](const QString& payee) {
        for (const QString& code : longerCodes)
            if (startsWithTemplate(payee, code)) return true;
        return false;
    };

    // tbl_Invalid is emptied first so that afterwards it holds only this upload's rejected lines.
    db_.exec(QStringLiteral("DELETE FROM tbl_Invalid"));
    // Every payee in scope starts at 0, so a payee not named in any line ends with no amount.
    db_.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 0") + where, params);

    // Both statements are prepared once and re-bound for each line. A failed prepare or exec
    // throws before tx.commit is reached.
    QSqlQuery update(db_.database());
    if (!update.prepare(QStringLiteral("UPDATE tbl_Customer SET Amount = ? WHERE TeacherCode = ?")))
        throw errorOf(update.lastError());
    QSqlQuery reject(db_.database());
    if (!reject.prepare(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES (?, ?)")))
        throw errorOf(reject.lastError());

    progress_.start(QStringLiteral("UpLoading......"), result.lines);
    QSet<QString> updated;
    long long done = 0;
    for (const AmountLine& line : lines) {
        // The line's code is appended to the template code: template "12" and code "000123" name
        // payee "12000123".
        const QString payee = templateCode + line.code;
        // The payee's own row is written when it exists: whether it does is what the update finds
        // (keyed by the payee code), so the register is not read beforehand.
        bool written = false;
        if (!claimedByLonger(payee)) {
            // Lines are written in file order, so a payee named twice keeps the later amount.
            update.bindValue(0, fromCents(line.amount));
            update.bindValue(1, payee);
            if (!update.exec()) throw errorOf(update.lastError());
            written = update.numRowsAffected() > 0;
        }
        // A line is rejected when a longer template claims its payee or when no row has that code.
        // It is stored with its code and its amount text as read.
        if (written) {
            updated.insert(payee);
        } else {
            reject.bindValue(0, text(line.code));
            reject.bindValue(1, text(line.amountText));
            if (!reject.exec()) throw errorOf(reject.lastError());
            ++result.rejected;
        }
        progress_.step(++done);
    }
    tx.commit();
    progress_.finish();
    // A payee named on several lines counts once.
    result.updated = updated.size();
    result.completed = true;
    return result;
}

SalaryUploadResult SalaryUpload::uploadText(const QString& templateCode, const QString& path) {
    SalaryUploadResult result;
    std::optional<Failure> failure;
    try {
        const auto layout = readLayout();
        // Checks run in order: layout, file name, existence, opening, reading. Of these, only a
        // permission problem on opening also closes the window; an invalid amount later does too.
        if (!layout) throw Failure{kMsgInvalidParameters};

        const QFileInfo info(path);
        if (path.trimmed().isEmpty() || info.isDir()) throw Failure{kMsgInvalidFileName};
        if (!info.exists()) throw Failure{kMsgFileNotFound};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A permission error, or a file that is not readable, asks the user to log in again
            // and closes the window. Any other open failure counts as an invalid file name.
            if (file.error() == QFileDevice::PermissionsError || !info.isReadable())
                throw Failure{kMsgExitAndLogin, true};
            throw Failure{kMsgInvalidFileName};
        }
        const QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw Failure{QStringLiteral("%1\n%2").arg(kMsgInvalidFileName, file.errorString())};
        file.close();

        // Check pass: every line must be readable and every amount a number before anything is
        // written.
        TextFile text(content);
        text.settleUnit(customerTextFields(*layout));
        // A file with no content is refused before the check pass starts.
        if (!text.hasContent()) throw Failure{kMsgNoPaymentLines};
        std::vector<AmountLine> lines;
        lines.reserve(text.lines().size());
        progress_.start(QStringLiteral("Checking Amount"), static_cast<long long>(text.lines().size()));
        long long n = 0;
        for (const TextLine& l : text.lines()) {
            progress_.step(++n);
            if (l.isBlank()) continue;  // no payment on it
            AmountLine line = cutLine(text, l, *layout);
            const auto cents = paymentAmount(line.amountText);
            // The first unreadable amount stops the upload, reporting the amount text and the file
            // line number; nothing has been written yet.
            if (!cents) {
                progress_.finish();
                const QString where = QStringLiteral("\nLine %1 of the file.").arg(l.number);
                throw Failure{kMsgInvalidAmount + line.amountText + where, true};
            }
            line.amount = *cents;
            lines.push_back(std::move(line));
        }
        progress_.finish();

        // Only reached when every line passed the check; success closes the window.
        result = apply(templateCode, lines);
        result.closeWindow = true;
        return result;
    } catch (const Failure& f) {
        failure = f;
    } catch (const TextFileError& e) {
        // Text-file, database and other errors keep the window open and get the critical icon.
        failure = Failure{e.message()};
    } catch (const DbError& e) {
        failure = Failure{e.message()};
    } catch (const std::exception& e) {
        failure = Failure{QString::fromUtf8(e.what())};
    }
    // finish is called here again because a failure can come from inside a progress run, including
    // one started in apply.
    progress_.finish();
    prompt_.message(withNote(failure->text), failure->icon);
    result.completed = false;
    result.closeWindow = failure->closeWindow;
    return result;
}

SalaryUploadResult SalaryUpload::uploadWorkbook(const QString& templateCode, const QString& path,
                                                const WorkbookPositions& pos) {
    SalaryUploadResult result;
    std::optional<Failure> failure;
    try {
        // An empty path counts as file not found. The workbook is opened before the positions are
        // checked, so a file problem is reported ahead of bad positions.
        if (path.trimmed().isEmpty()) throw Failure{kMsgFileNotFound};
        Workbook book(path, &progress_);
        // The sheet index must be a whole number; its range is left to selectSheet.
        const auto sheet = wholeNumber(pos.sheetIndex);
        if (!sheet) throw Failure{kMsgInvalidParameters};
        book.selectSheet(*sheet);

        const auto startRow = wholeNumber(pos.startRow);
        const auto codeCol = wholeNumber(pos.codeColumn);
        const auto amountCol = wholeNumber(pos.amountColumn);
        // All three positions must be whole numbers from 1 up to the workbook limits.
        if (!startRow || !codeCol || !amountCol || *startRow < 1 || *codeCol < 1 || *amountCol < 1 ||
            *startRow > Workbook::kMaxRows || *codeCol > Workbook::kMaxColumns || *amountCol > Workbook::kMaxColumns)
            throw Failure{kMsgInvalidPositions};

        // Check pass: from the start row down to the first empty amount cell.
        const long long expected = std::max(0, book.rowCount() - *startRow + 1);
        std::vector<AmountLine> lines;
        progress_.start(QStringLiteral("Checking Amount"), expected);
        for (int row = *startRow; row <= Workbook::kMaxRows; ++row) {
            const QVariant amount = book.cell(row, *amountCol);
            if (Workbook::isEmpty(amount)) break;
            const auto cents = cellAmount(amount);
            if (!cents) {
                progress_.finish();
                throw Failure{
                    kMsgInvalidAmount + cellText(amount).trimmed() + QStringLiteral("\nRow %1 of the worksheet.").arg(row),
                    true};
            }
            AmountLine line;
            // The code cell is read as text first, so a numeric code 123 becomes "000123".
            line.code = workbookCode(cellText(book.cell(row, *codeCol)));
            line.amountText = cellText(amount).trimmed();
            line.amount = *cents;
            lines.push_back(std::move(line));
            progress_.step(static_cast<long long>(lines.size()));
        }
        progress_.finish();

        result = apply(templateCode, lines);
        result.closeWindow = true;
        return result;
    } catch (const Failure& f) {
        failure = f;
    } catch (const WorkbookError& e) {
        // File not found keeps the window open. A file that is no workbook, a sheet out of range
        // or a bad argument closes it. Any other workbook error shows its own message without an
        // icon.
        switch (e.kind()) {
            case WorkbookError::Kind::FileNotFound:
                failure = Failure{kMsgFileNotFound};
                break;
            case WorkbookError::Kind::NotAWorkbook:
            case WorkbookError::Kind::SheetOutOfRange:
            case WorkbookError::Kind::InvalidArgument:
                failure = Failure{kMsgWorkbookError, true};
                break;
            case WorkbookError::Kind::Other:
                failure = Failure{e.message(), false, Icon::None};
                break;
        }
    } catch (const DbError& e) {
        // A database error shows its number first as a separate message, then its description with
        // the note, both without an icon.
        failure = Failure{e.description(), false, Icon::None, e.number()};
    } catch (const std::exception& e) {
        failure = Failure{QString::fromUtf8(e.what()), false, Icon::None};
    }
    progress_.finish();
    if (!failure->first.isEmpty()) prompt_.message(failure->first, Icon::None);
    prompt_.message(withNote(failure->text), failure->icon);
    result.completed = false;
    result.closeWindow = failure->closeWindow;
    return result;
}

}  // namespace payments
