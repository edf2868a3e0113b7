// The "Update from file" window, driven by object name, and the reject report it prints.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "core/AddUPDate.h"
#include "core/xls/Workbook.h"
#include "upload/SalaryUpload.h"
#include "upload/SalaryUploadWindow.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {

// Finds the child of type T by object name at any depth below the window; a missing one is
// recorded as a failure that names it, and the null pointer is still returned.
template <typename T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The report templates belong in the program folder.
void installReports(const TempProgram& p) {
    // The template is copied from PAYMENTS_DATA_DIR into the fresh program folder; an ASSERT
    // failure here returns only from this helper, not from the calling test.
    const QString from = qEnvironmentVariable("PAYMENTS_DATA_DIR") + QStringLiteral("/reports/InvalidRepo.rpt");
    ASSERT_TRUE(QFile::copy(from, p.path(QStringLiteral("InvalidRepo.rpt")))) << from.toStdString();
}

// Runs pdftotext with -layout, writing to standard output ("-"), and waits up to 30 seconds; if
// the tool cannot run or does not finish, the text comes back empty, so the callers' contains
// checks fail.
QString pdfText(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Only .pdf files in the program's Reports folder are counted, so their number shows whether an
// upload printed anything.
QStringList reports(const TempProgram& p) {
    return QDir(p.path(QStringLiteral("Reports"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

}  // namespace

TEST(FormUploadSalarySpecified, OpensOnTheFirstTemplateWithTheTextFrameEnabled) {
    TempProgram p;
    FormUploadSalarySpecified w(p.db(), &p.prompt());
    EXPECT_EQ(w.templateCode(), "A");
    EXPECT_EQ(child<QComboBox>(&w, "cmbPerticular")->currentText(), "Staff Salaries");
    EXPECT_TRUE(child<QRadioButton>(&w, "OptionText")->isChecked());
    // isEnabledTo checks the field and each parent up to the window, so a disabled frame around
    // the field also counts as disabled.
    EXPECT_TRUE(child<QLineEdit>(&w, "TextfilePath")->isEnabledTo(&w));
    EXPECT_FALSE(child<QLineEdit>(&w, "txtFilePath")->isEnabledTo(&w));
    child<QRadioButton>(&w, "OptionExcel")->setChecked(true);
    EXPECT_FALSE(child<QLineEdit>(&w, "TextfilePath")->isEnabledTo(&w));
    EXPECT_TRUE(child<QLineEdit>(&w, "txtSheetIndex")->isEnabledTo(&w));
    child<QComboBox>(&w, "cmbPerticular")->setCurrentIndex(1);
    EXPECT_EQ(w.templateCode(), "W");

    // choose sets the answer of the next file dialog before the click; dialogs gets one entry per
    // dialog opened, and that entry ends with the dialog's filter.
    p.prompt().choose(QStringLiteral("/data/book.xls"));
    child<QPushButton>(&w, "cmdSelectFile")->click();
    EXPECT_EQ(child<QLineEdit>(&w, "txtFilePath")->text(), "/data/book.xls");
    EXPECT_TRUE(p.prompt().dialogs.last().endsWith(kWorkbookFileFilter));
    // A click on a disabled button opens no dialog, so the count stays at 1.
    child<QPushButton>(&w, "txtSelectTextFile")->click();  // disabled with the workbook option
    EXPECT_EQ(p.prompt().dialogs.size(), 1);
    child<QRadioButton>(&w, "OptionText")->setChecked(true);
    p.prompt().choose(QStringLiteral("/data/pay.txt"));
    child<QPushButton>(&w, "txtSelectTextFile")->click();
    EXPECT_EQ(child<QLineEdit>(&w, "TextfilePath")->text(), "/data/pay.txt");
    EXPECT_TRUE(p.prompt().dialogs.last().endsWith(QStringLiteral("All Files (*.txt)|*.txt|Text Files")));
}

// A completed upload prints the rejected lines for the template and closes the window.
TEST(FormUploadSalarySpecified, ACompletedUploadPrintsTheRejectsAndCloses) {
    TempProgram p;
    installReports(p);
    AddUPDate& db = p.db();
    // Each line is 20 columns wide: code in 1-8 and amount in 9-20, as in the seeded layout. ZZ9
    // is no payee of template A, so it becomes the one reject that the report must show.
    const QString file = p.writeFile(QStringLiteral("pay.txt"), "001          1500.00\nZZ9             7.25\n");
    FormUploadSalarySpecified w(db, &p.prompt());
    w.show();
    child<QLineEdit>(&w, "TextfilePath")->setText(file);
    child<QPushButton>(&w, "cmdUpload")->click();
    EXPECT_TRUE(p.prompt().shown().empty()) << p.prompt().last().toStdString();
    // A completed upload hides the window, so isVisible turns false even though it was shown.
    EXPECT_FALSE(w.isVisible());
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT Amount FROM tbl_Customer WHERE TeacherCode = 'A001'")).toDouble(),
                     1500.0);
    const QStringList pdfs = reports(p);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(p.path(QStringLiteral("Reports/") + pdfs.first()));
    EXPECT_TRUE(text.contains(QStringLiteral("Staff Salaries"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ZZ9"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("7.25"))) << text.toStdString();
}

// A failed upload prints nothing; the window stays open unless the failure closes it.
TEST(FormUploadSalarySpecified, AFailedUploadPrintsNothing) {
    TempProgram p;
    installReports(p);
    FormUploadSalarySpecified w(p.db(), &p.prompt());
    w.show();
    child<QLineEdit>(&w, "TextfilePath")->setText(p.path(QStringLiteral("missing.txt")));
    child<QPushButton>(&w, "cmdUpload")->click();
    // A missing file leaves the window open, so the user can pick another path.
    EXPECT_TRUE(p.prompt().last().startsWith(kMsgFileNotFound));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(reports(p).isEmpty());

    // The amount field holds "abc", an invalid amount. Unlike the missing file, this failure
    // closes the window, yet still prints no report.
    child<QLineEdit>(&w, "TextfilePath")->setText(p.writeFile(QStringLiteral("bad.txt"), "001            abc\n"));
    child<QPushButton>(&w, "cmdUpload")->click();
    EXPECT_TRUE(p.prompt().last().startsWith(kMsgInvalidAmount + "abc"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(reports(p).isEmpty());
}

// Even an upload without rejects prints the (empty) report.
TEST(FormUploadSalarySpecified, AnUploadWithoutRejectsStillPrints) {
    TempProgram p;
    installReports(p);
    AddUPDate& db = p.db();
    QString pdf;
    // The report is printed directly with the template's name. On success, pdf receives the
    // written file's path; on failure, the last prompt message explains why.
    EXPECT_TRUE(printInvalidReport(db, p.prompt(), QStringLiteral("Staff Salaries"), nullptr, &pdf));
    ASSERT_FALSE(pdf.isEmpty()) << p.prompt().last().toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Staff Salaries")));
}
