// The payee list of a template, printed through the report engine to a PDF and read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include "core/AddUPDate.h"
#include "payees/PrintTeachers.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {
// Extracts the PDF's text with the external pdftotext tool, keeping the layout and writing to
// standard output. A run longer than 30 seconds records a failure and returns whatever was read.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) ADD_FAILURE() << "pdftotext did not finish";
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintTeachersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the report definition from the folder named by PAYMENTS_DATA_DIR into the
        // temporary program. The test stops if the copy fails, for instance when the variable is
        // unset.
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("PAYMENTS_DATA_DIR") + QStringLiteral("/reports/PayeeNames.rpt"),
                                p.path(QStringLiteral("PayeeNames.rpt"))));
    }
    TempProgram p;
    AddUPDate& db = p.db();
};
}  // namespace

TEST_F(PrintTeachersTest, PrintsThePayeesOfTheChosenTemplate) {
    FormPrintTeachers w(db, &p.prompt());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Print Templates Data"));
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("cmbPerticular"));
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Casual Wages")));
    w.findChild<QPushButton*>(QStringLiteral("CommandPrint"))->click();
    // An empty output path means no PDF was written; the last prompt gives the reason.
    ASSERT_FALSE(w.lastOutput().isEmpty()) << p.prompt().last().toStdString();
    const QString text = pdfText(w.lastOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Casual Wages")));
    EXPECT_TRUE(text.contains(QStringLiteral("Piet Rasmund")));
    EXPECT_TRUE(text.contains(QStringLiteral("Leona Marsh")));
    EXPECT_TRUE(text.contains(QStringLiteral("000560200987")));
    // Only Casual Wages' payees appear; a payee of another template must not.
    EXPECT_FALSE(text.contains(QStringLiteral("Nadia Ferrant")));
}

TEST_F(PrintTeachersTest, ATemplateWithoutPayeesStillPrints) {
    // The doubled quote stores a single apostrophe in SQL. Template E has no payees, so the report
    // must still print its title and a line saying there are none.
    db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('E', 'Nobody''s list')"));
    const auto out = printPayeeList(db, p.prompt(), QStringLiteral("E"), QStringLiteral("Nobody's list"));
    ASSERT_TRUE(out && !out->isEmpty()) << p.prompt().last().toStdString();
    const QString text = pdfText(*out);
    EXPECT_TRUE(text.contains(QStringLiteral("Nobody's list")));
    EXPECT_TRUE(text.contains(QStringLiteral("No payees are registered under this template.")));
}
