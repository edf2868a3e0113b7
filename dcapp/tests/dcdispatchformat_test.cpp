// The DC dispatch file: file ID, folder, content, and reading it back with its checks.
#include "dcapp/DCDispatchFormat.h"

#include <gtest/gtest.h>

#include "dcapp/tests/applications.h"

using namespace payments;
using namespace payments::dc;
using payments::dc::testing::ScriptedFactors;

namespace {

QString documentOf(const DCIData& data) {
    return documentText(data, payments::dc::testing::kSavedAt, true, QStringLiteral("appl01.dca"));
}

}  // namespace

TEST(DCDispatchFormat, FileIdAndFolderFromTheClock) {
    struct Case {
        QDateTime at;
        const char* id;
        const char* folder;
    };
    const Case cases[] = {
        {{QDate(2026, 12, 6), QTime(14, 5, 30)}, "0514364256", "outfiles/06-12-2026"},
        {{QDate(2027, 1, 2), QTime(0, 0, 0)}, "0000020127", "outfiles/02-01-2027"},
        {{QDate(2026, 12, 31), QTime(23, 59, 59)}, "5923907185", "outfiles/31-12-2026"},
    };
    for (const Case& c : cases) {
        // Each case checks the ten-character ID from the time and the dated folder from the date.
        // The midnight case shows that the ID keeps its leading zeros.
        EXPECT_EQ(dcFileId(c.at), QLatin1String(c.id)) << c.id;
        EXPECT_EQ(dcDispatchFolder(c.at.date()), QLatin1String(c.folder)) << c.id;
    }
}

TEST(DCDispatchFormat, TwoLinesScrambledWithTheGivenFactors) {
    // "0" with factor 10: p = (256 - 48 + 99) * 10 = 3070, q = 301070 = 34*93^2 + 75*93 + 29.
    ScriptedFactors one({10});
    // An empty document still gives a second line, empty, with its own CR LF.
    EXPECT_EQ(dcDispatchContent(QStringLiteral("0"), QString(), one), QByteArray("3Cl>\r\n\r\n"));

    const QString document = documentOf(payments::dc::testing::fullApplication());
    ScriptedFactors factors;
    // Fresh sources with the same factor list draw the same factors in the same order. So the
    // content must equal the ID line scrambled first and then the document line, each ended by CR
    // LF.
    const QByteArray content = dcDispatchContent(QStringLiteral("0514364256"), document, factors);
    ScriptedFactors same;
    const QByteArray idLine = ScrambleText(QStringLiteral("0514364256"), same).toLatin1();
    const QByteArray documentLine = ScrambleText(document, same).toLatin1();
    EXPECT_EQ(content, idLine + "\r\n" + documentLine + "\r\n");
    EXPECT_EQ(content.count('\n'), 2);  // field 46's line breaks are scrambled, not kept
    // Unscrambling the document line gives back the document exactly, including field 46's CR LF
    // pairs.
    EXPECT_EQ(UnscrambleText(QString::fromLatin1(documentLine)), document);
}

TEST(DCDispatchFormat, TheBankGetsEveryTildeAsALineBreak) {
    // Only the tilde becomes CR LF; grave accents, the pipes and the rest of the text pass through
    // unchanged.
    EXPECT_EQ(dispatchedDocument(QStringLiteral("150320071430Cappl01.dca|054:A`B~C|")),
              QStringLiteral("150320071430Cappl01.dca|054:A`B\r\nC|"));
    EXPECT_EQ(dispatchedDocument(QStringLiteral("x'y")), QStringLiteral("x'y"));  // quotes stay
}

TEST(DCDispatchFormat, ReadsBackEveryDocumentWithItsFields) {
    const QString first = documentOf(payments::dc::testing::fullApplication());
    DCIData small;
    small[0] = QStringLiteral("AP02");
    const QString second = documentOf(small);
    ScriptedFactors factors;
    // Two dispatch contents joined together make one file of two ID and document pairs, sharing
    // one factor source as a single writer would.
    const QByteArray bytes = dcDispatchContent(QStringLiteral("0514364256"), first, factors) +
                             dcDispatchContent(QStringLiteral("0514364256"), second, factors);

    // The reader is given the file ID the file should carry and checks every ID line against it;
    // no failed check means both documents came back parsed.
    const DCDispatchRead read = readDCDispatch(bytes, QStringLiteral("0514364256"));
    EXPECT_EQ(read.failed(), nullptr) << (read.failed() ? read.failed()->detail.toStdString() : "");
    ASSERT_EQ(read.documents.size(), 2);
    EXPECT_EQ(read.documents[0].text, first);
    EXPECT_TRUE(read.documents[0].readable);
    EXPECT_EQ(read.documents[0].parsed.name, QStringLiteral("appl01.dca"));
    EXPECT_TRUE(read.documents[0].parsed.completed);
    EXPECT_EQ(read.documents[0].parsed.data, payments::dc::testing::fullApplication());
    EXPECT_EQ(read.documents[1].parsed.data[0], QStringLiteral("AP02"));
}

TEST(DCDispatchFormat, EachBrokenFileFailsTheCheckThatNamesItsFault) {
    ScriptedFactors factors;
    const QString document = documentOf(payments::dc::testing::fullApplication());
    const QByteArray good = dcDispatchContent(QStringLiteral("0514364256"), document, factors);
    // idLine is the first line including its CR LF, so idLine.size() is where the document line
    // begins.
    const QByteArray idLine = good.left(good.indexOf("\r\n") + 2);
    const QByteArray notApplication =
        dcDispatchContent(QStringLiteral("0514364256"), QStringLiteral("just a letter"), factors);

    struct Case {
        const char* what;
        QByteArray bytes;
        QString fileId;
        const char* failed;
    };
    QByteArray bareLf = good;
    bareLf.replace("\r\n", "\n");
    QByteArray garbled = good;
    garbled[idLine.size() + 1] = ' ';  // a character no scrambled text holds
    // Each broken file must fail on the named check. Line structure catches an empty file, bare LF
    // ends, a missing final CR LF and a lone ID line. "scrambling" catches a bad character, "id" a
    // file ID other than the one inside, and "document" a text that is not an application.
    const Case cases[] = {
        {"empty file", QByteArray(), QStringLiteral("0514364256"), "lines"},
        {"LF line ends", bareLf, QStringLiteral("0514364256"), "lines"},
        {"no line end at the end", good.chopped(2), QStringLiteral("0514364256"), "lines"},
        {"ID line alone", idLine, QStringLiteral("0514364256"), "lines"},
        {"garbled document", garbled, QStringLiteral("0514364256"), "scrambling"},
        {"renamed file", good, QStringLiteral("0514364257"), "id"},
        {"not an application", notApplication, QStringLiteral("0514364256"), "document"},
    };
    for (const Case& c : cases) {
        const DCDispatchRead read = readDCDispatch(c.bytes, c.fileId);
        ASSERT_NE(read.failed(), nullptr) << c.what;
        EXPECT_EQ(read.failed()->name, QLatin1String(c.failed))
            << c.what << ": " << read.failed()->detail.toStdString();
    }
}
