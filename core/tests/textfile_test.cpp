// The text-file reader every upload of text lines reads through, and the Windows-1252 codec.
#include "core/TextFile.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "core/Windows1252.h"
#include "tests/TextFileCases.h"

// Placed in Qt's namespace, if it has one, so argument-dependent lookup finds it; gtest then
// prints a QString in a failure message as quoted text rather than as raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace payments;
using payments::testing::textFileCases;
using payments::testing::textFixture;

namespace {

// Keeps only each line's text, in order, so a whole file can be compared with one QStringList.
QStringList texts(const TextFile& f) {
    QStringList out;
    for (const TextLine& l : f.lines()) out << l.text;
    return out;
}

// Writes the byte-order mark, FF FE for little-endian or FE FF for big-endian, then each UTF-16
// code unit in that byte order. For example, 'é' (U+00E9) becomes E9 00 little-endian and 00 E9
// big-endian.
QByteArray utf16(const QString& s, bool little) {
    QByteArray out(little ? "\xFF\xFE" : "\xFE\xFF");
    for (const QChar c : s) {
        const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode() & 0xFF);
        out += little ? lo : hi;
        out += little ? hi : lo;
    }
    return out;
}

// The fields of the fixture layout that both uploads read.
const std::vector<TextField> kFixtureFields = {{1, 12, QStringLiteral("code field")},
                                               {33, 10, QStringLiteral("amount field")},
                                               {43, 4, QStringLiteral("bank code field")},
                                               {47, 3, QStringLiteral("branch code field")}};

}  // namespace

// Lines as the tools that write them mean them: every line end, marks dropped, Ctrl-Z ending the file.
TEST(TextFile, SplitsDecodesAndDropsMarks) {
    // name labels failures; content is the raw bytes; lines and encoding are what the reader must
    // produce and detect.
    struct Case {
        const char* name;
        QByteArray content;
        QStringList lines;
        TextEncoding encoding;
    };
    // The CR CR LF case shows that CR LF counts as one line end while the lone CR before it ends
    // an empty line. The Windows-1252 case uses bytes 0x80 to 0x9F, which must become €, Š, curly
    // quotes and so on. Everything after the first Ctrl-Z is ignored.
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}, TextEncoding::Utf8},
        {"CR LF, no final end", "a\r\nb", {"a", "b"}, TextEncoding::Utf8},
        {"CR alone", "a\rb\r", {"a", "b"}, TextEncoding::Utf8},
        {"CR CR LF: a line end and an empty line", "a\r\r\nb\r\r\n", {"a", "", "b", ""}, TextEncoding::Utf8},
        {"an empty line counts", "a\n\nb", {"a", "", "b"}, TextEncoding::Utf8},
        {"empty", "", {}, TextEncoding::Utf8},
        {"BOM at the start",
         "\xEF\xBB\xBF"
         "a\r\nb",
         {"a", "b"},
         TextEncoding::Utf8},
        {"BOM and form feeds before later lines",
         "a\n\xEF\xBB\xBF"
         "b\n\f\fc\n\f\xEF\xBB\xBF"
         "d",
         {"a", "b", "c", "d"},
         TextEncoding::Utf8},
        {"form feed inside a line stays", "a\fb", {"a\fb"}, TextEncoding::Utf8},
        {"Ctrl-Z after the last line", "a\r\nb\r\n\x1A", {"a", "b"}, TextEncoding::Utf8},
        {"Ctrl-Z ends a line", "a\r\nb\x1A\r\n\x1A \r\n", {"a", "b"}, TextEncoding::Utf8},
        {"UTF-8",
         "Ren\xC3\xA9"
         "e\n",
         {QStringLiteral("Renée")},
         TextEncoding::Utf8},
        {"not UTF-8: Windows-1252, not Latin-1",
         "\x80 \x8A\x9A\x8E\x9E\x8C \x93q\x94 caf\xE9\r\n",
         {QStringLiteral("€ ŠšŽžŒ “q” café")},
         TextEncoding::Windows1252},
        {"UTF-16 LE",
         utf16(QStringLiteral("é1\r\n2\r\n\x1A"), true),
         {QStringLiteral("é1"), "2"},
         TextEncoding::Utf16LE},
        {"UTF-16 BE, marks at a line start",
         utf16(QStringLiteral("a\n\f\uFEFFb"), false),
         {"a", "b"},
         TextEncoding::Utf16BE},
    };
    // Each case checks the texts, the detected encoding and the line numbers.
    for (const Case& c : cases) {
        const TextFile f(c.content);
        EXPECT_EQ(texts(f), c.lines) << c.name;
        EXPECT_EQ(f.encoding(), c.encoding) << c.name;
        // The kept lines must be numbered 1, 2, 3 and so on without gaps, empty lines included.
        long long n = 0;
        for (const TextLine& l : f.lines()) EXPECT_EQ(l.number, ++n) << c.name;
    }
}

// Every kind of file the uploads are fed: the reader either reads the three payments at the same
// positions in every line or refuses the file naming the line.
TEST(TextFile, EveryKindReadsTheSameFieldsOrIsRefused) {
    // A file refused for having no payment lines is only checked for having no content; its fields
    // are never cut.
    for (const auto& c : textFileCases()) {
        if (!c.loads && c.reason == kMsgNoPaymentLines) {
            EXPECT_FALSE(TextFile(c.content).hasContent()) << c.name;
            continue;
        }
        QStringList amounts;
        // Mirrors an upload: settle the unit, skip blank lines, refuse control characters in every
        // field, then cut the fields. Any TextFileError must be expected by the case, with the
        // same line and a reason containing the expected text.
        try {
            TextFile f(c.content);
            f.settleUnit(kFixtureFields);
            for (const TextLine& l : f.lines()) {
                if (l.isBlank()) continue;
                for (const TextField& field : kFixtureFields) refuseControls(l, field, f.cut(l, field));
                // The amount is trimmed of padding, then joined by "/" to the 4-character bank
                // code and the 3-character branch code. So "1234/7913029" is amount 1234, bank
                // 7913 and branch 029.
                amounts << f.cut(l, kFixtureFields[1]).trimmed() + QLatin1Char('/') + f.cut(l, kFixtureFields[2]) +
                               f.cut(l, kFixtureFields[3]);
            }
            // Reaching here means nothing was thrown, so the case must be one that loads and must
            // give all three payments.
            EXPECT_TRUE(c.loads) << c.name;
            EXPECT_EQ(amounts, (QStringList{"1234/7913029", "2500/7913029", "310/7913029"})) << c.name;
        } catch (const TextFileError& e) {
            EXPECT_FALSE(c.loads) << c.name << ": " << e.message().toStdString();
            EXPECT_EQ(e.line(), c.line) << c.name;
            EXPECT_TRUE(e.reason().contains(c.reason)) << c.name << ": " << e.reason().toStdString();
        }
    }
}

// A UTF-8 file's unit: bytes when only the byte count makes the lines equally long, characters
// when only the character count does; where the readings agree the unit does not matter.
TEST(TextFile, SettlesThePositionUnitFromTheLines) {
    // Positions 13 to 32 counted in bytes: the 20 bytes hold 18 characters, because é and è take
    // two bytes each.
    TextFile bytes(textFixture(QStringLiteral("printf_bytes_utf8.txt")));
    EXPECT_EQ(bytes.settleUnit(kFixtureFields), PositionUnit::Bytes);
    EXPECT_EQ(bytes.cut(bytes.lines()[0], {13, 20, {}}), QStringLiteral("Renée Lefèvre     "));

    TextFile chars(textFixture(QStringLiteral("chars_utf8.txt")));
    EXPECT_EQ(chars.settleUnit(kFixtureFields), PositionUnit::Characters);
    // Counted in characters, the same field holds 20 characters, although Ë, Š, á and € take more
    // than one byte each.
    EXPECT_EQ(chars.cut(chars.lines()[2], {13, 20, {}}), QStringLiteral("Zoë Šimková €       "));

    // Multi-byte characters only after the fields read: both readings agree, lengths do not matter.
    TextFile after(
        "001 12 Ren\xC3\xA9"
        "e\n002 30 Mark Hale, Esq.\n");
    // Both fields cover only the ASCII start of each line, so byte and character readings agree;
    // the reader then reports Characters.
    EXPECT_EQ(after.settleUnit({{1, 3, QStringLiteral("code field")}, {5, 2, QStringLiteral("amount field")}}),
              PositionUnit::Characters);

    // A character beyond the BMP is one position.
    TextFile wide(
        "\xF0\x9F\x98\x80"
        "ab\nxcd\n");
    // 😀 is four UTF-8 bytes and two QChars, yet one position, so position 2 begins at "ab".
    EXPECT_EQ(wide.settleUnit({{2, 2, QStringLiteral("field")}}), PositionUnit::Characters);
    EXPECT_EQ(wide.cut(wide.lines()[0], {2, 2, {}}), QStringLiteral("ab"));

    // Counted in bytes, a field must not begin or end inside a character.
    TextFile split(
        "\xC3\x89"
        "a 1\nbbb 2\n");
    try {
        split.settleUnit({{1, 1, QStringLiteral("code field")}, {5, 1, QStringLiteral("amount field")}});
        // Reached only if settleUnit accepted the layout.
        ADD_FAILURE() << "a field ending inside a character was accepted";
    } catch (const TextFileError& e) {
        EXPECT_EQ(e.line(), 1);
        EXPECT_TRUE(e.reason().contains(QStringLiteral("inside a character"))) << e.reason().toStdString();
    }
}

// Controls get names such as <FF>, <NUL> and <BOM>; other invisible characters get a U+ code; é
// stays as it is.
TEST(TextFile, ControlCharactersAreShownByName) {
    EXPECT_EQ(visibleText(QStringLiteral("\f25\t0") + QChar(0) + QStringLiteral("\x1b\x7f") + QChar(0x85) +
                          QChar(0xFEFF) + QChar(0x200B) + QStringLiteral("é")),
              QStringLiteral("<FF>25<TAB>0<NUL><ESC><DEL><U+0085><BOM><U+200B>é"));
    // Positions 5 to 10 (5 + 6 - 1) of "0001  25\f00" are "  25\f0", so the form feed lies inside
    // the field.
    const TextFile f(QByteArray("0001  25\f00\n"));
    try {
        refuseControls(f.lines()[0], {5, 6, QStringLiteral("amount field")}, f.cut(f.lines()[0], {5, 6, {}}));
        ADD_FAILURE() << "a form feed in a field was accepted";
    } catch (const TextFileError& e) {
        // The message gives the field name, its first and last positions, the named control and
        // the visible field text, with the line number on its own line.
        EXPECT_EQ(e.message(), QStringLiteral("The amount field (positions 5 to 10) holds the control character <FF>: "
                                              "\"  25<FF>0\".\nLine 1 of the file."));
    }
}

// Decoding all 256 bytes must give one character per byte, matching fromAnsiCode, and encoding
// that text must give back the same bytes.
TEST(Windows1252, DecodesAndEncodesEveryCodeAndRefusesWhatItCannotHold) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(text.at(b).unicode(), fromAnsiCode(b)) << b;
    EXPECT_EQ(toWindows1252(text), all);
    EXPECT_EQ(fromWindows1252("\x80\x8A\x9C\x93\x94\x96\xE9"), QStringLiteral("€Šœ“”–é"));
    EXPECT_EQ(toWindows1252(QStringLiteral("Café € ™")), QByteArray("Caf\xE9 \x80 \x99"));

    struct Case {
        QString text;
        char32_t character;
        qsizetype position;
    };
    // The position counts characters from 1, not UTF-16 units, so 😀 is at 2. The € after it can be
    // encoded, so 😀 is the character reported.
    const Case refused[] = {
        {QStringLiteral("Łódź"), U'Ł', 1},
        {QStringLiteral("ab\u0080"), U'\u0080', 3},  // a C1 control that 0x80 does not stand for
        {QStringLiteral("a😀b€"), U'😀', 2},           // a character beyond the BMP is one position
    };
    // Each text must throw; reaching ADD_FAILURE means it was encoded.
    for (const Case& c : refused) {
        try {
            toWindows1252(c.text);
            ADD_FAILURE() << c.text.toStdString();
        } catch (const Windows1252Error& e) {
            EXPECT_EQ(e.character(), c.character) << c.text.toStdString();
            EXPECT_EQ(e.position(), c.position) << c.text.toStdString();
        }
    }
}
