// The report engine end to end: each installed template rendered to PDF against a temporary
// program database, its text read back with pdftotext; and every way a report can fail.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTimer>

#include "core/Clock.h"
#include "core/Progress.h"
#include "core/report/Report.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ReportTemplate.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {

// The fixed time every fixture test's clock returns; the printed dates and the time stamps in the
// report file names below come from it.
const QDateTime kNow(QDate(2026, 12, 6), QTime(14, 5, 30));

// The text of a PDF in the order it was drawn (a table row by row, each row cell by cell, so a
// caption that wraps still comes right before its value); pages from..to (1-based, 0 = all).
QString pdfText(const QString& path, int from = 0, int to = 0) {
    // With -raw, pdftotext gives text in the order it was drawn instead of rebuilding the physical
    // layout, which the expected strings depend on.
    QStringList args{QStringLiteral("-raw")};
    // to is only read when from is given; from 0 leaves out -f and -l, so every page is read.
    if (from) args << QStringLiteral("-f") << QString::number(from) << QStringLiteral("-l") << QString::number(to);
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A failure records a test failure but still returns an empty string, so the callers' contains
    // checks fail as well instead of the test stopping here.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Blanks collapsed, so a test can look for "Template code A" across the layout's columns.
QString squeezed(const QString& text) { return text.simplified(); }

// Reads the page count from pdfinfo's "Pages:" line; -1 when no such line is printed, so the
// ASSERT_GE checks that use it fail.
int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

class ReportTest : public ::testing::Test {
protected:
    // The fixed clock is installed before any report runs. PAYMENTS_DATA_DIR must point at the
    // folder holding the installed reports, and each .rpt is copied into the temporary program
    // folder, where run and the failure tests look for templates.
    void SetUp() override {
        setClock(&clock_);
        // The installation's templates, placed in the program folder as the build does.
        const QDir data(qEnvironmentVariable("PAYMENTS_DATA_DIR") + QStringLiteral("/reports"));
        for (const QString& f : data.entryList({QStringLiteral("*.rpt")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(data.filePath(f), p.path(f))) << f.toStdString();
    }
    // The clock is reset so nothing after the test keeps reading the fixed time; the kept PDFs are
    // prefixed with the test's name, so equal file names from different tests do not clash.
    void TearDown() override {
        setClock(nullptr);
        // PAYMENTS_KEEP_REPORTS=<folder> keeps the PDFs for a look at them.
        const QString keep = qEnvironmentVariable("PAYMENTS_KEEP_REPORTS");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            const QString test = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
            for (const QString& f : reportsWritten())
                QFile::copy(p.path(QStringLiteral("Reports/") + f), keep + QLatin1Char('/') + test + QLatin1Char('_') + f);
        }
    }

    // Runs a template of the program folder to a file, as a window would name it.
    QString run(const QString& name, const QStringList& params) {
        Report r(p.db(), p.prompt());
        // The template is named as root + "\\" + name, one of the forms the ReportTemplatePath
        // test checks.
        r.setReportFileName(p.folder().root() + QStringLiteral("\\") + name);
        // Each parameter is written as "Name;value;true", by position.
        for (int i = 0; i < params.size(); ++i) r.setParameterField(i, params[i]);
        const QString out = r.runToFile();
        // An empty result means the run failed, and the prompt's last message says why; a run that
        // succeeds must not have shown any message.
        EXPECT_FALSE(out.isEmpty()) << name.toStdString() << ": " << p.prompt().last().toStdString();
        EXPECT_TRUE(p.prompt().shown().empty()) << p.prompt().last().toStdString();
        return out;
    }

    // The files written to the program's Reports folder, used to count outputs and to find them
    // for keeping.
    QStringList reportsWritten() const { return QDir(p.path(QStringLiteral("Reports"))).entryList(QDir::Files); }

    FixedClock clock_{kNow};
    TempProgram p;
};

// The output is named after the template plus the fixed clock's date and time. The parameter Code
// selects payees whose code starts with "A", so three payees are listed and W001 is not.
TEST_F(ReportTest, PayeeListShowsTheTemplatesPayeesWithTheirBankDetails) {
    const QString pdf = run(QStringLiteral("PayeeNames.rpt"),
                            {QStringLiteral("Code;A;true"), QStringLiteral("Perti;Staff Salaries;true")});
    EXPECT_EQ(pdf, p.path(QStringLiteral("Reports/PayeeNames_20261206_140530.pdf")));
    const QString text = squeezed(pdfText(pdf));
    for (const char* expected :
         {"Payees of Template Staff Salaries", "Template code A", "Printed 6 Dec 2026 14:05",
          "Payee Code Payee Name Bank Branch Account Number",
          "A001 Nadia Ferrant 7913 Kelvara Bank 029 City Branch 102900001234",
          "A002 Tomas Edevane 7913 Kelvara Bank 045 Harbour Road 104500005678",
          "A003 Imogen O'Dare 7010 Northern Commercial Bank 014 North Gate 000077001122",
          "Number of payees 3", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("W001")));
    EXPECT_FALSE(text.contains(QLatin1String("No payees")));
}

// The code is bound as a parameter: quotes and markup in values are shown, never run or rendered.
TEST_F(ReportTest, PayeeListValuesAreBoundAndShownLiterally) {
    // A template name with "&" and "<...>" checks that values reach the PDF as text: were they
    // read as markup, "<Fees>" would vanish from the output.
    p.db().exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('Z', 'Board & <Fees>')"));
    struct Case {
        QString code, name;
        QStringList present, absent;
    };
    const Case cases[] = {
        {QStringLiteral("Z"), QStringLiteral("Board & <Fees>"),
         {QStringLiteral("Payees of Template Board & <Fees>"),
          QStringLiteral("No payees are registered under this template."), QStringLiteral("Number of payees 0")},
         {QStringLiteral("A001")}},
        {QStringLiteral("A' OR '1'='1"), QStringLiteral("x"), {QStringLiteral("Number of payees 0")}, {QStringLiteral("A001")}},
        // An empty code lists every payee, as a prefix of nothing matches every code.
        {QString(), QStringLiteral("Staff Salaries"), {QStringLiteral("A001"), QStringLiteral("W002"), QStringLiteral("Number of payees 5")}, {}},
        // A value may hold semicolons; the closing flag may be left out.
        {QStringLiteral("W"), QStringLiteral("Casual; Wages"), {QStringLiteral("Template Casual; Wages"), QStringLiteral("W001")}, {QStringLiteral("A001")}},
    };
    for (const Case& c : cases) {
        // Only the "W" case leaves out the closing ";true", so it checks that "Perti;Casual;
        // Wages" is still read as one value holding a semicolon.
        const QString flag = c.code == QLatin1String("W") ? QString() : QStringLiteral(";true");
        const QString text = squeezed(pdfText(run(QStringLiteral("PayeeNames.rpt"),
                                                  {QStringLiteral("Code;") + c.code + QStringLiteral(";true"),
                                                   QStringLiteral("Perti;") + c.name + flag})));
        for (const QString& s : c.present) EXPECT_TRUE(text.contains(s)) << c.code.toStdString() << ": " << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << c.code.toStdString() << ": " << s.toStdString();
    }
    // The table still holds its five payees after the query-like code was run as a value.
    EXPECT_EQ(p.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer")).toInt(), 5);
    // Runs within one second keep every file.
    EXPECT_EQ(reportsWritten().size(), 4);
}

// A long list runs over several pages: every page repeats the column captions and is numbered.
TEST_F(ReportTest, LongPayeeListRepeatsItsHeaderOnEveryPage) {
    // Codes L0001 to L0150 are padded to four digits so that each sorts and matches as its own
    // string; account numbers get eight padded digits after the "1001" prefix.
    for (int i = 1; i <= 150; ++i)
        p.db().exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, "
                                   "BranchName, AccountNo) VALUES (?, ?, '7913', 'Kelvara Bank', '001', 'Head Office', ?)"),
                    {QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Payee number %1").arg(i),
                     QStringLiteral("1001%1").arg(i, 8, 10, QLatin1Char('0'))});
    const QString pdf = run(QStringLiteral("PayeeNames.rpt"), {QStringLiteral("Code;L;true"), QStringLiteral("Perti;Long;true")});
    const int pages = pdfPages(pdf);
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
        // Each page is read alone, so a header or page number found only on the first page would
        // fail for the later ones.
        const QString text = squeezed(pdfText(pdf, page, page));
        EXPECT_TRUE(text.contains(QLatin1String("Payee Code Payee Name Bank Branch Account Number"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    }
    const QString all = squeezed(pdfText(pdf));
    // The trailing space keeps "Payee number 1 " from matching "Payee number 10" or "Payee number
    // 150".
    EXPECT_TRUE(all.contains(QLatin1String("L0001 Payee number 1 ")));
    EXPECT_TRUE(all.contains(QLatin1String("L0150 Payee number 150 ")));
    EXPECT_TRUE(all.contains(QLatin1String("Number of payees 150")));
}

TEST_F(ReportTest, InvalidLinesReportListsTheRejectsWithTheirTotal) {
    // Amounts are stored as text with leading zeros and a sign. The lines show them as stored,
    // while the sum total is formatted: 1500.50 + 4711.50 - 0.25 = 6211.75, shown as "6,211.75".
    p.db().exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES ('047', '1500.50')"));
    p.db().exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES ('9999', '0004711.50')"));
    p.db().exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES ('12', '-0.25')"));
    QString text = squeezed(pdfText(run(QStringLiteral("InvalidRepo.rpt"), {QStringLiteral("Parti;Staff Salaries;True")})));
    for (const char* expected : {"Invalid Payee Codes", "Template Staff Salaries", "047 1500.50", "9999 0004711.50",
                                 "12 -0.25", "Lines not uploaded 3", "Amount not uploaded 6,211.75"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // Lines keep the order they were read in.
    EXPECT_LT(text.indexOf(QLatin1String("047 ")), text.indexOf(QLatin1String("9999 ")));

    // With no rows, the table's empty text is shown and both totals are still printed: a count of
    // 0 and a sum of "0.00".
    p.db().exec(QStringLiteral("DELETE FROM tbl_Invalid"));
    text = squeezed(pdfText(run(QStringLiteral("InvalidRepo.rpt"), {QStringLiteral("Parti;Staff Salaries;True")})));
    for (const char* expected : {"Every line of the upload matched a payee of the template.", "Lines not uploaded 0",
                                 "Amount not uploaded 0.00"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(ReportTest, DispatchSummaryShowsItsSevenParameters) {
    // TypeB's value is a single blank and is shown as "Not included". DrTotal's leading blanks are
    // dropped and it is shown as "1,234,567.50", while the commission 763.5 gets two decimals.
    const QString pdf = run(QStringLiteral("SlaryDownRepo.rpt"),
                            {QStringLiteral("EncrCode;0514364256;true"), QStringLiteral("TypeA;A;true"),
                             QStringLiteral("TypeB; ;true"), QStringLiteral("TypeC;C;true"),
                             QStringLiteral("DebAcc;100200300400;true"), QStringLiteral("Commision;763.5;true"),
                             QStringLiteral("DrTotal;       1234567.50;true")});
    EXPECT_EQ(pdf, p.path(QStringLiteral("Reports/SlaryDownRepo_20261206_140530.pdf")));
    // It prints the code that deciphers the dispatch file: the owner's alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // No group or other permission bit may be set on this PDF, checked through a mask of all six
    // bits.
    EXPECT_EQ(QFile::permissions(pdf) & others, QFileDevice::Permissions());
    const QString text = squeezed(pdfText(pdf));
    for (const char* expected :
         {"Dispatch File Summary", "Customer Demo Traders", "Date 6 Dec 2026 14:05", "File code 0514364256",
          "Slip formated text file (A) Included", "Manual Entry (B) Not included",
          "Template Based Payment (C) Included", "Originating account 100200300400",
          "Total of payments 1,234,567.50", "Commission 763.50", "Prepared by", "Checked by", "Authorised by"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(ReportTest, DocumentaryCreditApplicationPrintsEveryFieldWithItsCaption) {
    AddUPDate& db = p.db();
    // The buffer table is emptied so that only the rows inserted here can be read.
    db.exec(QStringLiteral("DELETE FROM DC_TEMP_DOCUMENT"));
    // Numeric column names need double quotes in SQL. Values hold CRLF breaks, which squeezed
    // turns into single spaces in the expected texts.
    db.exec(QStringLiteral("INSERT INTO DC_TEMP_DOCUMENT (AAA, \"000\", \"001\", \"002\", \"005\", \"006\", \"007\", "
                           "\"011\", \"023\", \"026\", \"040\", \"046\", \"054\", \"055\", \"061\", \"065\", \"070\", \"086\") "
                           "VALUES ('MAN', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("AP001"), QStringLiteral("Demo Traders Ltd"), QStringLiteral("12 Quay Street"),
             QStringLiteral("USD"), QStringLiteral("25000.00"), QStringLiteral("10"), QStringLiteral("6 Dec 2026"),
             QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("M"),
             QStringLiteral("HS CODE 8471\r\nLAPTOP COMPUTERS"), QStringLiteral("COMMERCIAL INVOICE\r\nPACKING LIST"),
             QStringLiteral(".DRAFTS ANDALL DOCUMENTS MUST BE FORWARDED TO \r\nKELVARA BANK\r\n ONE LOT BY AIRMAIL"),
             QStringLiteral("BY NEGOTIATION"), QStringLiteral("HARBOUR SAVINGS BANK"), QStringLiteral("B"),
             QStringLiteral("+1 555 0100")});
    // Another row of the buffer is not the application.
    db.exec(QStringLiteral("INSERT INTO DC_TEMP_DOCUMENT (AAA, \"001\") VALUES ('OLD', 'Someone Else')"));

    const QString text = squeezed(pdfText(run(QStringLiteral("ReportDocument.rpt"), {})));
    for (const char* expected :
         {"Application for Irrevocable Documentary Credit", "Date of application 6 Dec 2026",
          "Applicant identifier AP001", "Applicant name Demo Traders Ltd", "Applicant address line 1 12 Quay Street",
          "Currency USD", "Credit amount 25,000.00", "Tolerance percentage (plus or minus) 10", "Transferable Yes",
          "Partial shipment allowed No", "Confirmation required MAY ADD", "Credit availability BY NEGOTIATION",
          "Advising bank HARBOUR SAVINGS BANK",
          "Charges outside the home country are for the account of BENEFICIARY",
          "Description of goods (4) HS CODE 8471 LAPTOP COMPUTERS", "Documents required COMMERCIAL INVOICE PACKING LIST",
          "Instruction for forwarding documents .DRAFTS ANDALL DOCUMENTS MUST BE FORWARDED TO KELVARA BANK ONE LOT BY AIRMAIL",
          "Fax number +1 555 0100", "Beneficiary name", "Date of expiry of the credit", "BTT file number"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // The row whose AAA is "OLD" must not appear in the application.
    EXPECT_FALSE(text.contains(QLatin1String("Someone Else")));
}

// Every failure is one critical message; nothing is thrown and no file is left behind.
// A field longer than a page (additional conditions can run to many lines) runs over pages whole:
// every line printed once, none cut between pages.
TEST_F(ReportTest, FieldLongerThanAPageRunsOverPages) {
    QStringList conditions;
    // 180 conditions, joined with CRLF into one field value, are meant to fill several pages.
    for (int i = 1; i <= 180; ++i) conditions << QStringLiteral("CONDITION NUMBER %1 OF THE CREDIT").arg(i);
    p.db().exec(QStringLiteral("DELETE FROM DC_TEMP_DOCUMENT"));
    p.db().exec(QStringLiteral("INSERT INTO DC_TEMP_DOCUMENT (AAA, \"001\", \"056\", \"084\") VALUES ('MAN', 'Demo Traders Ltd', ?, 'A. Contact')"),
                {conditions.join(QStringLiteral("\r\n"))});
    const QString pdf = run(QStringLiteral("ReportDocument.rpt"), {});
    EXPECT_GE(pdfPages(pdf), 4);
    const QString text = pdfText(pdf);
    // Counted in the unsqueezed text and with " OF" after the number, so "NUMBER 1 OF" cannot
    // match "NUMBER 10 OF"; a count of exactly one means no line was repeated or lost at a page
    // break.
    for (int i = 1; i <= 180; ++i)
        EXPECT_EQ(text.count(QStringLiteral("CONDITION NUMBER %1 OF").arg(i)), 1) << i;
    const QString flat = squeezed(text);
    // The fields after the long one are still printed, so the layout went on past it.
    EXPECT_TRUE(flat.contains(QLatin1String("Contact name A. Contact")));
    EXPECT_TRUE(flat.contains(QLatin1String("Authorised by")));
}

TEST_F(ReportTest, FailuresAreShownAndWriteNothing) {
    // NoTable parses but its query fails in the database; NoColumn parses but reads a column its
    // query does not give; Broken is refused while parsing, because Perti is not declared.
    p.writeFile(QStringLiteral("NoTable.rpt"), "[report]\nparameters: Code\n[query]\nSELECT Missing FROM tbl_Nothing WHERE X = :Code\n"
                                               "[layout]\ntitle T\ntable\ncolumn Missing | M\n");
    p.writeFile(QStringLiteral("NoColumn.rpt"), "[report]\n[query]\nSELECT BankCode FROM tbl_Bank\n[layout]\ntitle {@BankName}\n");
    p.writeFile(QStringLiteral("Broken.rpt"), "[report]\nparameters: Code\n[layout]\ntitle Payees of {Perti}\n");
    struct Case {
        QString file;
        QStringList params;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("Missing.rpt"), {}, QStringLiteral("Report template not found: ") + p.path(QStringLiteral("Missing.rpt"))},
        {QStringLiteral("Broken.rpt"), {QStringLiteral("Code;A;true")},
         QStringLiteral("The report template Broken.rpt is not valid: line 4: \"{Perti}\" is not a declared parameter")},
        {QStringLiteral("NoColumn.rpt"), {}, QStringLiteral("The report template NoColumn.rpt is not valid: its query gives no column \"BankName\"")},
        {QStringLiteral("NoTable.rpt"), {QStringLiteral("Code;A;true")}, QStringLiteral("The report NoTable.rpt could not read its data: Error ")},
        {QStringLiteral("PayeeNames.rpt"), {QStringLiteral("Code;A;true"), QStringLiteral("Perti;x;true"), QStringLiteral("Bank;7913;true")},
         QStringLiteral("The report PayeeNames.rpt has no parameter \"Bank\".")},
        {QStringLiteral("PayeeNames.rpt"), {QStringLiteral("Code;A;true")},
         QStringLiteral("The report PayeeNames.rpt needs a value for the parameter \"Perti\".")},
        {QStringLiteral("PayeeNames.rpt"), {QStringLiteral("Code;A;true"), QStringLiteral("Perti")},
         QStringLiteral("Report parameter 1 is not written as Name;value;true: \"Perti\"")},
    };
    for (const Case& c : cases) {
        p.prompt().clear();
        Report r(p.db(), p.prompt());
        r.setReportFileName(p.folder().root() + QStringLiteral("\\") + c.file);
        for (int i = 0; i < c.params.size(); ++i) r.setParameterField(i, c.params[i]);
        EXPECT_FALSE(r.run()) << c.file.toStdString();
        // Each failure must show exactly one message, with a critical icon. The check is a prefix
        // match, because the database error text follows "Error ".
        ASSERT_EQ(p.prompt().shown().size(), 1u) << c.file.toStdString();
        EXPECT_TRUE(p.prompt().last().startsWith(c.message)) << p.prompt().last().toStdString();
        EXPECT_EQ(p.prompt().shown().front().icon, Icon::Critical);
        EXPECT_EQ(r.lastError(), p.prompt().last());
        // No output file name is kept for a failed run, and the check after the loop makes sure
        // that none of the cases wrote a file.
        EXPECT_TRUE(r.outputFile().isEmpty());
    }
    EXPECT_TRUE(reportsWritten().isEmpty());
}

TEST_F(ReportTest, UnwritableReportsFolderIsReported) {
    // A plain file named Reports stands where the folder should be, so writing the PDF must fail
    // and be reported.
    QDir(p.path(QStringLiteral("Reports"))).removeRecursively();
    p.writeFile(QStringLiteral("Reports"), "a file where the folder should be");
    Report r(p.db(), p.prompt());
    r.setReportFileName(QStringLiteral("\\InvalidRepo.rpt"));
    r.setParameterField(0, QStringLiteral("Parti;A;True"));
    EXPECT_TRUE(r.runToFile().isEmpty());
    EXPECT_TRUE(p.prompt().last().startsWith(QLatin1String("The report could not be written to "))) << p.prompt().last().toStdString();
}

// The preview (what the program shows on a screen) offers Save as PDF, which asks where to save.
TEST_F(ReportTest, PreviewSavesAsPdfWhereTheUserChooses) {
    p.db().exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES ('047', '1500.50')"));
    const QString chosen = p.path(QStringLiteral("Saved/rejects"));
    // The prompt is primed to answer the save dialog with a path without an extension; the check
    // on outputFile expects ".pdf" to be added.
    p.prompt().choose(chosen);
    Report r(p.db(), p.prompt());
    r.setReportFileName(QStringLiteral("\\InvalidRepo.rpt"));
    r.setParameterField(0, QStringLiteral("Parti;Staff Salaries;True"));
    r.setDestination(Report::Destination::Preview);
    bool sawPreview = false;
    // The preview opens once the report is laid out (a progress display may come first).
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible() || dialog->objectName() != QLatin1String("ReportPreview")) continue;
            look.stop();
            sawPreview = dialog->windowTitle() == QLatin1String("Invalid Payee Codes");
            if (auto* save = dialog->findChild<QAction*>(QStringLiteral("actionSaveAsPdf"))) save->trigger();
            dialog->reject();
        }
    });
    look.start();
    // The preview counts as a successful run once it is closed.
    EXPECT_TRUE(r.run()) << p.prompt().last().toStdString();
    EXPECT_TRUE(sawPreview);
    ASSERT_EQ(r.outputFile(), chosen + QStringLiteral(".pdf"));
    ASSERT_EQ(p.prompt().dialogs.size(), 1);
    // The save dialog is offered the stamped name in the Reports folder; the check after it shows
    // that nothing was written there, only the file at the chosen path.
    EXPECT_TRUE(p.prompt().dialogs[0].startsWith(QStringLiteral("Save as PDF|") + p.path(QStringLiteral("Reports/InvalidRepo_20261206_140530.pdf"))))
        << p.prompt().dialogs[0].toStdString();
    EXPECT_TRUE(squeezed(pdfText(r.outputFile())).contains(QLatin1String("047 1500.50")));
    EXPECT_TRUE(reportsWritten().isEmpty());
    EXPECT_TRUE(p.prompt().shown().empty());
}

TEST(ReportTemplatePath, AcceptsTheProgramsWaysOfNamingATemplate) {
    TempProgram p;
    Report r(p.db(), p.prompt());
    const QString expected = p.path(QStringLiteral("PayeeNames.rpt"));
    // Backslash and forward-slash forms, with or without the root, all resolve to the same
    // template path in the program folder.
    for (const QString& name : {p.folder().root() + QStringLiteral("\\PayeeNames.rpt"), QStringLiteral("\\PayeeNames.rpt"),
                                QStringLiteral("PayeeNames.rpt"), p.folder().root() + QStringLiteral("/PayeeNames.rpt")}) {
        r.setReportFileName(name);
        EXPECT_EQ(r.templatePath(), expected) << name.toStdString();
    }
}

// Malformed templates are refused whole, naming the line and the fault.
TEST(ReportTemplateParse, RefusesMalformedTemplates) {
    const QString head = QStringLiteral("[report]\nparameters: Code\n[query]\nSELECT * FROM tbl_Customer\n[layout]\n");
    struct Case {
        QString text;
        QString why;
    };
    const Case cases[] = {
        {QStringLiteral("[layout]\ntitle X\n"), QStringLiteral("line 1: [report] must come before [layout]")},
        {QStringLiteral("[report]\n"), QStringLiteral("the [layout] section is missing")},
        {QStringLiteral("title X\n[report]\n[layout]\ntitle X\n"), QStringLiteral("line 1: text before the first section")},
        {QStringLiteral("[report]\ncolour: red\n[layout]\ntitle X\n"), QStringLiteral("line 2: unknown key \"colour\"")},
        {QStringLiteral("[report]\nparameters: A, A\n[layout]\ntitle X\n"), QStringLiteral("line 2: the parameter A is declared twice")},
        {QStringLiteral("[report]\n[layout]\ntitle X\n[footer]\n"), QStringLiteral("line 4: unknown section [footer]")},
        {QStringLiteral("[report]\n[layout]\n"), QStringLiteral("the layout is empty")},
        {QStringLiteral("[report]\n[layout]\ntable\ncolumn A | B\n"), QStringLiteral("line 3: the layout reads query columns but the template has no [query]")},
        {QStringLiteral("[report]\n[layout]\ntitle X\n[query]\nSELECT 1\n"), QStringLiteral("line 4: [query] must come before [layout]")},
        {QStringLiteral("[report]\n[query]\nDELETE FROM tbl_Customer\n[layout]\ntitle X\n"), QStringLiteral("line 2: the query must be a SELECT")},
        {QStringLiteral("[report]\n[query]\nSELECT * FROM tbl_Customer WHERE TeacherCode = :Code\n[layout]\ntitle X\n"),
         QStringLiteral("line 2: the query's parameter :Code is not declared")},
        {head + QStringLiteral("frame X\n"), QStringLiteral("line 6: unknown layout line \"frame\"")},
        {head + QStringLiteral("column A | B\n"), QStringLiteral("line 6: \"column\" belongs under a \"table\" line")},
        {head + QStringLiteral("table\ntitle X\n"), QStringLiteral("line 6: the table has no columns")},
        {head + QStringLiteral("table\n"), QStringLiteral("line 6: the table has no columns")},
        {head + QStringLiteral("table\ncolumn A | B | middle\n"), QStringLiteral("line 7: alignment is left, right or center")},
        {head + QStringLiteral("table\ncolumn A | B | left | | 0%\n"), QStringLiteral("line 7: a column width is a percentage from 1 to 100")},
        {head + QStringLiteral("table\ncolumn A | B\ntotal average | A | C\n"), QStringLiteral("line 8: \"total\" is followed by count or sum")},
        {head + QStringLiteral("field Only a caption\n"), QStringLiteral("line 6: \"field\" takes 2 argument(s) separated by \"|\"")},
        {head + QStringLiteral("title Payees of {Code\n"), QStringLiteral("line 6: a \"{\" is not closed")},
        {head + QStringLiteral("title {Code:currency}\n"), QStringLiteral("line 6: unknown format \"currency\"")},
        {head + QStringLiteral("title {Code:map(A)}\n"), QStringLiteral("line 6: the map entry \"A\" has no \"=\"")},
        {head + QStringLiteral("space 2\n"), QStringLiteral("line 6: \"space\" takes 0 argument(s)")},
    };
    for (const Case& c : cases) {
        try {
            ReportTemplate::parse(c.text, QStringLiteral("T.rpt"));
            ADD_FAILURE() << "accepted: " << c.text.toStdString();
        } catch (const ReportError& e) {
            // Every refusal carries the same prefix, naming the template as given to parse.
            EXPECT_TRUE(e.message().startsWith(QLatin1String("The report template T.rpt is not valid: "))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.why)) << e.message().toStdString() << "\nwanted: " << c.why.toStdString();
        }
    }
}

TEST(ReportQuery, NamedParametersBecomePositionalOutsideQuotesAndComments) {
    struct Case {
        const char* sql;
        const char* positional;
        QStringList names;
    };
    // The cases cover a parameter used twice, a parameter inside a literal and a quoted
    // identifier, quotes doubled inside a literal, both comment styles, and a "::" cast next to a
    // time literal, which must all stay unchanged.
    const Case cases[] = {
        {"SELECT * FROM t WHERE a = :Code AND b LIKE :Code || '%'", "SELECT * FROM t WHERE a = ? AND b LIKE ? || '%'",
         {QStringLiteral("Code"), QStringLiteral("Code")}},
        {"SELECT ':Code', \"0:x\" FROM t WHERE c = :Perti_2", "SELECT ':Code', \"0:x\" FROM t WHERE c = ?", {QStringLiteral("Perti_2")}},
        {"SELECT 'it''s :A' FROM t -- :B\nWHERE x = :C /* :D */", "SELECT 'it''s :A' FROM t -- :B\nWHERE x = ? /* :D */",
         {QStringLiteral("C")}},
        {"SELECT a::text, b FROM t WHERE t = '12:30'", "SELECT a::text, b FROM t WHERE t = '12:30'", {}},
    };
    for (const Case& c : cases) {
        const PositionalQuery q = positionalQuery(QString::fromUtf8(c.sql));
        EXPECT_EQ(q.sql, QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(q.names, c.names) << c.sql;
    }
}

TEST(ReportFormat, ValuesAreShownByTheirFormat) {
    // Aggregate order is kind, map, hasOtherwise, otherwise.
    ValueFormat amount{ValueFormat::Kind::Amount, {}, false, {}};
    ValueFormat map{ValueFormat::Kind::Map, {{QStringLiteral("Y"), QStringLiteral("Yes")}, {QStringLiteral("N"), QStringLiteral("No")}}, false, {}};
    ValueFormat mapOr = map;
    mapOr.hasOtherwise = true;
    mapOr.otherwise = QStringLiteral("Unknown");
    struct Case {
        QVariant value;
        // The cases hold references to the formats, which are declared before the array and
        // outlive it.
        const ValueFormat& format;
        const char* shown;
    };
    const ValueFormat plain;
    // Amounts accept blanks and leading zeros, and round to two decimals (1500.005 gives
    // "1,500.01"); a text that is no number is shown as it is. A plain large double has no
    // exponent, map keys are compared after trimming, and an unlisted value is shown as it is
    // unless a "*" text is given.
    const Case cases[] = {
        {QStringLiteral("          4321.50"), amount, "4,321.50"},
        {QStringLiteral("0004711.50"), amount, "4,711.50"},
        {1500.005, amount, "1,500.01"},
        {-0.5, amount, "-0.50"},
        {QStringLiteral("abc"), amount, "abc"},  // not a number: shown as it is
        {QString(), amount, ""},
        {QVariant(), plain, ""},
        {1500.5, plain, "1500.5"},
        {3000000000.0, plain, "3000000000"},
        {QStringLiteral(" Y "), map, "Yes"},
        {QStringLiteral("X"), map, "X"},
        {QString(), map, ""},
        {QStringLiteral(" "), mapOr, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.format), QString::fromUtf8(c.shown)) << c.value.toString().toStdString();
}

}  // namespace

namespace {

// Asks to stop at the first step it is given.
class StopAtFirstStep final : public Progress {
public:
    // Only step sets stop, so a layout or write that checks cancelled after its first step ends
    // there; start and finish do nothing.
    void start(const QString&, long long) override {}
    void step(long long) override { stop = true; }
    void finish() override {}
    bool cancelled() override { return stop; }
    bool stop = false;
};

// A report with one table block and no query. Widths of 0 let both columns size to their content,
// and rows are numbered from 0.
RenderedReport longTable(int rows) {
    RenderedReport r;
    r.title = QStringLiteral("Long table");
    r.footer = QStringLiteral("Long table");
    ReportBlock b;
    b.kind = ReportBlock::Kind::Table;
    b.table.captions = {QStringLiteral("Code"), QStringLiteral("Name")};
    b.table.align = {Qt::AlignLeft, Qt::AlignLeft};
    b.table.widthPercent = {0, 0};
    for (int i = 0; i < rows; ++i)
        b.table.rows.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("Payee number %1").arg(i)});
    r.blocks.push_back(std::move(b));
    return r;
}

}  // namespace

// The preview's layout gives the pages the PDF has, any page painted on its own; a cancel through
// the progress stops the layout and the writing.
TEST(ReportPages, LayOutAsThePdfAndStopWhenCancelled) {
    TempProgram p;
    // 600 rows, enough for at least five pages.
    const RenderedReport report = longTable(600);
    const QString path = p.path(QStringLiteral("long.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageLayout(reportPageLayout(false));
        // The written PDF and the measuring device below share the page layout and the 300 dpi
        // resolution, so their page counts can be compared.
        writer.setResolution(300);
        ASSERT_TRUE(paintReport(report, writer));
    }
    const int pdfPageCount = pdfPages(path);
    ASSERT_GE(pdfPageCount, 5);

    QPdfWriter measure(p.path(QStringLiteral("unused.pdf")));
    measure.setPageLayout(reportPageLayout(false));
    measure.setResolution(300);
    // The second writer serves only as the device ReportPages takes its measures from; the page
    // painted later goes onto an image.
    ReportPages pages(report, measure);
    NullProgress none;
    ASSERT_TRUE(pages.layOut(none));
    EXPECT_EQ(pages.pageCount(), pdfPageCount);
    // The last page alone, on an image a tenth of the size: it shows the rows of that page.
    QImage image(measure.width() / 10, measure.height() / 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(0.1, 0.1);
        pages.paintPage(painter, pages.pageCount() - 1);
    }
    // Some of the painted page must show at this sample point near the top of the image.
    EXPECT_NE(image.pixel(image.width() / 4, image.height() / 40), QColor(Qt::white).rgb());

    StopAtFirstStep stop;
    ReportPages cancelled(report, measure);
    // The layout stops at its first step and returns false.
    EXPECT_FALSE(cancelled.layOut(stop));
    StopAtFirstStep stopWriting;
    QPdfWriter writer(p.path(QStringLiteral("stopped.pdf")));
    writer.setPageLayout(reportPageLayout(false));
    // paintReport also reports a cancel as false, here through the second progress, which stops at
    // the first step of laying out or writing.
    EXPECT_FALSE(paintReport(report, writer, stopWriting));
}
