// The module's shared text operations, the Windows-1252 codec and the parameter files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/ProgramFolder.h"
#include "dcapp/Ansi.h"
#include "dcapp/DCIData.h"
#include "dcapp/DCIUtils.h"
#include "dcapp/tests/ParFolder.h"
#include "tests/ScriptedPrompt.h"

using namespace payments;
using namespace payments::dc;
using payments::dc::testing::ParFolder;
using payments::testing::ScriptedPrompt;

namespace {

// The installation's data folder, where the shipped parameter files live.
ProgramFolder dataFolder() { return ProgramFolder(qEnvironmentVariable("PAYMENTS_DATA_DIR")); }

// Decodes all 256 byte values in one call and spot-checks three of them: byte 0x80 becomes the
// euro sign, byte 0x92 becomes the right single quotation mark, and byte 0xE9 keeps its Latin-1
// meaning. Encoding the whole decoded text must then give back every byte, so no two bytes decode
// to the same character.
TEST(Windows1252, EveryByteDecodesAndEncodesBackAndOtherCharactersAreRefused) {
    QByteArray all;
    // The bytes are appended in order, so text[i] is the character decoded from byte i, and the
    // checks below can index by byte value.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const QString text = decodeWindows1252(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x92], QChar(0x2019));
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    EXPECT_EQ(encodeWindows1252(text), all);

    // bad is an out-parameter. A refused encoding returns an empty optional and puts the offending
    // character there.
    QString bad;
    EXPECT_FALSE(encodeWindows1252(QStringLiteral("ABC Ł"), &bad).has_value());
    EXPECT_EQ(bad, QStringLiteral("Ł"));
    // The emoji lies outside the Basic Multilingual Plane, so it takes two UTF-16 units in a
    // QString. Because bad must equal the whole emoji, the refusal is reported per code point and
    // not per unit.
    EXPECT_FALSE(encodeWindows1252(QStringLiteral("emoji 😀"), &bad).has_value());
    EXPECT_EQ(bad, QStringLiteral("😀"));
    // inWindows1252 takes a code point, not a byte. U+0080 is refused even though byte 0x80
    // exists, because that byte decodes to the euro sign.
    EXPECT_FALSE(inWindows1252(U'\u0080'));  // the C1 control that the euro sign replaces
    EXPECT_TRUE(inWindows1252(U'\u20AC'));
}

// Token with mode 0 returns the text before the first delimiter. Any other mode (1 and 7 alike)
// returns the text after it. If the delimiter is absent or empty, the whole text comes back in
// both modes. A leading delimiter gives an empty mode-0 result, and a trailing one gives an empty
// mode-1 result.
TEST(TextOperations, TokenReplaceAllAndCountChar) {
    struct TokenCase {
        const char* text;
        const char* delimiter;
        int mode;
        const char* result;
    };
    const TokenCase tokens[] = {
        {"AB|CD|EF", "|", 0, "AB"}, {"AB|CD|EF", "|", 1, "CD|EF"}, {"AB|CD|EF", "|", 7, "CD|EF"},
        {"ABCD", "|", 0, "ABCD"},   {"ABCD", "|", 1, "ABCD"},      {"ABCD", "", 1, "ABCD"},
        {"|AB", "|", 0, ""},        {"AB|", "|", 1, ""},           {"A~B", "~x", 1, "A~B"},
        {"A~xB", "~x", 1, "xB"},
    };
    // Streaming the row's fields into the failure message identifies which table row failed.
    for (const TokenCase& c : tokens)
        EXPECT_EQ(Token(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter), c.mode), QString::fromUtf8(c.result))
            << c.text << " " << c.delimiter << " " << c.mode;

    struct ReplaceCase {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
    };
    // Worked trace of the first row: the five blanks become three in the first pass, then two,
    // then one, while the two blanks become one. The result is "A B C". The backquote row shows
    // that two adjacent marks give an empty line. An empty search string leaves the text
    // unchanged.
    const ReplaceCase replaces[] = {
        {"A     B  C", "  ", " ", "A B C"},  // repeated until nothing changes
        {"L1`L2``L3", "`", "\r\n", "L1\r\nL2\r\n\r\nL3"},
        {"?NIR? AND ?NIR?", "?NIR?", "3", "3 AND 3"},
        {"aXa", "a", "aa", "aaXaa"},  // would never settle: one pass
        {"abc", "", "x", "abc"},
    };
    for (const ReplaceCase& c : replaces)
        EXPECT_EQ(ReplaceAll(QString::fromUtf8(c.text), QString::fromUtf8(c.search), QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.result))
            << c.text;

    // The character is passed as an int code. 13 is the carriage return, so three "\r\n" pairs
    // count 3.
    EXPECT_EQ(CountChar(QStringLiteral("A\r\nB\r\nC\r\n"), 13), 3);
    EXPECT_EQ(CountChar(QStringLiteral("ABC"), 13), 0);

    int a = 1, b = 2;
    SwapValues(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// KeyFilter returns the key code when the mode admits it. Otherwise it returns 0 and beeps once
// through the prompt. Backspace passes in every mode.
TEST(TextOperations, KeyFilterLetsEachModeItsClassThroughAndBeepsOtherwise) {
    // Sample keys: digit, ".", "-", "/", capital, small, blank, "#", accented letter.
    const QString keys = QStringLiteral("7.-/Aa #é");
    // The array index is the mode. Each string lists which of the nine sample keys that mode
    // admits. For example, mode 4 admits "7", "." and "-", so "A" returns 0 with one beep. Mode 8
    // admits everything except the digit.
    const char* allowedByMode[20] = {
        "7.-/Aa #é",  // 0: outside 1 to 19, everything passes
        "7",         "7.", "7-", "7.-", "A",   "Aa",   "Aa",  ".-/Aa #é", "7.-/A #é", "7.-/a #é",
        "-A",        "7A", "7a", "7Aa", "Aa ", "7Aa ", "7A ", "7.-/A #é", "7.-/",
    };
    // The loop includes mode 20, one past the table's end, to show that modes outside 1 to 19
    // behave like row 0. That is why the next line maps 20 to index 0.
    for (int mode = 0; mode <= 20; ++mode) {
        const QString allowed = QString::fromUtf8(allowedByMode[mode == 20 ? 0 : mode]);
        for (const QChar k : keys) {
            // A fresh prompt for each key means beeps counts only this one call.
            ScriptedPrompt prompt;
            const int result = KeyFilter(k.unicode(), mode, prompt);
            const bool passes = allowed.contains(k);
            EXPECT_EQ(result, passes ? k.unicode() : 0) << "mode " << mode << " key " << QString(k).toStdString();
            EXPECT_EQ(prompt.beeps, passes ? 0 : 1) << "mode " << mode << " key " << QString(k).toStdString();
        }
        ScriptedPrompt prompt;
        // Backspace (code 8) is not among the sample keys. It is checked on its own because it
        // must pass even in the narrowest modes without a beep.
        EXPECT_EQ(KeyFilter(8, mode, prompt), 8) << "backspace in mode " << mode;
        EXPECT_EQ(prompt.beeps, 0);
    }
}

// boxText always drops "|", "~" and "`", which serve as separators and line-break marks elsewhere
// in this module. It turns a tab into a blank and drops control characters and anything outside
// Windows-1252. For example, "a\tb\x01c Ł" becomes "a bc ". With the first rule field true, text
// is uppercased, and "ß" and "µ" stay as they are. With the second field true, "\r\n" and a lone
// "\r" both become "\n"; without it, line breaks are dropped.
TEST(TextOperations, BoxTextKeepsOnlyWhatAFieldCanHold) {
    struct Case {
        const char* typed;
        BoxRule rule;
        const char* kept;
        bool refused;
    };
    // Rule aggregates initialise the fields in declaration order. "{}" means all false and zero.
    const Case cases[] = {
        {"a|b~c`d", {}, "abcd", false},
        {"straße µ é", {true, false, 0}, "STRAßE µ É", false},
        {"line1\r\nline2\rline3\n", {false, true, 0}, "line1\nline2\nline3\n", false},
        {"line1\r\nline2", {}, "line1line2", false},
        {"a\tb\x01"
         "c Ł",
         {},
         "a bc ",
         false},
        {"12a.5", {false, false, 1}, "125", true},
        {"pi/2024", {true, false, 0}, "PI/2024", false},
    };
    // In these cases refused turns true only in the row whose third rule field is 1, where "12a.5"
    // keeps "125". Stripping separators or control characters does not set it.
    for (const Case& c : cases) {
        bool refused = false;
        EXPECT_EQ(boxText(QString::fromUtf8(c.typed), c.rule, &refused), QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(refused, c.refused) << c.typed;
    }
    // Each of the three line-end forms becomes one "`". The reverse gives only "\n", so a round
    // trip turns "\r\n" into "\n".
    EXPECT_EQ(lineBreaksToAccents(QStringLiteral("A\r\nB\nC\rD")), QStringLiteral("A`B`C`D"));
    EXPECT_EQ(accentsToLineBreaks(QStringLiteral("A`B")), QStringLiteral("A\nB"));
}

// WriteTextFile encodes as Windows-1252 without translating line ends. "€" becomes byte 0x80, "É"
// becomes 0xC9, and the mixed "\r\n" and "\n" ends are kept byte for byte. ReadTextFile returns
// the identical string.
TEST(TextFiles, ReadAndWriteWindows1252ExactlyAndNeverHalfReplaceAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    const QString text = QStringLiteral("€ 100\r\nCAFÉ\nend");
    QString error;
    ASSERT_TRUE(WriteTextFile(path, text, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x80 100\r\nCAF\xC9\nend"));
    f.close();
    QString back;
    ASSERT_TRUE(ReadTextFile(path, back));
    EXPECT_EQ(back, text);

    // "Ω" cannot be encoded, so the write fails and the error names the code point in U+ form. The
    // re-read shows the file still holds the earlier text.
    EXPECT_FALSE(WriteTextFile(path, QStringLiteral("Ω"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("U+03A9"))) << error.toStdString();
    ASSERT_TRUE(ReadTextFile(path, back));
    EXPECT_EQ(back, text);

    // A missing file makes the read fail, and the error names the file.
    EXPECT_FALSE(ReadTextFile(dir.filePath(QStringLiteral("none.txt")), back, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none.txt"))) << error.toStdString();
}

// Each line is "terms|mode|document". A line matches when the trimmed term is one of the
// blank-separated words in the first column. The caller's mode is trimmed, but the file's column
// is not, so "SEA " in the file never matches. Lines without bars are skipped, and "\n", "\r" and
// "\r\n" all end a line. Reading stops after six documents, so "SEA 7" and the line with "~" are
// never reached by FOB. CFR does reach that line and fails.
TEST(DocumentPar, MatchesTradeTermSetAndModeAndReadsAtMostSix) {
    ParFolder par(kDocumentParFile,
                  "FOB CFR|SEA|SEA 1\r\n"
                  "EXW||EXW 1\r\n"
                  "FOB|AIR|AIR 1\r\n"
                  "EXW|SEA|EXW WITH A MODE\r\n"
                  "no bars at all\r\n"
                  "FOB|SEA |TRAILING BLANK IN THE MODE\r\n"
                  "CFR FOB|SEA|SEA 2\n"
                  "FOB|SEA|SEA 3\r"
                  "FOB|SEA|SEA 4\r\n"
                  "EXW FOB||EXW 2\r\n"
                  "FOB|SEA|SEA 5\r\n"
                  "FOB|SEA|SEA 6 ?NIR?\r\n"
                  "FOB|SEA|SEA 7 NEVER READ\r\n"
                  "FOB CFR|SEA|BAD ~ NEVER READ BY FOB\r\n");
    // FOB and SEA collect SEA 1 to SEA 6 in file order. The placeholder "?NIR?" is returned
    // verbatim.
    EXPECT_EQ(ReadDocumentPar(par.folder, QStringLiteral(" FOB "), QStringLiteral("SEA ")),
              (QStringList{"SEA 1", "SEA 2", "SEA 3", "SEA 4", "SEA 5", "SEA 6 ?NIR?"}));
    EXPECT_EQ(ReadDocumentPar(par.folder, QStringLiteral("EXW"), QStringLiteral("SEA")),
              (QStringList{"EXW 1", "EXW 2"}));
    EXPECT_EQ(ReadDocumentPar(par.folder, QStringLiteral("FOB"), QStringLiteral("AIR")), QStringList{"AIR 1"});
    // A term with no matching line gives an empty list, not a failure.
    EXPECT_EQ(ReadDocumentPar(par.folder, QStringLiteral("CIF"), QStringLiteral("SEA")), QStringList{});

    QString error;
    EXPECT_FALSE(ReadDocumentPar(par.folder, QStringLiteral("CFR"), QStringLiteral("SEA"), &error).has_value());
    // A folder holding only a file named "x" has no document file, so the read fails and the error
    // names it.
    EXPECT_FALSE(
        ReadDocumentPar(ParFolder(QStringLiteral("x"), "").folder, QStringLiteral("FOB"), QStringLiteral("SEA"), &error)
            .has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("document.par"))) << error.toStdString();
}

// In the shipped file, each of the eight terms in both modes has four documents in a fixed order,
// marked by the placeholders ?NIR? (twice), ?IND?, ?ICC? and ?CCD?. The second document names a
// forwarder for EXW, otherwise a bill of lading for SEA or an air waybill for AIR. Only CIF and
// CIP list an insurance policy. C terms are freight prepaid and the others freight collect, with
// EXW exempt from that check.
TEST(DocumentPar, TheShippedFileGivesEveryTermAndModeItsFourDocuments) {
    const QStringList terms = {"EXW", "FOB", "FAS", "FCA", "CFR", "CPT", "CIF", "CIP"};
    for (const QString& term : terms) {
        for (const QString& mode : {QStringLiteral("SEA"), QStringLiteral("AIR")}) {
            QString error;
            const auto docs = ReadDocumentPar(dataFolder(), term, mode, &error);
            ASSERT_TRUE(docs.has_value()) << error.toStdString();
            const QString what = term + QLatin1Char(' ') + mode;
            // ASSERT rather than EXPECT, because the checks below index documents 0 to 3.
            ASSERT_EQ(docs->size(), 4) << what.toStdString();
            EXPECT_TRUE((*docs)[0].contains(QStringLiteral("COMMERCIAL INVOICE")) &&
                        (*docs)[0].count(QStringLiteral("?NIR?")) == 2);
            EXPECT_TRUE((*docs)[1].contains(QStringLiteral("?IND?")));
            EXPECT_TRUE((*docs)[1].contains(term == QLatin1String("EXW")   ? QStringLiteral("FORWARDER")
                                            : mode == QLatin1String("SEA") ? QStringLiteral("BILLS OF LADING")
                                                                           : QStringLiteral("AIR WAYBILL")))
                << what.toStdString();
            EXPECT_TRUE((*docs)[1].contains(QStringLiteral("PACKING LIST")) &&
                        (*docs)[1].contains(QStringLiteral("CERTIFICATE OF ORIGIN")));
            EXPECT_TRUE((*docs)[2].contains(QStringLiteral("?ICC?")));
            const bool sellerInsures = term == QLatin1String("CIF") || term == QLatin1String("CIP");
            EXPECT_EQ((*docs)[2].contains(QStringLiteral("INSURANCE POLICY")), sellerInsures) << what.toStdString();
            EXPECT_TRUE((*docs)[3].contains(QStringLiteral("?CCD?")));
            const bool prepaid = term.startsWith(QLatin1Char('C'));
            if (term != QLatin1String("EXW")) {
                EXPECT_TRUE((*docs)[1].contains(prepaid ? QStringLiteral("FREIGHT PREPAID")
                                                        : QStringLiteral("FREIGHT COLLECT")))
                    << what.toStdString();
            }
        }
    }
}

// Each line holds a two-digit list number, two further digits, and then the item from column five.
// Lists 0 and 1 stay empty even when lines name them. Number 10 is beyond the requested count of
// 10 and is dropped. A non-numeric line and the short "02" line are ignored. Byte 0xE9 decodes as
// "é", and items keep file order within each list.
TEST(ComboPar, FillsListsTwoAndUpFromColumnFive) {
    ParFolder par(kComboParFile,
                  "0000NEVER AN APPLICANT\r\n"
                  "0100NEVER A NAME\r\n"
                  "0200COURIER\r\n"
                  "0201SWIFT\r\n"
                  "0900BY COURIER\n"
                  "1000BEYOND THE LISTS\r\n"
                  "xx00NOT A NUMBER\r\n"
                  "02\r\n"
                  "0202POST \xE9\r\n");
    const auto lists = ReadComboPar(par.folder, 10);
    ASSERT_TRUE(lists.has_value());
    // The result always has exactly the requested number of lists, filled or not.
    ASSERT_EQ(lists->size(), 10u);
    EXPECT_TRUE((*lists)[0].isEmpty());
    EXPECT_TRUE((*lists)[1].isEmpty());
    EXPECT_EQ((*lists)[2], (QStringList{"COURIER", "SWIFT", QStringLiteral("POST é")}));
    EXPECT_EQ((*lists)[9], QStringList{"BY COURIER"});

    // A "|" inside an item fails the whole read, and the error gives the 1-based line number.
    ParFolder bad(kComboParFile, "0200A|B\r\n");
    QString error;
    EXPECT_FALSE(ReadComboPar(bad.folder, 10, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("line 1"))) << error.toStdString();
}

TEST(ComboPar, TheShippedFileHoldsTheEditorsLists) {
    const auto lists = ReadComboPar(dataFolder(), 10);
    ASSERT_TRUE(lists.has_value());
    EXPECT_EQ((*lists)[2], (QStringList{"COURIER", "SWIFT", "POST"}));
    EXPECT_EQ((*lists)[3], (QStringList{"NO", "YES", "MAY ADD"}));
    EXPECT_EQ((*lists)[4], (QStringList{"USD", "GBP", "JPY", "AUD", "SGD", "EUR", "DEM", "FRF", "INR"}));
    EXPECT_EQ((*lists)[5], (QStringList{"ANY BANK", "ADVISING BANK"}));
    EXPECT_EQ((*lists)[6], (QStringList{"EXW", "FOB", "FAS", "FCA", "CFR", "CPT", "CIF", "CIP"}));
    EXPECT_EQ((*lists)[7], (QStringList{"SEA", "AIR"}));
    EXPECT_EQ((*lists)[8], (QStringList{"APPLICANT", "BENEFICIARY"}));
    ASSERT_EQ((*lists)[9].size(), 3);
    // Each list-9 item must be one that forwardingInstruction recognises, so the editor never
    // offers an instruction it cannot act on.
    for (const QString& item : (*lists)[9]) EXPECT_TRUE(forwardingInstruction(item).has_value()) << item.toStdString();
}

// The program folder named by PAYMENTS_PROGRAM_DIR must hold byte-identical copies of both
// parameter files from the data folder.
TEST(ProgramFolderAssembly, HoldsTheShippedParameterFiles) {
    const ProgramFolder program(qEnvironmentVariable("PAYMENTS_PROGRAM_DIR"));
    for (const QString& name : {kDocumentParFile, kComboParFile}) {
        QFile shipped(dataFolder().file(name)), assembled(program.file(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        ASSERT_TRUE(assembled.open(QIODevice::ReadOnly)) << assembled.fileName().toStdString();
        EXPECT_EQ(assembled.readAll(), shipped.readAll()) << name.toStdString();
    }
}

}  // namespace
