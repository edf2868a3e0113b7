/*
 * Converts between Windows-1252 bytes and Qt text through one 32-entry table for 0x80 to 0x9F;
 * every other code maps to the Unicode character of the same number. ansiCode and fromAnsiCode
 * convert single characters, fromWindows1252 decodes byte by byte, and toWindows1252 encodes
 * through ansiCode and throws with the text describe builds.
 */
#include "core/Windows1252.h"

#include <array>
#include <string>

namespace payments {

namespace {

// Windows-1252 codes 0x80 to 0x9F; the rest of the code page equals Unicode.
constexpr std::array<char16_t, 32> kAnsi80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The code point is shown in uppercase hex padded to four digits, so U+E9 appears as U+00E9 and
// U+1F600 keeps five digits.
std::string describe(char32_t character, qsizetype position) {
    const QString shown = QString::fromUcs4(&character, 1);
    return "Character '" + shown.toStdString() + "' (U+" +
           QStringLiteral("%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper().toStdString() +
           ") at position " + std::to_string(position) + " has no Windows-1252 code";
}

}  // namespace

int ansiCode(char32_t character) {
    // A character above 0xFF is found only through the table; because the table holds 16-bit
    // values, a character outside the BMP always gives -1.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<int>(character);
    for (std::size_t i = 0; i < kAnsi80.size(); ++i)
        if (kAnsi80[i] == character) return static_cast<int>(0x80 + i);
    return -1;
}

char32_t fromAnsiCode(int code) {
    if (code < 0 || code > 255) throw std::out_of_range("ANSI code out of range: " + std::to_string(code));
    if (code >= 0x80 && code < 0xA0) return kAnsi80[static_cast<std::size_t>(code - 0x80)];
    return static_cast<char32_t>(code);
}

QString fromWindows1252(QByteArrayView bytes) {
    // The string is sized to the byte count and is filled completely below, since each byte maps
    // to exactly one 16-bit unit.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char b : bytes) {
        const auto code = static_cast<unsigned char>(b);
        *d++ = QChar(code >= 0x80 && code < 0xA0 ? kAnsi80[code - 0x80] : static_cast<char16_t>(code));
    }
    return out;
}

Windows1252Error::Windows1252Error(char32_t character, qsizetype position)
    : std::runtime_error(describe(character, position)), character_(character), position_(position) {}

QByteArray toWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    qsizetype position = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Positions count characters, and a surrogate pair counts once: in "a", U+1F600, "é" the
        // emoji is position 2, and the error carries (U+1F600, 2). A lone surrogate is looked up
        // as its own unit.
        ++position;
        char32_t character = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const int code = ansiCode(character);
        if (code < 0) throw Windows1252Error(character, position);
        out += static_cast<char>(code);
    }
    return out;
}

}  // namespace payments
