// The road of a documentary credit application from its file to the bank, through the real
// classes: an application file written by the record's writer, printed and transferred in DCView,
// printed again and authorised in DCDispatchFile at a fixed time, and the DC dispatch file read
// back by the dc-dispatch-reader program, which gives back the document and exits 0.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "dcapp/ViewAuthorise.h"
#include "dcapp/ViewAuthoriseWindows.h"
#include "dcapp/tests/applications.h"
#include "tests/TempProgram.h"

using namespace payments;
using namespace payments::dc;
using payments::testing::TempProgram;
namespace apps = payments::dc::testing;

namespace {

struct ReaderRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

ReaderRun reader(const QStringList& args) {
    const QString program = qEnvironmentVariable("PAYMENTS_PROGRAM_DIR") + QStringLiteral("/dc-dispatch-reader");
    QProcess p;
    p.start(program, args);
    ReaderRun r;
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
}

}  // namespace

TEST(DCRoad, FromTheApplicationFileToTheBankAndBack) {
    TempProgram p;
    const QString report = qEnvironmentVariable("PAYMENTS_DATA_DIR") + QStringLiteral("/reports/ReportDocument.rpt");
    ASSERT_TRUE(QFile::copy(report, p.path(QStringLiteral("ReportDocument.rpt"))));
    FixedClock clock(QDateTime(QDate(2026, 12, 6), QTime(14, 5, 30)));
    setClock(&clock);

    // The full application (documents with "~") and one whose documents have no second part.
    DCIData plain = apps::fullApplication();
    plain[Field::DocumentsRequired] = QStringLiteral("1. SIGNED COMMERCIAL INVOICE IN 3 ORIGINALS.`");
    const struct {
        const char* name;
        DCIData data;
        QTime at;
        const char* id;
    } applications[] = {
        {"appl01.dca", apps::fullApplication(), QTime(14, 5, 30), "0514364256"},
        {"appl02.dca", plain, QTime(14, 7, 2), "0714081428"},
    };
    for (const auto& a : applications) {
        SCOPED_TRACE(a.name);
        clock.set(QDateTime(QDate(2026, 12, 6), a.at));
        const QString path = p.path(QStringLiteral("infiles/") + QLatin1String(a.name));
        const QByteArray file = apps::writeApplication(path, a.data, QLatin1String(a.name));
        p.prompt().clear();

        // The preparer: browse, print, transfer.
        {
            DCView view(p.db(), &p.prompt());
            view.show();
            p.prompt().choose(path);
            click(view, "txtSelectTextFile");
            click(view, "cmdView");
            ASSERT_TRUE(QFileInfo(view.printed()).isFile()) << p.prompt().last().toStdString();
            click(view, "CommandDownLoad");
            EXPECT_EQ(p.prompt().texts(), QStringList{kReadyForAuthorization});
        }

        // The authoriser: the waiting application, printed again, authorised.
        p.prompt().clear();
        QString written;
        {
            DCDispatchFile auth(p.db(), &p.prompt());
            auth.show();
            EXPECT_EQ(auth.path(), path);
            click(auth, "cmdView");
            ASSERT_TRUE(QFileInfo(auth.printed()).isFile());
            written = auth.authorise();
            EXPECT_FALSE(auth.isVisible());
        }
        EXPECT_EQ(p.prompt().texts(), QStringList{kAuthorized + QLatin1String(a.id)});
        EXPECT_EQ(written, p.path(QStringLiteral("outfiles/06-12-2026/%1.txt").arg(QLatin1String(a.id))));
        EXPECT_FALSE(QFileInfo::exists(p.path(QStringLiteral("FPT.txt"))));

        // The bank's side: two lines, every check passes, the document comes back exactly.
        QFile sent(written);
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        EXPECT_EQ(sent.readAll().count("\r\n"), 2);
        const ReaderRun shown = reader({written});
        EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        const QString listing = QString::fromLocal8Bit(shown.out);
        EXPECT_TRUE(listing.contains(QLatin1String("  019  O'BRIEN & SONS: COTTON TRADERS\n")))
            << listing.toStdString();
        EXPECT_TRUE(
            listing.contains(QLatin1String("  046  200 BALES RAW COTTON\n       GRADE: MIDDLING 1-1/8\"\n"
                                           "       HS CODE 5201.00\n")))
            << listing.toStdString();
        EXPECT_TRUE(listing.contains(QLatin1String("All checks passed.")));

        const ReaderRun text = reader({QStringLiteral("--text"), written});
        EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
        QByteArray expected = file;
        expected.replace('~', "\r\n");  // the bank gets the documents' two parts on two lines
        EXPECT_EQ(text.out, expected);
        if (!a.data[Field::DocumentsRequired].contains(QLatin1Char('~'))) {
            EXPECT_EQ(text.out, file);
        }
    }

    // A renamed file fails the ID check; a wrong call or a missing file is a usage error.
    const QString renamed = p.path(QStringLiteral("outfiles/06-12-2026/0514364257.txt"));
    ASSERT_TRUE(QFile::copy(p.path(QStringLiteral("outfiles/06-12-2026/0514364256.txt")), renamed));
    const ReaderRun wrong = reader({renamed});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.startsWith(QLatin1String("dc-dispatch-reader: check failed: id:")))
        << wrong.err.toStdString();
    EXPECT_EQ(reader({}).exitCode, 2);
    EXPECT_EQ(reader({p.path(QStringLiteral("outfiles/none.txt"))}).exitCode, 2);
    setClock(nullptr);
}
