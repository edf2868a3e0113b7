// The slip upload and dispatch windows driven by object name on the offscreen platform, and the
// dispatch summary printed by the report engine.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "batch/BatchTable.h"
#include "batch/DispatchFormat.h"
#include "batch/DispatchWindow.h"
#include "batch/SlipUploadWindow.h"
#include "core/AddUPDate.h"
#include "core/xls/Workbook.h"
#include "core/Clock.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {

// Finds a descendant by object name; a missing one records a non-fatal failure and gives null, so
// callers gather the pointers and assert them together before use.
template <typename T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c) ADD_FAILURE() << "no control " << name;
    return c;
}

// The label whose buddy is the box.
QLabel* captionOf(QWidget& w, QWidget* box) {
    // Returns the first label whose buddy is the box, or null when none points at it, which the
    // caption check below counts as a failure.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->buddy() == box) return l;
    return nullptr;
}

// Builds one slip line: the account left-justified to 12 characters, "C", the amount
// right-justified to 13, then a fixed tail ending in the particulars padded to 20 and CRLF. For
// example, "654320" becomes seven spaces and then the six digits.
QByteArray slipLine(const char* account, const char* amount) {
    return QString(QLatin1String(account)).leftJustified(12).toLatin1() + "C" +
           QString(QLatin1String(amount)).rightJustified(13).toLatin1() + "7913029Staff Salaries      \r\n";
}

// One authorised slip payment of 1,500.00 in the batch.
void addSlipPayment(AddUPDate& db) {
    // The row is written only when the transaction commits at the end; amount is in cents, so
    // 150000 is the 1,500.00 above.
    Transaction tx(db);
    BatchWriter writer(db);
    BatchRow r;
    r.Type = kBatchSlip;
    r.AccountNumber2 = QStringLiteral("102900001234");
    r.amount = 150000;
    r.BankCode = kHomeBankCode;
    r.BranchCode = QStringLiteral("029");
    r.BankTransPerticular = QStringLiteral("Staff Salaries");
    r.Authorised = true;
    writer.add(r);
    tx.commit();
}

}  // namespace

TEST(FormSlipTextFile, OpensWithTextSourceAndDecimalPlacesAndUploads) {
    TempProgram p;
    FormSlipTextFile w(p.db(), &p.prompt());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Upload Transaction"));
    auto* optionWith = child<QRadioButton>(w, "OptionWith");
    auto* optionText = child<QRadioButton>(w, "OptionText");
    auto* optionExcel = child<QRadioButton>(w, "OptionExcel");
    auto* path = child<QLineEdit>(w, "TextfilePath");
    auto* workbook = child<QLineEdit>(w, "txtFilePath");
    auto* perticular = child<QComboBox>(w, "cmbPerticular");
    ASSERT_TRUE(optionWith && optionText && optionExcel && path && workbook && perticular);
    // The defaults: with decimal places, the text source chosen, so only the text path box is
    // enabled and the workbook box is not.
    EXPECT_TRUE(optionWith->isChecked());
    EXPECT_FALSE(child<QRadioButton>(w, "OptionWithout")->isChecked());
    EXPECT_TRUE(optionText->isChecked());
    EXPECT_TRUE(path->isEnabled());
    EXPECT_FALSE(workbook->isEnabled());
    EXPECT_EQ(perticular->currentText(), QStringLiteral("Staff Salaries"));
    EXPECT_EQ(perticular->count(), 2);
    // Every input box must have a caption label that names it as its buddy.
    for (const char* box : {"TextfilePath", "txtFilePath", "txtSheetIndex", "txtRow", "cmbPerticular"})
        EXPECT_NE(captionOf(w, w.findChild<QWidget*>(QLatin1String(box))), nullptr) << box;

    // Choosing the Excel source swaps which path box is enabled.
    optionExcel->setChecked(true);
    EXPECT_TRUE(workbook->isEnabled());
    EXPECT_FALSE(path->isEnabled());
    // The scripted prompt is given the path that the next file dialog returns; the click then
    // copies it into the workbook box, and the recorded dialog must end with the workbook filter.
    p.prompt().choose(p.path(QStringLiteral("book.xls")));
    child<QPushButton>(w, "cmdSelectFile")->click();
    EXPECT_EQ(workbook->text(), p.path(QStringLiteral("book.xls")));
    EXPECT_TRUE(p.prompt().dialogs.back().endsWith(QLatin1Char('|') + kWorkbookFileFilter));

    optionText->setChecked(true);
    const QString file = p.writeFile(QStringLiteral("infiles/slip.txt"), slipLine("102900001234", "654320"));
    p.prompt().choose(file);
    child<QPushButton>(w, "txtSelectTextFile")->click();
    EXPECT_EQ(path->text(), file);
    EXPECT_TRUE(p.prompt().dialogs.back().endsWith(QStringLiteral("|All Files (*.txt)|*.txt|Text Files")));

    // The upload runs without decimal places, and the row must keep 654320 as read, with type "A";
    // on failure the prompt's last message is printed.
    child<QRadioButton>(w, "OptionWithout")->setChecked(true);
    child<QPushButton>(w, "cmdUpload")->click();
    const auto rows = readBatch(p.db());
    ASSERT_EQ(rows.size(), 1u) << p.prompt().last().toStdString();
    EXPECT_EQ(rows[0].amount, 654320);
    EXPECT_EQ(rows[0].Type, QStringLiteral("A"));
}

TEST(FormDownLoad, ListsTheOriginatingAccountsAndWritesTheFile) {
    TempProgram p;
    QTemporaryDir home;
    // The fixed clock makes the written file and its code repeatable; setClock(nullptr) after the
    // click puts the real clock back for later tests.
    FixedClock fixed(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)));
    setClock(&fixed);
    addSlipPayment(p.db());
    FormDownLoad w(p.db(), &p.prompt());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Download File"));
    auto* accounts = child<QComboBox>(w, "cmbOrgAcc");
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->currentText(), QStringLiteral("102900099999"));
    auto* label = child<QLabel>(w, "lblOrgAcc");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), accounts);
    EXPECT_EQ(child<QCheckBox>(w, "CheckSlipFormat")->text(), QStringLiteral("&Slip formated text file"));

    child<QCheckBox>(w, "CheckSlipFormat")->setChecked(true);
    child<QCheckBox>(w, "CheckSpecial")->setChecked(true);
    // Selection gives three letters, and with both boxes ticked they join to "ACC".
    EXPECT_EQ(w.Selection()[0] + w.Selection()[1] + w.Selection()[2], QStringLiteral("ACC"));
    // The copy folder is the temporary home, where the copy is looked for below.
    w.setCopyFolder(home.path());
    QStringList printed;
    // The printer is replaced by a lambda that keeps the parameters and returns an empty string,
    // so no report engine runs; params 1 and 3 carry the type flags.
    w.setPrinter([&](const QString&, const QStringList& params) {
        printed = params;
        return QString();
    });
    child<QPushButton>(w, "CommandDownLoad")->click();
    setClock(nullptr);

    QFile file(p.path(QStringLiteral("Down/Demo.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << p.prompt().last().toStdString();
    // The reader deciphers every block with the file code and runs its checks, so ok() means the
    // whole file passed.
    EXPECT_TRUE(dispatch::readDispatch(file.readAll(), QStringLiteral("3009291841")).ok());
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/Demo.txt")));
    ASSERT_EQ(printed.size(), 7);
    EXPECT_EQ(printed[1], QStringLiteral("TypeA;A;true"));
    EXPECT_EQ(printed[3], QStringLiteral("TypeC;C;true"));
}

// The report engine prints the summary as a PDF (no screen here) that carries the file code.
TEST(DispatchSummary, ThePdfCarriesTheFileCodeAndTheTotals) {
    TempProgram p;
    QTemporaryDir home;
    // The report definition is taken from the folder named by PAYMENTS_DATA_DIR, and no printer is
    // replaced, so the report engine prints for real.
    QFile::copy(qEnvironmentVariable("PAYMENTS_DATA_DIR") + QStringLiteral("/reports/SlaryDownRepo.rpt"),
                p.path(QStringLiteral("SlaryDownRepo.rpt")));
    FixedClock fixed(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)));
    setClock(&fixed);
    addSlipPayment(p.db());
    FormDownLoad w(p.db(), &p.prompt());
    child<QCheckBox>(w, "CheckSlipFormat")->setChecked(true);
    w.setCopyFolder(home.path());
    // Salary is called directly so the outcome, with the summary's PDF path, can be inspected; no
    // message may have been shown.
    const DispatchOutcome out = w.Salary();
    setClock(nullptr);
    ASSERT_TRUE(out.written) << p.prompt().last().toStdString();
    ASSERT_FALSE(out.summary.isEmpty()) << p.prompt().last().toStdString();
    EXPECT_TRUE(p.prompt().shown().empty()) << p.prompt().last().toStdString();

    QProcess pdftotext;
    // pdftotext must be on the PATH; "-layout" keeps columns together, "-" sends the text to
    // standard output, and the wait is at most 30 seconds.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out.summary, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QLatin1String("3009291841"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("102900099999"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("750.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Demo Traders"))) << text.toStdString();
}
