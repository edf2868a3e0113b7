#pragma once
// The Windows-1252 code page ("ANSI" on western Windows), the code page of customers' text files
// and of the text scrambling. It equals Latin-1 except in 0x80 to 0x9F, where it holds the euro
// sign, curly quotes, dashes, Š š Ž ž Œ œ Ÿ and a few more. Qt has no codec for it without ICU.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>

namespace payments {

// The Windows-1252 code (0 to 255) of a character, or -1 when the code page has no such character.
// The five codes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// control characters of the same number, as Windows converts them, so every code has one character.
int ansiCode(char32_t character);
// The character of a Windows-1252 code (0 to 255).
char32_t fromAnsiCode(int code);

// Text from Windows-1252 bytes; every byte is one character.
QString fromWindows1252(QByteArrayView bytes);

// A character the code page cannot hold, found while encoding.
class Windows1252Error : public std::runtime_error {
public:
    Windows1252Error(char32_t character, qsizetype position);
    char32_t character() const { return character_; }
    qsizetype position() const { return position_; }  // 1-based, in characters of the text

private:
    char32_t character_;
    qsizetype position_;
};

// Windows-1252 bytes of a text. Throws Windows1252Error for the first character the code page
// cannot hold (nothing is replaced by "?").
QByteArray toWindows1252(const QString& text);

}  // namespace payments
