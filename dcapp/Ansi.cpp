#include "dcapp/Ansi.h"

#include <QList>
#include <QStringView>
#include <array>

namespace payments::dc {

namespace {

// Windows-1252 codes 0x80 to 0x9F; the rest of the code page equals Unicode.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

int codeOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return 0x80 + static_cast<int>(i);
    return -1;
}

}  // namespace

QString decodeWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto code = static_cast<unsigned char>(b);
        out += QChar(code >= 0x80 && code < 0xA0 ? kHigh[code - 0x80] : static_cast<char16_t>(code));
    }
    return out;
}

std::optional<QByteArray> encodeWindows1252(const QString& text, QString* badChar) {
    QByteArray out;
    out.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4()) {
        const int code = codeOf(c);
        if (code < 0) {
            if (badChar) *badChar = QString::fromUcs4(&c, 1);
            return std::nullopt;
        }
        out += static_cast<char>(code);
    }
    return out;
}

bool inWindows1252(char32_t character) { return codeOf(character) >= 0; }

}  // namespace payments::dc
