#pragma once
// The single-byte Windows-1252 code page of the documentary-credit files (application files and
// parameter files). Every byte has a character: the five codes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number, as Windows
// converts them, so any file decodes and encodes back to the same bytes. The module's own names for
// the core code page (core/Windows1252.h).
#include <QByteArray>
#include <QString>
#include <optional>

namespace payments::dc {

// The characters of the bytes.
QString decodeWindows1252(const QByteArray& bytes);

// The bytes of the text, or nothing when a character has no Windows-1252 code; then *badChar (when
// given) receives the first such character.
std::optional<QByteArray> encodeWindows1252(const QString& text, QString* badChar = nullptr);

// Whether the character (a whole code point) has a Windows-1252 code.
bool inWindows1252(char32_t character);

}  // namespace payments::dc
