/*
 * Wraps the core Windows-1252 conversion: encoding turns the core's thrown error into an empty
 * result instead of an exception.
 */
#include "dcapp/Ansi.h"

#include <QStringView>

#include "core/Windows1252.h"

namespace payments::dc {

QString decodeWindows1252(const QByteArray& bytes) { return fromWindows1252(bytes); }

std::optional<QByteArray> encodeWindows1252(const QString& text, QString* badChar) {
    try {
        return toWindows1252(text);
    } catch (const Windows1252Error& e) {
        if (badChar) {
            const char32_t c = e.character();
            *badChar = QString::fromUcs4(&c, 1);
        }
        return std::nullopt;
    }
}

// A negative code from ansiCode means the character has none.
bool inWindows1252(char32_t character) { return ansiCode(character) >= 0; }

}  // namespace payments::dc
