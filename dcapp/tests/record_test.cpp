// The application record and its document file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Clock.h"
#include "dcapp/DCIData.h"
#include "tests/ScriptedPrompt.h"

using namespace payments;
using namespace payments::dc;
using payments::testing::ScriptedPrompt;

namespace {

// Returns a marker instead of empty bytes when the file cannot be opened, so a comparison fails
// with a readable value.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

// ASSERT_TRUE in this void helper ends only the helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock_); }
    void TearDown() override { setClock(nullptr); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // The file header is built from this moment: 15 Mar 2007, 14:30:59.
    FixedClock clock_{QDateTime(QDate(2007, 3, 15), QTime(14, 30, 59))};
    QTemporaryDir dir_;
    ScriptedPrompt prompt_;
};

TEST_F(DocumentFileTest, WritesTheExampleFileByteForByte) {
    DCIDocument doc;
    doc.data[Field::ApplicantId] = QStringLiteral("AP01");
    doc.data[Field::Amount] = QStringLiteral("25000.00");
    doc.state.name = QStringLiteral("appl01.dca");
    ASSERT_TRUE(saveDocument(doc, path(QStringLiteral("appl01.dca")), prompt_));
    // The header is day, month, year, hour and minute from the clock, giving "150320071430" with
    // the seconds dropped. 'X' marks not completed and is followed by the name and '|'. After that
    // comes only each non-empty field, written as its three-digit index, ':', the value and '|'.
    EXPECT_EQ(readBytes(path(QStringLiteral("appl01.dca"))), "150320071430Xappl01.dca|000:AP01|006:25000.00|");
    EXPECT_TRUE(doc.state.Saved);
    EXPECT_TRUE(doc.state.HasFileName);
    const QFileDevice::Permissions perms = QFileInfo(path(QStringLiteral("appl01.dca"))).permissions();
    // The file is readable and writable by its owner alone.
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther));  // the owner's alone
    EXPECT_TRUE(prompt_.shown().empty());

    // Only field 0, completed, late at night: the header's hour runs 00 to 23.
    DCIData only;
    only[0] = QStringLiteral("AP01");
    // 23:05 gives "2305" and the completed flag gives 'C'.
    EXPECT_EQ(documentText(only, QDateTime(QDate(2026, 12, 6), QTime(23, 5)), true, QStringLiteral("x.dca")),
              QStringLiteral("061220262305Cx.dca|000:AP01|"));
}

TEST_F(DocumentFileTest, RoundTripKeepsEveryWrittenFieldExactly) {
    DCIDocument doc;
    doc.data[Field::ApplicantName] = QStringLiteral("ACME: IMPORTS (PVT) LTD");
    // Colons, CR LF, backticks and tildes must survive a save and a load unchanged.
    doc.data[Field::Goods4] = QStringLiteral("HS CODE 8471.30\r\nLAPTOPS\r\n200 UNITS");
    doc.data[Field::DocumentsRequired] = QStringLiteral("1. INVOICE`2. PACKING LIST~CERTIFICATE");
    doc.data[Field::BeneficiaryName] = QStringLiteral("SOCIÉTÉ GÉNÉRALE D’EXPORT €");  // high Windows-1252 codes
    doc.data[Field::CompletionTime] = QStringLiteral("15/03/2007 14:30:59");
    // Field 88 lies beyond kLastWritten, so it is never written.
    doc.data[88] = QStringLiteral("never written");
    doc.state.name = QStringLiteral("appl01.dca");
    doc.state.Completed = true;
    ASSERT_TRUE(saveDocument(doc, path(QStringLiteral("appl01.dca")), prompt_));
    const QByteArray bytes = readBytes(path(QStringLiteral("appl01.dca")));
    EXPECT_TRUE(bytes.contains("046:HS CODE 8471.30\r\nLAPTOPS\r\n200 UNITS|")) << bytes.constData();
    // Each high character is written as its single Windows-1252 byte, not as UTF-8.
    EXPECT_TRUE(
        bytes.contains("019:SOCI\xC9T\xC9 G\xC9N\xC9RALE D\x92"
                       "EXPORT \x80|"));
    EXPECT_FALSE(bytes.contains("088:"));

    // Renamed since: the name comes from the header.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("appl01.dca")), path(QStringLiteral("renamed.dca"))));
    DCIDocument loaded;
    ASSERT_TRUE(loadDocument(loaded, path(QStringLiteral("renamed.dca")), prompt_)) << prompt_.last().toStdString();
    // Every field up to kLastWritten comes back exactly as saved.
    for (int i = 0; i <= DCIData::kLastWritten; ++i) EXPECT_EQ(loaded.data[i], doc.data[i]) << "field " << i;
    EXPECT_TRUE(loaded.data[88].isEmpty());
    EXPECT_EQ(loaded.state.name, QStringLiteral("appl01.dca"));
    EXPECT_TRUE(loaded.state.Completed);
    EXPECT_TRUE(loaded.state.Saved);
    EXPECT_TRUE(loaded.state.HasFileName);
}

TEST_F(DocumentFileTest, FieldsFrom83OnAreKeptUnlessTheFileCarriesThem) {
    const QString file = path(QStringLiteral("a.dca"));
    // The file carries field 0 and field 84, with the not-completed flag 'X'.
    writeBytes(file, "150320071430Xa.dca|000:AP02|084:NEW CONTACT|");
    DCIDocument doc;
    for (int i = 0; i < DCIData::kFieldCount; ++i) doc.data[i] = QStringLiteral("old %1").arg(i);
    ASSERT_TRUE(loadDocument(doc, file, prompt_));
    EXPECT_EQ(doc.data[0], QStringLiteral("AP02"));
    // Fields below kFirstKept are emptied unless the file carries them. From kFirstKept on, the
    // old values stay: 83 and 100 keep theirs, while 84 takes the file's value.
    for (int i = 1; i < DCIData::kFirstKept; ++i) EXPECT_TRUE(doc.data[i].isEmpty()) << i;
    EXPECT_EQ(doc.data[83], QStringLiteral("old 83"));
    EXPECT_EQ(doc.data[84], QStringLiteral("NEW CONTACT"));
    EXPECT_EQ(doc.data[100], QStringLiteral("old 100"));
    EXPECT_FALSE(doc.state.Completed);
}

// ParseDCIFields returns the text before the first '|' on success and an empty string on failure.
// Pieces are applied in order, so pieces before a bad one are already in the data. Text after the
// last '|' is ignored. Field 90 is never touched, because the parser itself clears nothing.
TEST(ParseDCIFields, TakesPiecesUpToTheLastBarAndStopsAtABadPiece) {
    struct Case {
        const char* text;
        const char* header;
        int field;
        const char* value;
    };
    const Case cases[] = {
        {"150320071430Xa|005:USD|", "150320071430Xa", 5, "USD"},
        {"150320071430Xa|056:A:B::C|", "150320071430Xa", 56, "A:B::C"},   // text after the first ":"
        {"150320071430Xa|005:USD|006:1.00", "150320071430Xa", 6, ""},     // no "|" after the last piece
        {"150320071430Xa|005:USD|005:EUR|", "150320071430Xa", 5, "EUR"},  // a later piece wins
        {"150320071430Xa|100:LAST|", "150320071430Xa", 100, "LAST"},
        {"150320071430Xa|005:USD|101:X|", "", 5, "USD"},     // index out of range: stop
        {"150320071430Xa|005:USD|A05:X|006:1|", "", 6, ""},  // not a number: stop
        {"150320071430Xa|005:USD||006:1|", "", 6, ""},       // empty piece: stop
        {"150320071430Xa|005USD|", "", 5, ""},               // no ":" after the index
        {"no bar at all", "", 0, ""},
    };
    for (const Case& c : cases) {
        DCIData data;
        data[5] = QStringLiteral("before");
        data[90] = QStringLiteral("kept");
        // The case's text is streamed so that a failing case is identified.
        EXPECT_EQ(ParseDCIFields(data, QString::fromUtf8(c.text)), QString::fromUtf8(c.header)) << c.text;
        EXPECT_EQ(data[c.field], QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(data[90], QStringLiteral("kept")) << c.text;
    }
}

// Each case must fail with exactly one critical message naming the native path, and must leave the
// data, the name and the typed mark as they were.
TEST_F(DocumentFileTest, RefusesEveryFileThatIsNotAnApplicationAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;  // empty name: no file at all
    };
    const Case cases[] = {
        {"missing.dca", QByteArray()},
        {"short.dca", "1503X|000:AP01|"},
        {"nobar.dca", "150320071430Xappl01.dca"},
        {"noend.dca", "150320071430Xappl01.dca|000:AP01|006:250"},
        {"badpiece.dca", "150320071430Xappl01.dca|000:AP01|6:250|"},
        {"badindex.dca", "150320071430Xappl01.dca|000:AP01|123:X|"},
        {"letters.dca", "Dear customer,Xthank you|"},
        {"flag.dca", "150320071430Qappl01.dca|000:AP01|"},
        {"empty.dca", ""},
        {"huge.dca", "150320071430Xhuge.dca|056:" + QByteArray(1024 * 1024, 'A') + "|"},
    };
    for (const Case& c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        // missing.dca is never written, so the load meets a file that does not exist.
        if (QLatin1String(c.name) != QLatin1String("missing.dca")) writeBytes(file, c.bytes);
        DCIDocument doc;
        doc.data[0] = QStringLiteral("MINE");
        doc.data[84] = QStringLiteral("CONTACT");
        doc.state.name = QStringLiteral("Document 3");
        doc.state.FormTypedEver = true;
        const DCIDocument before = doc;
        prompt_.clear();
        EXPECT_FALSE(loadDocument(doc, file, prompt_)) << c.name;
        ASSERT_EQ(prompt_.shown().size(), 1u) << c.name;
        EXPECT_EQ(prompt_.shown()[0].icon, Icon::Critical);
        EXPECT_TRUE(prompt_.last().contains(QDir::toNativeSeparators(file))) << prompt_.last().toStdString();
        EXPECT_TRUE(doc.data == before.data) << c.name;
        EXPECT_EQ(doc.state.name, before.state.name);
        EXPECT_FALSE(doc.state.Saved);
        EXPECT_FALSE(doc.state.HasFileName);
        EXPECT_TRUE(doc.state.FormTypedEver);
    }
}

// Each case writes the earlier file first, then checks that a refused save leaves its bytes and
// the document's state as they were.
TEST_F(DocumentFileTest, AFailedSaveKeepsTheEarlierFileAndStateAsTheyWere) {
    const QString file = path(QStringLiteral("appl01.dca"));
    const QByteArray earlier = "010120071000Xappl01.dca|000:EARLIER|";
    struct Case {
        const char* what;
        int field;
        QString value;
        QString name;
        const char* message;
    };
    const Case cases[] = {
        {"bar in the name", 0, QStringLiteral("AP01"), QStringLiteral("a|b.dca"), "a name may not hold"},
        {"bar in a field", 43, QStringLiteral("HS CODE | 12"), QStringLiteral("appl01.dca"), "field 043"},
        {"no Windows-1252 code", 19, QStringLiteral("ŁÓDŹ TRADING"), QStringLiteral("appl01.dca"), "U+0141"},
    };
    for (const Case& c : cases) {
        writeBytes(file, earlier);
        DCIDocument doc;
        doc.data[c.field] = c.value;
        doc.state.name = c.name;
        prompt_.clear();
        EXPECT_FALSE(saveDocument(doc, file, prompt_)) << c.what;
        EXPECT_TRUE(prompt_.last().contains(QLatin1String(c.message))) << prompt_.last().toStdString();
        EXPECT_EQ(readBytes(file), earlier) << c.what;
        EXPECT_FALSE(doc.state.Saved) << c.what;
        EXPECT_FALSE(doc.state.HasFileName) << c.what;
    }
    // No other file, not even a temporary one, is left beside the earlier file.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("appl01.dca")});

    // A folder that does not exist.
    DCIDocument doc;
    doc.state.name = QStringLiteral("x.dca");
    // The folder "nowhere" does not exist, and the message names it.
    EXPECT_FALSE(saveDocument(doc, path(QStringLiteral("nowhere/x.dca")), prompt_));
    EXPECT_TRUE(prompt_.last().contains(QStringLiteral("nowhere"))) << prompt_.last().toStdString();
    EXPECT_FALSE(doc.state.Saved);
}

TEST(OpenDocumentCounter, CountsWindowsAndNeverGoesBelowZero) {
    // opened() returns the new count. Three closes after two opens leave the count at zero, and
    // the next open gives 1.
    OpenDocumentCounter counter;
    EXPECT_EQ(counter.opened(), 1);
    EXPECT_EQ(counter.opened(), 2);
    counter.closed();
    counter.closed();
    counter.closed();
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(counter.opened(), 1);
}

TEST(RecordForms, DatesAndForwardingInstructions) {
    // The day is written without a leading zero.
    EXPECT_EQ(formatDate(QDate(2007, 1, 5)), QStringLiteral("5 Jan 2007"));
    // Surrounding spaces are trimmed; a day that does not exist in the month gives an invalid
    // date.
    EXPECT_EQ(parseDate(QStringLiteral(" 5 Jan 2007 ")), QDate(2007, 1, 5));
    EXPECT_EQ(parseDate(QStringLiteral("31 Dec 2026")), QDate(2026, 12, 31));
    EXPECT_FALSE(parseDate(QStringLiteral("31 Feb 2026")).isValid());

    const QString bank = QStringLiteral(
        ".DRAFTS ANDALL DOCUMENTS MUST BE FORWARDED TO KELVARA BANK LIMITED+TRADE SERVICES DEPARTMENT+P.O. BOX "
        "2210+48 HARBOUR ROAD, ALDMOUTH+");
    // Each known choice appends its own text to the bank's instruction: the airmail lots with a
    // leading space, "BY COURIER" without one. An unknown choice gives no value.
    EXPECT_EQ(forwardingInstruction(QStringLiteral("ONE LOT BY AIRMAIL")),
              bank + QStringLiteral(" ONE LOT BY AIRMAIL+"));
    EXPECT_EQ(forwardingInstruction(QStringLiteral("TWO LOTS BY AIRMAIL")),
              bank + QStringLiteral(" TWO LOTS BY AIRMAIL+"));
    EXPECT_EQ(forwardingInstruction(QStringLiteral("BY COURIER")), bank + QStringLiteral("BY COURIER+"));
    EXPECT_FALSE(forwardingInstruction(QStringLiteral("COURIER")).has_value());

    DCIData data;
    // Index access is range-checked: 101 and -1 both throw out_of_range.
    EXPECT_THROW(data[101], std::out_of_range);
    EXPECT_THROW(data[-1], std::out_of_range);
}

}  // namespace
