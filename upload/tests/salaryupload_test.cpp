#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>
#include <unistd.h>

#include "core/AddUPDate.h"
#include "core/Progress.h"
#include "core/TextFile.h"
#include "upload/SalaryUpload.h"
#include "tests/TempProgram.h"
#include "tests/TextFileCases.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace payments;
using payments::testing::TempProgram;

namespace {

QString sourceFile(const QString& relative) {
    return qEnvironmentVariable("PAYMENTS_SOURCE_DIR") + QStringLiteral("/upload/tests/") + relative;
}

double amountOf(AddUPDate& db, const QString& payee) {
    return db.scalar(QStringLiteral("SELECT Amount FROM tbl_Customer WHERE TeacherCode = ?"), {payee}).toDouble();
}

// tbl_Invalid as "code=amount" in table order.
QStringList invalidRows(AddUPDate& db) {
    QStringList out;
    auto rs = db.query(QStringLiteral("SELECT InvalidCode, Amount FROM tbl_Invalid"));
    for (; !rs->isEOF(); rs->MoveNext())
        out << rs->text(QStringLiteral("InvalidCode")) + QLatin1Char('=') + rs->text(QStringLiteral("Amount"));
    return out;
}

// Every payee's amount, to show that a failed upload changed nothing.
QStringList allAmounts(AddUPDate& db) {
    QStringList out;
    auto rs = db.query(QStringLiteral("SELECT TeacherCode, Amount FROM tbl_Customer ORDER BY TeacherCode"));
    for (; !rs->isEOF(); rs->MoveNext())
        out << rs->text(QStringLiteral("TeacherCode")) + QLatin1Char('=') +
                   QString::number(rs->number(QStringLiteral("Amount")), 'f', 2);
    return out;
}

// The seeded customer file layout: code in columns 1-8, amount in 9-20.
QByteArray line(const char* code8, const char* amount12) {
    QByteArray l = QByteArray(code8).leftJustified(8, ' ') + QByteArray(amount12).rightJustified(12, ' ');
    return l + "\n";
}

// Payees with amounts that an upload must replace or keep.
void givePayeesAmounts(AddUPDate& db) {
    db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 11.11"));
    db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BranchCode, AccountNo, Amount) "
                           "VALUES ('A047', 'Code With Blanks', '7913', '029', '1', 5)"));
}

}  // namespace

TEST(CutLine, TakesFixedPositionsAndRemovesEveryBlankFromTheCode) {
    const CustomerFileLayout layout{1, 8, 9, 12};
    const TextFile file(" 0 4 7    0004711.50\nA1\nA1      15\n");
    const AmountLine a = cutLine(file, file.lines()[0], layout);
    EXPECT_EQ(a.code, QStringLiteral("047"));
    EXPECT_EQ(a.amountText, QStringLiteral("0004711.50"));
    // A short line gives a short or empty field.
    EXPECT_EQ(cutLine(file, file.lines()[1], layout).amountText, QString());
    EXPECT_EQ(cutLine(file, file.lines()[2], layout).amountText, QStringLiteral("15"));
}

TEST(WorkbookCode, PadsDigitCodesToSixAndKeepsOthers) {
    EXPECT_EQ(workbookCode(QStringLiteral("4711")), QStringLiteral("004711"));
    EXPECT_EQ(workbookCode(QStringLiteral(" 1 2 ")), QStringLiteral("000012"));
    EXPECT_EQ(workbookCode(QStringLiteral("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(workbookCode(QStringLiteral("X 9")), QStringLiteral("X9"));
    EXPECT_EQ(workbookCode(QString()), QString());
}

// The text upload end to end: codes with blanks inside, an amount without decimals taken at face
// value, the later of two lines for one payee, unmatched codes rejected with their amount text,
// every other payee of the template reset to 0, other templates untouched.
TEST(TextUpload, WritesTheFileAmountsAndRejectsUnknownCodes) {
    TempProgram p;
    AddUPDate& db = p.db();
    givePayeesAmounts(db);
    db.exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES ('old', '1')"));
    const QString file = p.writeFile(QStringLiteral("in/pay.txt"),
                                     line("0 0 1", "0004711.50") + line(" 0 4 7", "471150") +
                                         line("002", "10.00") + line("999", "12.345") + line("002", "  1,250.5 "));
    NullProgress progress;
    SalaryUpload upload(db, p.prompt(), progress);
    const SalaryUploadResult r = upload.uploadText(QStringLiteral("A"), file);

    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(r.closeWindow);
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.updated, 3);
    EXPECT_EQ(r.rejected, 1);
    EXPECT_TRUE(p.prompt().shown().empty()) << p.prompt().last().toStdString();
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 4711.5);
    EXPECT_DOUBLE_EQ(amountOf(db, "A047"), 471150.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A002"), 1250.5);
    EXPECT_DOUBLE_EQ(amountOf(db, "A003"), 0.0);   // in the template, not in the file
    EXPECT_DOUBLE_EQ(amountOf(db, "W001"), 11.11);  // another template
    EXPECT_EQ(invalidRows(db), (QStringList{"999=12.345"}));
}

// A template code that is empty matches codes whole, without a prefix, and resets every payee.
TEST(TextUpload, AnEmptyTemplateCodeMatchesWholeCodes) {
    TempProgram p;
    AddUPDate& db = p.db();
    givePayeesAmounts(db);
    const QString file = p.writeFile(QStringLiteral("pay.txt"), line("W001", "20") + line("A001", "30") + line("001", "1"));
    NullProgress progress;
    const auto r = SalaryUpload(db, p.prompt(), progress).uploadText(QString(), file);
    EXPECT_TRUE(r.completed);
    EXPECT_DOUBLE_EQ(amountOf(db, "W001"), 20.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 30.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "W002"), 0.0);
    EXPECT_EQ(invalidRows(db), (QStringList{"001=1"}));
}

// Templates with overlapping codes (A and AB): a line whose code makes a payee of the longer
// template is no payee of A and is rejected; that payee keeps its amount, as does every AB payee.
TEST(TextUpload, APayeeOfALongerTemplateCodeIsNotWritten) {
    TempProgram p;
    AddUPDate& db = p.db();
    givePayeesAmounts(db);
    db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('AB', 'Bonus')"));
    db.exec(
        QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BranchCode, AccountNo, Amount) "
                       "VALUES ('AB01', 'Of The Longer Code', '7913', '029', '2', 7), "
                       "('AB02', 'Also Of AB', '7913', '029', '3', 8)"));
    const QString file = p.writeFile(QStringLiteral("pay.txt"), line("001", "20") + line("B01", "30"));
    NullProgress progress;
    const auto r = SalaryUpload(db, p.prompt(), progress).uploadText(QStringLiteral("A"), file);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.rejected, 1);
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 20.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A002"), 0.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "AB01"), 7.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "AB02"), 8.0);
    EXPECT_EQ(invalidRows(db), (QStringList{"B01=30"}));

    // The longer template's own upload reaches its payees.
    const QString own = p.writeFile(QStringLiteral("ab.txt"), line("01", "40"));
    EXPECT_TRUE(SalaryUpload(db, p.prompt(), progress).uploadText(QStringLiteral("AB"), own).completed);
    EXPECT_DOUBLE_EQ(amountOf(db, "AB01"), 40.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "AB02"), 0.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 20.0);
}

// A file that fails the check pass, or cannot be read, changes nothing: no amount, no reject.
TEST(TextUpload, AFailedUploadLeavesEveryAmountAsItWas) {
    struct Case {
        const char* name;
        QByteArray content;  // empty: use path as given
        QString path;
        QString message;
        bool closes;
    };
    const Case cases[] = {
        {"invalid amount", line("001", "10") + line("002", "12x"), {}, kMsgInvalidAmount + "12x\nLine 2 of the file.",
         true},
        {"short line", line("001", "10") + "002\n", {}, kMsgInvalidAmount + "\nLine 2 of the file.", true},
        // A payment amount is never negative, not even below a cent.
        {"negative", line("001", "10") + line("002", "0") + line("003", "-0.50"), {},
         kMsgInvalidAmount + "-0.50\nLine 3 of the file.", true},
        {"negative below a cent", line("001", "-0.001"), {}, kMsgInvalidAmount + "-0.001\nLine 1 of the file.", true},
        {"missing file", {}, QStringLiteral("/nonexistent/pay.txt"), kMsgFileNotFound, false},
        {"folder", {}, QStringLiteral("/tmp"), kMsgInvalidFileName, false},
        {"no name", {}, QStringLiteral(""), kMsgInvalidFileName, false},
    };
    for (const Case& c : cases) {
        TempProgram p;
        AddUPDate& db = p.db();
        givePayeesAmounts(db);
        db.exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES ('old', '1')"));
        const QStringList before = allAmounts(db);
        const QString path = c.content.isEmpty() ? c.path : p.writeFile(QStringLiteral("pay.txt"), c.content);
        NullProgress progress;
        const auto r = SalaryUpload(db, p.prompt(), progress).uploadText(QStringLiteral("A"), path);
        EXPECT_FALSE(r.completed) << c.name;
        EXPECT_EQ(r.closeWindow, c.closes) << c.name;
        ASSERT_EQ(p.prompt().shown().size(), 1u) << c.name;
        EXPECT_EQ(p.prompt().last(), c.message + "\n\n" + kMsgNothingChanged) << c.name;
        EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Critical) << c.name;
        EXPECT_EQ(allAmounts(db), before) << c.name;
        EXPECT_EQ(invalidRows(db), (QStringList{"old=1"})) << c.name;
    }
}

TEST(TextUpload, AnUnreadableFileAsksToLogInAgain) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not apply to root";
    TempProgram p;
    AddUPDate& db = p.db();
    const QString file = p.writeFile(QStringLiteral("pay.txt"), line("001", "10"));
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    NullProgress progress;
    const auto r = SalaryUpload(db, p.prompt(), progress).uploadText(QStringLiteral("A"), file);
    EXPECT_FALSE(r.completed);
    EXPECT_TRUE(r.closeWindow);
    EXPECT_TRUE(p.prompt().last().startsWith(kMsgExitAndLogin));
}

// The layout must be whole numbers of at least 1; anything else is refused before the file is read.
TEST(TextUpload, ABadLayoutIsInvalidParameters) {
    for (const char* update : {"UPDATE tbl_CustomerParameter SET CodeStart = 0",
                               "UPDATE tbl_CustomerParameter SET AmountLength = NULL",
                               "UPDATE tbl_CustomerParameter SET AmountStart = 'x'", "DELETE FROM tbl_CustomerParameter"}) {
        TempProgram p;
        AddUPDate& db = p.db();
        db.exec(QString::fromLatin1(update));
        const QString file = p.writeFile(QStringLiteral("pay.txt"), line("001", "10"));
        NullProgress progress;
        const auto r = SalaryUpload(db, p.prompt(), progress).uploadText(QStringLiteral("A"), file);
        EXPECT_FALSE(r.completed) << update;
        EXPECT_TRUE(p.prompt().last().startsWith(kMsgInvalidParameters)) << update;
        EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 0.0);
    }
}

// The workbook upload reads down to the first empty amount cell: numeric codes padded to six
// digits, text codes without blanks, number and text amounts, the later row for a repeated code.
TEST(WorkbookUpload, ReadsRowsUpToTheFirstEmptyAmount) {
    TempProgram p;
    AddUPDate& db = p.db();
    givePayeesAmounts(db);
    db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, Amount) VALUES ('A004711', 'N', 3)"));
    db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, Amount) VALUES ('A000012', 'T', 3)"));
    NullProgress progress;
    const auto r = SalaryUpload(db, p.prompt(), progress)
                       .uploadWorkbook(QStringLiteral("A"), sourceFile("amounts.xls"), {"1", "2", "3", "1"});
    EXPECT_TRUE(r.completed) << p.prompt().last().toStdString();
    EXPECT_TRUE(p.prompt().shown().empty());
    EXPECT_EQ(r.lines, 4);
    EXPECT_DOUBLE_EQ(amountOf(db, "A004711"), 1600.75);
    EXPECT_DOUBLE_EQ(amountOf(db, "A000012"), 2000.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 0.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "W001"), 11.11);
    EXPECT_EQ(invalidRows(db), (QStringList{"X9=7"}));
}

TEST(WorkbookUpload, BadAmountsPositionsAndFilesChangeNothing) {
    const QString book = sourceFile("amounts.xls");
    struct Case {
        const char* name;
        QString path;
        WorkbookPositions pos;
        QString message;
    };
    const Case cases[] = {
        {"bad amount", book, {"2", "2", "3", "1"}, kMsgInvalidAmount + "12x\nRow 3 of the worksheet."},
        {"negative amount", book, {"4", "2", "2", "1"}, kMsgInvalidAmount + "-5\nRow 3 of the worksheet."},
        {"16 digits", book, {"5", "2", "2", "1"}, kMsgInvalidAmount + "10000000000000\nRow 3 of the worksheet."},
        {"row not a number", book, {"1", "x", "3", "1"}, kMsgInvalidPositions},
        {"empty column", book, {"1", "2", "", "1"}, kMsgInvalidPositions},
        {"column 0", book, {"1", "2", "3", "0"}, kMsgInvalidPositions},
        {"sheet not a number", book, {"one", "2", "3", "1"}, kMsgInvalidParameters},
        {"no such sheet", book, {"9", "2", "3", "1"}, kMsgWorkbookError},
        {"missing file", QStringLiteral("/nonexistent/amounts.xls"), {"1", "2", "3", "1"}, kMsgFileNotFound},
        {"not a workbook", sourceFile("salaryupload_test.cpp"), {"1", "2", "3", "1"}, kMsgWorkbookError},
    };
    for (const Case& c : cases) {
        TempProgram p;
        AddUPDate& db = p.db();
        givePayeesAmounts(db);
        const QStringList before = allAmounts(db);
        NullProgress progress;
        const auto r = SalaryUpload(db, p.prompt(), progress).uploadWorkbook(QStringLiteral("A"), c.path, c.pos);
        EXPECT_FALSE(r.completed) << c.name;
        ASSERT_FALSE(p.prompt().shown().empty()) << c.name;
        EXPECT_EQ(p.prompt().last(), c.message + "\n\n" + kMsgNothingChanged) << c.name;
        EXPECT_EQ(allAmounts(db), before) << c.name;
        EXPECT_TRUE(invalidRows(db).isEmpty()) << c.name;
    }
}

namespace {

// Workbooks saved by LibreOffice Calc (and by Gnumeric as Excel 5/95), kept with the reader's tests.
QString calcBook(const QString& name) {
    return qEnvironmentVariable("PAYMENTS_SOURCE_DIR") + QStringLiteral("/core/xls/tests/calc/") + name;
}

const char* const kFormats[] = {".xls", ".b5.xls", ".xlsx", ".ods"};

void addPayrollPayees(AddUPDate& db) {
    givePayeesAmounts(db);
    for (int code = 4711; code <= 4718; ++code)
        db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, Amount) VALUES ('A00%1', 'P', 3)").arg(code));
}

}  // namespace

// A payroll whose net pay is typed, formatted, computed by formulas and typed as text loads
// every payee with the amount the sheet shows, from .xls, Excel 5/95, .xlsx and .ods alike.
// Codes typed as numbers get their six digits; the code typed as text "004712" stays.
TEST(WorkbookUpload, APayrollSavedByASpreadsheetProgramLoadsEveryPayee) {
    for (const char* format : kFormats) {
        SCOPED_TRACE(format);
        TempProgram p;
        AddUPDate& db = p.db();
        addPayrollPayees(db);
        NullProgress progress;
        const auto r = SalaryUpload(db, p.prompt(), progress)
                           .uploadWorkbook(QStringLiteral("A"), calcBook(QStringLiteral("payroll") + format),
                                           {"1", "2", "3", "1"});
        ASSERT_TRUE(r.completed) << p.prompt().last().toStdString();
        EXPECT_TRUE(p.prompt().shown().empty());
        EXPECT_EQ(r.lines, 8);
        EXPECT_EQ(r.updated, 8);
        const std::pair<const char*, double> amounts[] = {
            {"A004711", 1500.50}, {"A004712", 2000.00}, {"A004713", 150.25}, {"A004714", 2787.65},
            {"A004715", 1250.00}, {"A004716", 75.50},   {"A004717", 1234.57}, {"A004718", 40.50}};
        for (const auto& [payee, amount] : amounts) EXPECT_DOUBLE_EQ(amountOf(db, payee), amount) << payee;
        EXPECT_TRUE(invalidRows(db).isEmpty());
    }
}

// A formula whose result is an error is a bad amount, refused with its row; a damaged workbook
// is "not a workbook". Either way nothing changes.
TEST(WorkbookUpload, AnErrorResultOrADamagedWorkbookChangesNothing) {
    QTemporaryDir dir;
    struct Case {
        QString path;
        QString message;
    };
    std::vector<Case> cases;
    for (const char* format : kFormats) {
        const bool xls = QByteArray(format).endsWith(".xls");
        cases.push_back({calcBook(QStringLiteral("payroll_error") + format),
                         kMsgInvalidAmount + (xls ? "#DIV/0!" : "#N/A") + "\nRow 4 of the worksheet."});
        // The first half of the file, and the file with a run of bytes overwritten.
        QFile in(calcBook(QStringLiteral("payroll") + format));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray whole = in.readAll();
        QByteArray overwritten = whole;
        for (qsizetype i = 0; i < 64; ++i) overwritten[16 + i] = '\xff';  // the headers after the signature
        for (const auto& [name, bytes] : {std::pair{"half", whole.left(whole.size() / 2)}, {"overwritten", overwritten}}) {
            const QString path = dir.filePath(QLatin1String(name) + format);
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            cases.push_back({path, kMsgWorkbookError});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TempProgram p;
        AddUPDate& db = p.db();
        addPayrollPayees(db);
        const QStringList before = allAmounts(db);
        NullProgress progress;
        const auto r = SalaryUpload(db, p.prompt(), progress).uploadWorkbook(QStringLiteral("A"), c.path, {"1", "2", "3", "1"});
        EXPECT_FALSE(r.completed);
        ASSERT_FALSE(p.prompt().shown().empty());
        EXPECT_EQ(p.prompt().last(), c.message + "\n\n" + kMsgNothingChanged);
        EXPECT_EQ(allAmounts(db), before);
        EXPECT_TRUE(invalidRows(db).isEmpty());
    }
}

// Binary cell values become amounts as the spreadsheet shows them: 1.005 is 1.01, never 1.00; the
// largest amount of 15 significant digits arrives unchanged.
TEST(WorkbookUpload, NumbersArriveAsTheSpreadsheetShowsThem) {
    TempProgram p;
    AddUPDate& db = p.db();
    for (int i = 1; i <= 6; ++i)
        db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BranchCode, AccountNo, "
                               "Amount) VALUES (?, 'Split', '7913', '029', '1', 0)"),
                {QStringLiteral("A10000%1").arg(i)});
    NullProgress progress;
    SalaryUpload upload(db, p.prompt(), progress);
    ASSERT_TRUE(upload.uploadWorkbook(QStringLiteral("A"), sourceFile("amounts.xls"), {"3", "2", "2", "1"}).completed)
        << p.prompt().last().toStdString();
    const std::pair<const char*, const char*> expected[] = {{"A100001", "1.01"}, {"A100002", "0.29"},
                                                            {"A100003", "1.26"}, {"A100004", "4.02"},
                                                            {"A100005", "2.68"}, {"A100006", "0.13"}};
    for (const auto& [payee, amount] : expected)
        EXPECT_EQ(storedAmount(amountOf(db, payee)), parseAmount(QLatin1String(amount))) << payee;

    // The largest amount is stored exactly (a binary number holds its 15 digits).
    db.exec(QStringLiteral("UPDATE tbl_CustomerParameter SET AmountLength = 17"));
    const QString file = p.writeFile(QStringLiteral("pay.txt"), "100001  9999999999999.99\n");
    ASSERT_TRUE(upload.uploadText(QStringLiteral("A"), file).completed) << p.prompt().last().toStdString();
    EXPECT_EQ(storedAmount(amountOf(db, "A100001")), 999999999999999);
    // One more cent needs 16 significant digits: refused, never stored as another value.
    const QString more = p.writeFile(QStringLiteral("more.txt"), "100001  10000000000000.00\n");
    EXPECT_FALSE(upload.uploadText(QStringLiteral("A"), more).completed);
    EXPECT_EQ(p.prompt().last(),
              kMsgInvalidAmount + "10000000000000.00\nLine 1 of the file.\n\n" + kMsgNothingChanged);
    EXPECT_EQ(storedAmount(amountOf(db, "A100001")), 999999999999999);
}

// Files as customers' tools write them: every kind loads the three amounts exactly, or is refused
// naming the line and changes nothing. Before the shared reader a byte-padded UTF-8 file loaded
// 1234 as 12347913, lone-CR files lost lines, a BOM or form feed made a payee unknown.
TEST(TextUpload, EveryKindOfTextFileLoadsExactlyOrIsRefusedWithNothingChanged) {
    for (const auto& c : payments::testing::textFileCases()) {
        TempProgram p;
        AddUPDate& db = p.db();
        givePayeesAmounts(db);
        db.exec(QStringLiteral("UPDATE tbl_CustomerParameter SET CodeStart='1', CodeLength='12', AmountStart='33', "
                               "AmountLength='10'"));
        db.exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES ('old', '1')"));
        const QStringList before = allAmounts(db);
        NullProgress progress;
        const auto r = SalaryUpload(db, p.prompt(), progress)
                           .uploadText(QStringLiteral("A"), p.writeFile(QStringLiteral("pay.txt"), c.content));
        if (c.loads) {
            EXPECT_TRUE(r.completed) << c.name << ": " << p.prompt().last().toStdString();
            EXPECT_TRUE(p.prompt().shown().empty()) << c.name;
            EXPECT_EQ(r.lines, 3) << c.name;
            EXPECT_EQ(r.updated, 3) << c.name;
            EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 1234.0) << c.name;
            EXPECT_DOUBLE_EQ(amountOf(db, "A002"), 2500.0) << c.name;
            EXPECT_DOUBLE_EQ(amountOf(db, "A003"), 310.0) << c.name;
            EXPECT_TRUE(invalidRows(db).isEmpty()) << c.name;
        } else {
            EXPECT_FALSE(r.completed) << c.name;
            ASSERT_EQ(p.prompt().shown().size(), 1u) << c.name;
            const QString shown = p.prompt().last();
            EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Critical) << c.name;
            EXPECT_TRUE(shown.contains(c.reason)) << c.name << ": " << shown.toStdString();
            if (c.line > 0) {
                EXPECT_TRUE(shown.contains(QStringLiteral("\nLine %1 of the file.").arg(c.line)))
                    << c.name << ": " << shown.toStdString();
            }
            EXPECT_TRUE(shown.endsWith(kMsgNothingChanged)) << c.name;
            EXPECT_EQ(allAmounts(db), before) << c.name;
            EXPECT_EQ(invalidRows(db), (QStringList{"old=1"})) << c.name;
        }
    }
}
