// Printing, hand-over and authorisation of an application, and the two windows DCView and
// DCDispatchFile, against a temporary program folder with its real database and report engine.
#include "dcapp/ViewAuthorise.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <set>
#include <vector>

#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/Progress.h"
#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"
#include "dcapp/DCDispatchFormat.h"
#include "dcapp/ViewAuthoriseWindows.h"
#include "dcapp/tests/applications.h"
#include "tests/TempProgram.h"

using namespace payments;
using namespace payments::dc;
using payments::dc::testing::fullApplication;
using payments::dc::testing::ScriptedFactors;
using payments::dc::testing::writeApplication;
using payments::testing::TempProgram;

namespace {

// Looks up a named descendant control. If it is missing, the test records a non-fatal failure and
// gets null, so a missing control is reported by name.
template <typename T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c) ADD_FAILURE() << "no control " << name;
    return c;
}

// A missing file yields "<missing>" rather than empty bytes, so it can never equal an expected
// empty content.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs pdftotext with -layout, writing the text to standard output ("-"), and waits up to 30
// seconds. If the tool cannot run, the output is empty and the page checks fail.
QString pdfText(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The trimmed lines of a PDF's text.
QStringList pdfLines(const QString& pdf) {
    QStringList lines;
    // simplified also collapses interior whitespace, so the column gaps from -layout become single
    // blanks, and lines compare against text with single spaces.
    for (const QString& l : pdfText(pdf).split(QLatin1Char('\n'))) lines << l.simplified();
    return lines;
}

// Each test gets a temporary program folder and the real report definition, which printing needs.
// A fixed clock is installed before anything reads the time and removed afterwards, so file IDs
// and the day's dispatch folder name are predictable.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        setClock(&clock_);
        const QString from = qEnvironmentVariable("PAYMENTS_DATA_DIR") + QStringLiteral("/reports/ReportDocument.rpt");
        ASSERT_TRUE(QFile::copy(from, p_.path(QStringLiteral("ReportDocument.rpt")))) << from.toStdString();
    }
    // Clearing the clock matters because clock_ is destroyed with the fixture, and later code must
    // not reach it.
    void TearDown() override { setClock(nullptr); }

    // The stored value of a field code in TBL_DC_INPUT_DATA and in the print buffer.
    QVariant input(const char* code) {
        // There is one row per field code. The code is bound as a parameter.
        return p_.db().scalar(QStringLiteral("SELECT CLIENT_NO_DATA FROM TBL_DC_INPUT_DATA WHERE CLIENT_NO = ?"),
                              {QLatin1String(code)});
    }
    QVariant buffer(const char* code) {
        // In the print buffer the field code is a column name, so it is spliced in as a quoted
        // identifier instead of bound. Only the row with AAA = 'MAN' is read.
        return p_.db().scalar(
            QStringLiteral("SELECT \"%1\" FROM DC_TEMP_DOCUMENT WHERE AAA = 'MAN'").arg(QLatin1String(code)));
    }
    // Writes the given data under infiles/ and keeps the exact bytes in bytes_, so the dispatch
    // file can later be compared with what was sent.
    QString application(const QString& name = QStringLiteral("appl01.dca"), const DCIData& data = fullApplication()) {
        const QString path = p_.path(QStringLiteral("infiles/") + name);
        bytes_ = writeApplication(path, data, name);
        return path;
    }
    QString handOverFile() const { return p_.path(QStringLiteral("FPT.txt")); }
    // The day's dispatch folder under outfiles/, named after the fixed clock's date.
    QString dispatchFolder() const { return p_.path(QStringLiteral("outfiles/06-12-2026")); }

    // Every expected file ID in these tests follows from this instant. One test advances it by a
    // second to get a different ID.
    FixedClock clock_{QDateTime(QDate(2026, 12, 6), QTime(14, 5, 30))};
    TempProgram p_;
    NullProgress none_;
    QByteArray bytes_;  // the last application file written
};

}  // namespace

// The loaded value turns "~" into "\r\n". In field 56 it also turns a leading ".`" into a line
// break, dropping the point. Printing then turns the remaining "`" in fields 54 and 56, and "+" in
// field 55, into line breaks. Field 19 prints exactly as loaded, keeping "`" and "+".
TEST(DCPrintValues, PreparedByFieldCode) {
    struct Case {
        int index;
        const char* stored;
        const char* loaded;
        const char* printed;
    };
    const Case cases[] = {
        {54, "A`B~C", "A`B\r\nC", "A\r\nB\r\nC"},
        {56, "ONE.`TWO`THREE", "ONE\r\nTWO`THREE", "ONE\r\nTWO\r\nTHREE"},
        {55, ".TO+BANK+ ONE LOT+", ".TO+BANK+ ONE LOT+", ".TO\r\nBANK\r\n ONE LOT\r\n"},
        {19, "O'BRIEN`+~", "O'BRIEN`+\r\n", "O'BRIEN`+\r\n"},
    };
    for (const Case& c : cases) {
        const QString loaded = loadedValue(c.index, QLatin1String(c.stored));
        EXPECT_EQ(loaded, QLatin1String(c.loaded)) << c.index;
        // The index is padded to three digits, so 54 becomes the code "054".
        EXPECT_EQ(printedValue(QStringLiteral("%1").arg(c.index, 3, 10, QLatin1Char('0')), loaded),
                  QLatin1String(c.printed))
            << c.index;
    }
}

// A successful view loads every field into the input table and the print buffer, writes a PDF, and
// shows no message. The field values keep their double quote and apostrophe as written. Field 8
// stays NULL in both tables rather than becoming empty text.
TEST_F(HandOverTest, ViewLoadsTheWholeDocumentOnceAndPrintsItWhole) {
    DCHandOver h(p_.db(), p_.prompt(), none_);
    ASSERT_TRUE(h.viewDocument(application()));
    EXPECT_TRUE(p_.prompt().shown().empty()) << p_.prompt().last().toStdString();

    // Every field as written, the quote kept; field 46 whole; "~" a line break.
    EXPECT_EQ(input("046").toString(),
              QStringLiteral("200 BALES RAW COTTON\r\nGRADE: MIDDLING 1-1/8\"\r\nHS CODE 5201.00"));
    EXPECT_EQ(input("019").toString(), QStringLiteral("O'BRIEN & SONS: COTTON TRADERS"));
    EXPECT_EQ(input("000").toString(), QStringLiteral("AP01"));
    EXPECT_EQ(input("087").toString(), QStringLiteral("05/12/2026 16:44:10"));
    EXPECT_TRUE(input("008").isNull());
    EXPECT_EQ(buffer("054").toString(),
              QStringLiteral("1. SIGNED COMMERCIAL INVOICE IN 3 ORIGINALS.\r\n2. PACKING LIST IN TRIPLICATE.\r\n\r\n"
                             "INSURANCE CERTIFICATE FOR 110 PCT OF THE INVOICE VALUE"));
    EXPECT_TRUE(buffer("055").toString().startsWith(
        QStringLiteral(".DRAFTS ANDALL DOCUMENTS MUST BE FORWARDED TO KELVARA BANK LIMITED\r\nTRADE SERVICES")));
    EXPECT_EQ(buffer("056").toString(), QStringLiteral("ALL CHARGES OUTSIDE ALDMOUTH FOR BENEFICIARY\r\nTHIRD PARTY "
                                                       "DOCUMENTS ACCEPTABLE\r\nDOCUMENTS IN ENGLISH"));
    EXPECT_EQ(buffer("019"), input("019"));
    EXPECT_TRUE(buffer("008").isNull());

    // The printed page: the three lines of field 46 each on a line of its own, the name as written,
    // the two parts of field 54 apart.
    ASSERT_TRUE(QFileInfo(h.printed()).isFile()) << h.printed().toStdString();
    const QStringList lines = pdfLines(h.printed());
    // Returns the first page line containing the text, or an empty string when none does.
    auto lineWith = [&](const QString& text) {
        for (const QString& l : lines)
            if (l.contains(text)) return l;
        return QString();
    };
    // Field 46's first line must end its printed line, so its second line is not joined onto it.
    EXPECT_TRUE(lineWith(QStringLiteral("200 BALES RAW COTTON")).endsWith(QStringLiteral("200 BALES RAW COTTON")));
    EXPECT_TRUE(lines.contains(QStringLiteral("GRADE: MIDDLING 1-1/8\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("HS CODE 5201.00")));
    EXPECT_FALSE(lineWith(QStringLiteral("O'BRIEN & SONS: COTTON TRADERS")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("INSURANCE CERTIFICATE FOR 110 PCT OF THE INVOICE VALUE")));
    EXPECT_FALSE(lineWith(QStringLiteral("25,000.00")).isEmpty());
}

// The first view fills the tables so that the clearing can be seen. A file with only a header
// leaves all 88 input rows in place with NULL data, and exactly one buffer row. Loading clears
// values; it does not delete rows.
TEST_F(HandOverTest, AHeaderOnlyDocumentClearsBothTablesAndLoadsNothing) {
    DCHandOver h(p_.db(), p_.prompt(), none_);
    ASSERT_TRUE(h.viewDocument(application()));
    ASSERT_FALSE(input("019").isNull());

    const QString empty = p_.writeFile(QStringLiteral("infiles/empty.dca"), "051220261645Xempty.dca|");
    ASSERT_TRUE(h.viewDocument(empty));
    EXPECT_EQ(p_.db()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM TBL_DC_INPUT_DATA WHERE CLIENT_NO_DATA IS NOT NULL"))
                  .toInt(),
              0);
    EXPECT_EQ(p_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM TBL_DC_INPUT_DATA")).toInt(), 88);
    EXPECT_EQ(p_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM DC_TEMP_DOCUMENT")).toInt(), 1);
    EXPECT_TRUE(buffer("019").isNull());
}

// A missing file, a missing folder and an empty path all give kFileNotFound. A file that is not an
// application is named by its native path. Each shows exactly one critical message and leaves
// field 19 from the earlier load untouched.
TEST_F(HandOverTest, AFileThatCannotBePrintedIsRefusedAndTheTablesKeepTheLastPrint) {
    DCHandOver h(p_.db(), p_.prompt(), none_);
    ASSERT_TRUE(h.viewDocument(application()));
    const QString notApplication =
        p_.writeFile(QStringLiteral("infiles/letter.dca"), "Dear Sirs,\r\nPlease open a credit.\r\n");
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {p_.path(QStringLiteral("infiles/gone.dca")), kFileNotFound},
        {p_.path(QStringLiteral("nofolder/appl01.dca")), kFileNotFound},
        {QString(), kFileNotFound},
        {notApplication, QDir::toNativeSeparators(notApplication) +
                             QStringLiteral(" is not a documentary credit application file; nothing was loaded.")},
    };
    for (const Case& c : cases) {
        // The prompt is cleared so that shown() counts only this case's messages.
        p_.prompt().clear();
        EXPECT_FALSE(h.viewDocument(c.path)) << c.path.toStdString();
        ASSERT_EQ(p_.prompt().shown().size(), 1u) << c.path.toStdString();
        EXPECT_EQ(p_.prompt().last(), c.message);
        EXPECT_EQ(p_.prompt().shown().back().icon, Icon::Critical);
        EXPECT_EQ(input("019").toString(), QStringLiteral("O'BRIEN & SONS: COTTON TRADERS"));
    }
}

// Each transfer replaces FPT.txt with the path as UTF-8 plus "\r\n", so only the second path
// remains. The file must not be readable by group or others.
TEST_F(HandOverTest, TransferringTwiceLeavesOnlyTheSecondWaiting) {
    DCHandOver h(p_.db(), p_.prompt(), none_);
    EXPECT_FALSE(waitingApplication(p_.folder()));
    const QString first = application(QStringLiteral("first.dca"));
    const QString second = application(QStringLiteral("second.dca"));
    ASSERT_TRUE(h.transfer(first));
    ASSERT_TRUE(h.transfer(second));
    EXPECT_EQ(p_.prompt().texts(), QStringList({kReadyForAuthorization, kReadyForAuthorization}));
    EXPECT_EQ(p_.prompt().shown().back().icon, Icon::Information);
    EXPECT_EQ(readBytes(handOverFile()), second.toUtf8() + "\r\n");
    EXPECT_EQ(waitingApplication(p_.folder()), second);
    EXPECT_FALSE(QFileInfo(handOverFile()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));

    // A file that is not an application is not handed over; the waiting one stays.
    p_.prompt().clear();
    // A refused transfer leaves FPT.txt naming the second application.
    EXPECT_FALSE(h.transfer(p_.writeFile(QStringLiteral("infiles/x.dca"), "no bars here")));
    EXPECT_EQ(p_.prompt().shown().back().icon, Icon::Critical);
    EXPECT_EQ(waitingApplication(p_.folder()), second);

    // The last line of a hand-over file counts, whatever its line ends.
    p_.writeFile(QStringLiteral("FPT.txt"), "/old/one.dca\r\n/new/two.dca");
    EXPECT_EQ(waitingApplication(p_.folder()), QStringLiteral("/new/two.dca"));
    p_.writeFile(QStringLiteral("FPT.txt"), "");
    EXPECT_FALSE(waitingApplication(p_.folder()));
}

// Authorising writes the dispatch file into the day's folder, named by the file ID, reports the
// ID, and deletes FPT.txt. It leaves only that one file, including hidden entries.
TEST_F(HandOverTest, AuthoriseWritesTheDispatchFileWithTheClocksIdAndEndsTheWait) {
    const QString path = application();
    DCHandOver h(p_.db(), p_.prompt(), none_);
    ASSERT_TRUE(h.transfer(path));
    p_.prompt().clear();
    ScriptedFactors factors;
    h.setFactorSource(&factors);
    const std::optional<QString> written = h.authorise(path);
    ASSERT_TRUE(written) << p_.prompt().last().toStdString();

    EXPECT_EQ(*written, dispatchFolder() + QStringLiteral("/0514364256.txt"));
    EXPECT_EQ(h.fileId(), QStringLiteral("0514364256"));
    EXPECT_EQ(p_.prompt().texts(), QStringList{QStringLiteral("Successfully Authorized - Text file ID..0514364256")});
    EXPECT_EQ(p_.prompt().shown().back().icon, Icon::Information);
    EXPECT_FALSE(QFileInfo::exists(handOverFile()));
    EXPECT_EQ(QDir(dispatchFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("0514364256.txt")});

    ScriptedFactors same;
    // The document as sent is the application's bytes, read as Latin-1, with each "~" expanded to
    // "\r\n".
    const QString sent = QString::fromLatin1(bytes_).replace(QLatin1Char('~'), QLatin1String("\r\n"));
    const QByteArray content = readBytes(*written);
    // A fresh ScriptedFactors repeats the same factor sequence. Scrambling the ID first and the
    // document second reproduces the writer's bytes, so the file is exactly these two lines.
    const QByteArray idLine = ScrambleText(QStringLiteral("0514364256"), same).toLatin1();
    const QByteArray documentLine = ScrambleText(sent, same).toLatin1();
    EXPECT_EQ(content, idLine + "\r\n" + documentLine + "\r\n");
    EXPECT_EQ(content.count("\r\n"), 2);
    // The written file must also parse back through readDCDispatch for that ID, giving the
    // beneficiary name as sent.
    const DCDispatchRead read = readDCDispatch(content, QStringLiteral("0514364256"));
    EXPECT_EQ(read.failed(), nullptr);
    ASSERT_EQ(read.documents.size(), 1);
    EXPECT_EQ(read.documents[0].parsed.data[Field::BeneficiaryName], QStringLiteral("O'BRIEN & SONS: COTTON TRADERS"));

    const QFileDevice::Permissions perms = QFileInfo(*written).permissions();
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // The day's folder must be neither readable nor traversable by others.
    EXPECT_FALSE(QFileInfo(dispatchFolder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther));
    EXPECT_EQ(input("019").toString(), QStringLiteral("O'BRIEN & SONS: COTTON TRADERS"));  // loaded as sent

    // Nothing is waiting any more.
    p_.prompt().clear();
    // FPT.txt is gone, so a second authorisation finds nothing waiting and says so.
    EXPECT_FALSE(h.authorise(path));
    EXPECT_EQ(p_.prompt().texts(), QStringList{kNoApplication});
}

// Each case makes authorisation fail in a different way. Every one must show exactly one critical
// message, leave no target and no temporary file, and leave FPT.txt naming the expected
// application.
TEST_F(HandOverTest, AFailedAuthorisationLeavesNoDispatchFileAndTheApplicationWaiting) {
    const QString path = application();
    const QString other = application(QStringLiteral("other.dca"));
    const QString target = dispatchFolder() + QStringLiteral("/0514364256.txt");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        long long factorLimit;
        const char* message;  // a part of the message shown
        QString waiting;      // FPT.txt afterwards
    };
    // Only the first case's factor limit of 40 is meant to run out during writing, as its message
    // shows. The other cases fail before any writing.
    const std::vector<Case> cases = {
        {"the writer fails half-way", [] {}, 40, "cannot be written: no more scrambling factors", path},
        {"the day's folder is blocked by a file",
         [&] { p_.writeFile(QStringLiteral("outfiles/06-12-2026"), "in the way"); }, -1, "cannot be created", path},
        {"another application was transferred since the window opened",
         [&] { p_.writeFile(QStringLiteral("FPT.txt"), other.toUtf8() + "\r\n"); }, -1, "Another DC application",
         other},
        {"the application file has gone", [&] { QFile::remove(path); }, -1, "File not found", path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the application and removes both a dispatch directory and a blocking
        // file of that name, so every case starts from the same state whatever the previous one
        // left.
        application();
        QDir(dispatchFolder()).removeRecursively();
        QFile::remove(dispatchFolder());
        DCHandOver h(p_.db(), p_.prompt(), none_);
        ASSERT_TRUE(h.transfer(path));
        c.prepare();
        p_.prompt().clear();
        ScriptedFactors factors({10, 28, 17}, c.factorLimit);
        h.setFactorSource(&factors);
        EXPECT_FALSE(h.authorise(path));
        ASSERT_EQ(p_.prompt().shown().size(), 1u);
        EXPECT_TRUE(p_.prompt().last().contains(QLatin1String(c.message))) << p_.prompt().last().toStdString();
        EXPECT_EQ(p_.prompt().shown().back().icon, Icon::Critical);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(QDir(dispatchFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());  // no temporary left
        EXPECT_EQ(waitingApplication(p_.folder()), c.waiting);
    }
}

// The ID comes from the clock, so a second authorisation in the same second would target the same
// file. It is refused with "already exists", the earlier bytes stay unchanged, and the application
// stays waiting.
TEST_F(HandOverTest, AnAuthorisationInTheSameSecondNeverOverwritesTheEarlierFile) {
    const QString path = application();
    DCHandOver h(p_.db(), p_.prompt(), none_);
    ASSERT_TRUE(h.transfer(path));
    ASSERT_TRUE(h.authorise(path));
    const QString target = dispatchFolder() + QStringLiteral("/0514364256.txt");
    const QByteArray earlier = readBytes(target);

    ASSERT_TRUE(h.transfer(application(QStringLiteral("second.dca"))));
    p_.prompt().clear();
    EXPECT_FALSE(h.authorise(p_.path(QStringLiteral("infiles/second.dca"))));
    EXPECT_TRUE(p_.prompt().last().contains(QLatin1String("already exists"))) << p_.prompt().last().toStdString();
    EXPECT_EQ(readBytes(target), earlier);
    EXPECT_TRUE(waitingApplication(p_.folder()));

    // A second later the ID differs and the second application goes.
    clock_.set(QDateTime(QDate(2026, 12, 6), QTime(14, 5, 31)));
    // Authorise returns the path it wrote. One second later the ID differs and the second
    // application goes through.
    EXPECT_EQ(h.authorise(p_.path(QStringLiteral("infiles/second.dca"))),
              dispatchFolder() + QStringLiteral("/0514374357.txt"));
}

// ---------------------------------------------------------------------------------------------

namespace {

// Every box has its caption as buddy; no two mnemonics of the window or of the window and the main
// menu's own letters (File, Payee, Upload, Download, Reports, Control Panels, About) are the same.
void checkMnemonics(QWidget& w) {
    // A multiset, preloaded with the main menu's letters in lower case, counts each mnemonic that
    // is added. A mnemonic is the character after the first "&", lowered. Labels count only when
    // they have a buddy.
    std::multiset<QChar> letters = {QLatin1Char('f'), QLatin1Char('p'), QLatin1Char('u'), QLatin1Char('d'),
                                    QLatin1Char('r'), QLatin1Char('c'), QLatin1Char('a')};
    auto mnemonic = [&](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) letters.insert(text.at(at + 1).toLower());
    };
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->buddy()) mnemonic(l->text());
    for (QPushButton* b : w.findChildren<QPushButton*>()) mnemonic(b->text());
    for (const QChar c : letters)
        EXPECT_EQ(letters.count(c), 1u) << w.objectName().toStdString() << " " << QString(c).toStdString();
}

}  // namespace

// View is enabled only while the path box holds text. Transfer is enabled only after the current
// path has printed, and editing the path disables it again. Browsing takes the prompt's scripted
// choice and records the dialog's folder and filter.
TEST_F(HandOverTest, DCViewEnablesItsButtonsAsThePathAndThePrintAllow) {
    DCView w(p_.db(), &p_.prompt());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("View/Print/Transfer"));
    checkMnemonics(w);
    auto* path = child<QLineEdit>(w, "TextfilePath");
    auto* view = child<QPushButton>(w, "cmdView");
    auto* transfer = child<QPushButton>(w, "CommandDownLoad");
    ASSERT_TRUE(path && view && transfer);
    EXPECT_EQ(view->text(), QStringLiteral("&View/Print"));
    EXPECT_EQ(transfer->text(), QStringLiteral("&Transfer>>"));
    EXPECT_EQ(child<QPushButton>(w, "cmdExit")->text(), QStringLiteral("&Exit"));
    bool hasCaption = false;
    for (QLabel* l : w.findChildren<QLabel*>())
        hasCaption |= l->buddy() == path && l->text().remove(QLatin1Char('&')) == QLatin1String("File Path");
    EXPECT_TRUE(hasCaption);
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(transfer->isEnabled());
    EXPECT_TRUE(child<QProgressBar>(w, "ProgressBar1")->isHidden());

    // Browse: the open dialog in infiles/ with the system's filter.
    const QString file = application();
    // Queues the answer that the next open dialog returns.
    p_.prompt().choose(file);
    child<QPushButton>(w, "txtSelectTextFile")->click();
    EXPECT_EQ(path->text(), QDir::toNativeSeparators(file));
    EXPECT_TRUE(p_.prompt().dialogs.back().contains(p_.path(QStringLiteral("infiles"))));
    EXPECT_TRUE(p_.prompt().dialogs.back().endsWith(QStringLiteral("All Files (*.dca)|*.dca|Text Files")));
    EXPECT_TRUE(view->isEnabled());
    EXPECT_FALSE(transfer->isEnabled());

    view->click();
    EXPECT_TRUE(p_.prompt().shown().empty()) << p_.prompt().last().toStdString();
    EXPECT_TRUE(QFileInfo(w.printed()).isFile());
    EXPECT_TRUE(transfer->isEnabled());
    EXPECT_TRUE(child<QProgressBar>(w, "ProgressBar1")->isHidden());

    // Another path must be printed before it can be handed over; an empty one disables both.
    path->setText(QStringLiteral("second.dca"));
    EXPECT_TRUE(view->isEnabled());
    EXPECT_FALSE(transfer->isEnabled());
    path->clear();
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(transfer->isEnabled());

    // A bare name is an application file in infiles/.
    path->setText(QStringLiteral("appl01.dca"));
    view->click();
    ASSERT_TRUE(transfer->isEnabled());
    transfer->click();
    EXPECT_EQ(p_.prompt().texts(), QStringList{kReadyForAuthorization});
    EXPECT_EQ(waitingApplication(p_.folder()), file);

    // A missing file: "File not found", the window stays as it was.
    path->setText(QStringLiteral("gone.dca"));
    p_.prompt().clear();
    view->click();
    EXPECT_EQ(p_.prompt().texts(), QStringList{kFileNotFound});
    EXPECT_FALSE(transfer->isEnabled());
    EXPECT_TRUE(view->isEnabled());
}

// With no FPT.txt, the constructor itself reports kNoApplication as information and leaves only
// Exit enabled.
TEST_F(HandOverTest, DCDispatchFileWithNothingWaitingLeavesOnlyExit) {
    DCDispatchFile w(p_.db(), &p_.prompt());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Authorization"));
    EXPECT_EQ(p_.prompt().texts(), QStringList{kNoApplication});
    EXPECT_EQ(p_.prompt().shown().back().icon, Icon::Information);
    EXPECT_FALSE(child<QPushButton>(w, "cmdView")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "CommandDownLoad")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "cmdExit")->isEnabled());
    EXPECT_TRUE(w.path().isEmpty());
}

// The waiting path is read at construction and shown in native form, and the label's accessible
// name ends with it. Authorise is enabled only after a view. Success reports kAuthorized with the
// ID and hides the window, which is why it is shown first.
TEST_F(HandOverTest, DCDispatchFileViewsThenAuthorisesAndCloses) {
    const QString file = application();
    p_.writeFile(QStringLiteral("FPT.txt"), file.toUtf8() + "\r\n");
    DCDispatchFile w(p_.db(), &p_.prompt());
    w.show();
    EXPECT_TRUE(p_.prompt().shown().empty());
    EXPECT_EQ(w.path(), file);
    auto* label = child<QLabel>(w, "lblPath");
    EXPECT_EQ(label->text(), QDir::toNativeSeparators(file));
    EXPECT_TRUE(label->accessibleName().endsWith(QDir::toNativeSeparators(file)));
    auto* view = child<QPushButton>(w, "cmdView");
    auto* authorise = child<QPushButton>(w, "CommandDownLoad");
    EXPECT_EQ(view->text(), QStringLiteral("&View"));
    EXPECT_EQ(authorise->text(), QStringLiteral("&Authorize"));
    EXPECT_FALSE(authorise->isEnabled());

    view->click();
    EXPECT_TRUE(QFileInfo(w.printed()).isFile());
    ASSERT_TRUE(authorise->isEnabled());
    ScriptedFactors factors;
    w.setFactorSource(&factors);
    authorise->click();
    EXPECT_EQ(p_.prompt().texts(), QStringList{kAuthorized + QStringLiteral("0514364256")});
    EXPECT_TRUE(QFileInfo::exists(dispatchFolder() + QStringLiteral("/0514364256.txt")));
    EXPECT_FALSE(w.isVisible());
}

// FPT.txt here has no line end and names a missing file. The view fails with kFileNotFound,
// Authorise stays disabled, and the window remains open.
TEST_F(HandOverTest, DCDispatchFileStaysOpenWhenItsApplicationHasGone) {
    p_.writeFile(QStringLiteral("FPT.txt"), p_.path(QStringLiteral("infiles/gone.dca")).toUtf8());
    DCDispatchFile w(p_.db(), &p_.prompt());
    w.show();
    child<QPushButton>(w, "cmdView")->click();
    EXPECT_EQ(p_.prompt().texts(), QStringList{kFileNotFound});
    EXPECT_EQ(p_.prompt().shown().back().icon, Icon::Critical);
    EXPECT_FALSE(child<QPushButton>(w, "CommandDownLoad")->isEnabled());
    EXPECT_TRUE(w.isVisible());
}

// The window factory needs the registered creators and runState's database. FPT.txt names an
// application so that DCDispatchFile has something waiting. RunState is reset afterwards so no
// later test keeps a pointer to this fixture's database.
TEST_F(HandOverTest, TheMenuEntriesOpenTheirWindowsByName) {
    registerDCViewWindows();
    runState().DBObject = &p_.db();
    p_.writeFile(QStringLiteral("FPT.txt"), application().toUtf8());
    for (const char* name : {"DCView", "DCDispatchFile"}) {
        std::unique_ptr<QWidget> w(createWindow(QLatin1String(name), nullptr));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), QLatin1String(name));
    }
    runState() = RunState{};
}
