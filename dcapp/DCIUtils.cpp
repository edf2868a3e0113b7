/*
 * Shared text and file helpers for the application editor. ReadTextFile and WriteTextFile move
 * Windows-1252 text files whole. ReadDocumentPar and ReadComboPar split parameter files into lines
 * through textLines, then into columns. KeyFilter and boxText share one key-mode table (allowed),
 * so a character refused while typing is also stripped from pasted text. The reserved characters
 * "|", "~" and "`" are kept out of document texts, list items and box text.
 */
#include "dcapp/DCIUtils.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringView>
#include <algorithm>

#include "core/ProgramFolder.h"
#include "core/Prompt.h"
#include "dcapp/Ansi.h"

namespace payments::dc {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isCapital(int c) { return c >= 'A' && c <= 'Z'; }
bool isSmall(int c) { return c >= 'a' && c <= 'z'; }
bool isLetter(int c) { return isCapital(c) || isSmall(c); }

// The key-mode table: each mode from 1 to 19 names the characters it lets through, e.g. mode 2
// allows digits and "."; mode 0 and any unlisted mode allow everything. Modes 6 and 7 share one
// set, as do 9 and 18.
bool allowed(int c, int mode) {
    switch (mode) {
        case 1:
            return isDigit(c);
        case 2:
            return isDigit(c) || c == '.';
        case 3:
            return isDigit(c) || c == '-';
        case 4:
            return isDigit(c) || c == '-' || c == '.';
        case 5:
            return isCapital(c);
        case 6:
        case 7:
            return isLetter(c);
        case 8:
            return !isDigit(c);
        case 9:
        case 18:
            return !isSmall(c);
        case 10:
            return !isCapital(c);
        case 11:
            return isCapital(c) || c == '-';
        case 12:
            return isCapital(c) || isDigit(c);
        case 13:
            return isSmall(c) || isDigit(c);
        case 14:
            return isLetter(c) || isDigit(c);
        case 15:
            return isLetter(c) || c == ' ';
        case 16:
            return isLetter(c) || isDigit(c) || c == ' ';
        case 17:
            return isCapital(c) || isDigit(c) || c == ' ';
        case 19:
            return isDigit(c) || c == '/' || c == '-' || c == '.';
        default:
            return true;
    }
}

// A line of a parameter file that names where it stands, for messages.
QString lineOf(const QString& path, int number) { return QStringLiteral("line %1 of %2").arg(number).arg(shown(path)); }

}  // namespace

// Returns the text before the first delimiter (mode 0) or after it (any other mode); with no
// delimiter found, or an empty one, the whole text comes back. Token("EUR,USD,GBP", ",", 1) gives
// "USD,GBP".
QString Token(const QString& text, const QString& delimiter, int mode) {
    if (delimiter.isEmpty()) return text;
    const qsizetype at = text.indexOf(delimiter);
    if (at < 0) return text;
    return mode == 0 ? text.left(at) : text.mid(at + 1);  // the delimiter counts as one character
}

QString ReplaceAll(QString text, const QString& search, const QString& replacement) {
    if (search.isEmpty()) return text;
    // When the replacement holds the search text, each pass would find it again and the loop would
    // never end, so only one pass is made.
    if (replacement.contains(search)) return text.replace(search, replacement);
    // Otherwise passes repeat until nothing changes, which catches matches that a replacement
    // creates: replacing "aa" with "a" turns "aaaa" into "aa", then "a".
    for (;;) {
        QString next = text;
        next.replace(search, replacement);
        if (next == text) return text;
        text = std::move(next);
    }
}

int CountChar(const QString& text, int characterCode) {
    // A QChar holds one UTF-16 unit, so negative codes and codes above 0xFFFF count as 0.
    if (characterCode < 0 || characterCode > 0xFFFF) return 0;
    return static_cast<int>(text.count(QChar(static_cast<char16_t>(characterCode))));
}

bool ReadTextFile(const QString& path, QString& text, QString* error) {
    QFile file(path);
    // A failed open reports "there is no such file" when nothing exists at the path, and Qt's
    // error text otherwise; text is left untouched on any failure.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("The file %1 cannot be read: %2.")
                    .arg(shown(path), file.exists() ? file.errorString() : QStringLiteral("there is no such file"));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll can stop short on a device error, so the error is checked instead of decoding a
    // partial file.
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("The file %1 cannot be read: %2.").arg(shown(path), file.errorString());
        return false;
    }
    text = decodeWindows1252(bytes);
    return true;
}

bool WriteTextFile(const QString& path, const QString& text, QString* error) {
    auto refuse = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QString bad;
    // Encoding comes first, so a character outside the code page refuses the write before any file
    // is opened; bad receives the offending character.
    const std::optional<QByteArray> bytes = encodeWindows1252(text, &bad);
    if (!bytes)
        return refuse(
            QStringLiteral("%1 cannot be written: the character \"%2\" (U+%3) cannot be stored in "
                           "its code page (Windows-1252).")
                .arg(shown(path), bad,
                     QString::number(bad.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    // QSaveFile writes to a temporary file and replaces the target only at commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return refuse(QStringLiteral("The file %1 cannot be written: %2.").arg(shown(path), file.errorString()));
    // Only the owner may read and write the new file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write skips commit, and the uncommitted QSaveFile is discarded, so the previous file
    // stays in place.
    if (file.write(*bytes) != bytes->size() || !file.commit())
        return refuse(QStringLiteral("The file %1 cannot be written: %2. The file that was there is unchanged.")
                          .arg(shown(path), file.errorString()));
    return true;
}

int KeyFilter(int key, int mode, Prompt& prompt) {
    int result = key;
    // Key 8 (ASCII backspace) always passes, as does any key under a mode outside 1 to 19. A
    // refused key comes back as 0, and a key that is itself 0 also beeps.
    if (key != 8 && mode >= 1 && mode <= 19 && !allowed(key, mode)) result = 0;
    if (result == 0) prompt.beep();
    return result;
}

QStringList textLines(const QString& text) {
    QString t = text;
    // CR LF and a lone CR both become LF before splitting. One empty entry left by a final line
    // break is dropped, so an empty text gives no lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::optional<QStringList> ReadDocumentPar(const ProgramFolder& folder, const QString& tradeTerm, const QString& mode,
                                           QString* error) {
    const QString path = folder.file(kDocumentParFile);
    QString text;
    if (!ReadTextFile(path, text, error)) return std::nullopt;
    const QString term = tradeTerm.trimmed();
    // Lines have the form terms|mode|document. For EXW only lines with an empty mode column match.
    // For any other term the mode column must equal the mode exactly, while the terms column need
    // only contain the term, e.g. "FOB CFR|SEA|..." matches FOB with SEA.
    const QString wanted = term == QLatin1String("EXW") ? QString() : mode.trimmed();
    QStringList documents;
    const QStringList lines = textLines(text);
    // At most six documents are taken; matching lines after that are not read.
    for (int i = 0; i < lines.size() && documents.size() < 6; ++i) {
        const QString& line = lines[i];
        const qsizetype first = line.indexOf(QLatin1Char('|'));
        // Lines with fewer than two bars are skipped silently.
        if (first < 0) continue;
        const qsizetype second = line.indexOf(QLatin1Char('|'), first + 1);
        if (second < 0) continue;
        if (!QStringView(line).left(first).contains(term)) continue;
        if (QStringView(line).mid(first + 1, second - first - 1) != wanted) continue;
        const QString document = line.mid(second + 1);
        // A document holding "|" or "~" would break the application's fields, so a single such
        // line refuses the whole file.
        if (document.contains(QLatin1Char('|')) || document.contains(QLatin1Char('~'))) {
            if (error)
                *error = QStringLiteral(
                             "The document text on %1 holds \"|\" or \"~\", which an application cannot "
                             "store; correct the file.")
                             .arg(lineOf(path, i + 1));
            return std::nullopt;
        }
        documents << document;
    }
    return documents;
}

std::optional<std::vector<QStringList>> ReadComboPar(const ProgramFolder& folder, int listCount, QString* error) {
    const QString path = folder.file(kComboParFile);
    QString text;
    if (!ReadTextFile(path, text, error)) return std::nullopt;
    // One list for each index from 0 to listCount-1; a negative count gives none.
    std::vector<QStringList> lists(static_cast<size_t>(std::max(listCount, 0)));
    const QStringList lines = textLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The first two characters are the list number and the next two are skipped; the item
        // starts at the fifth. Lines shorter than five characters are skipped, so every item has
        // at least one character: " 5: SEA" adds "SEA" to list 5.
        if (line.size() < 5) continue;
        bool number = false;
        const int list = line.left(2).trimmed().toInt(&number);
        // Non-numeric prefixes, lists 0 and 1, and numbers from listCount up are skipped, so lists
        // 0 and 1 always stay empty.
        if (!number || list <= 1 || list >= listCount) continue;
        const QString item = line.mid(4);
        for (const char32_t c : QStringView(item).toUcs4()) {
            // A single reserved or control character refuses the whole file rather than dropping
            // just that item.
            if (isReservedCharacter(c) || c < 32) {
                if (error)
                    *error = QStringLiteral(
                                 "The item on %1 holds a character no list item may hold (\"|\", \"~\", "
                                 "\"`\" or a control character); correct the file.")
                                 .arg(lineOf(path, i + 1));
                return std::nullopt;
            }
        }
        lists[static_cast<size_t>(list)] << item;
    }
    return lists;
}

// These three carry structure in the application file: "|" separates fields, "~" splits field 54,
// and "`" stands for a line break in fields 54 and 56.
bool isReservedCharacter(char32_t character) { return character == U'|' || character == U'~' || character == U'`'; }

QString boxText(const QString& text, const BoxRule& rule, bool* refused) {
    QString t = text;
    // CR LF and a lone CR become LF, so each line break is handled once below.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out;
    out.reserve(t.size());
    for (char32_t c : QStringView(t).toUcs4()) {
        if (c == U'\n') {
            // Line breaks survive as LF only in multi-line boxes; in single-line boxes they vanish
            // without any joining space.
            if (rule.multiLine) out += QLatin1Char('\n');
            continue;
        }
        if (c == U'\t') c = U' ';
        // Control characters, DEL, reserved characters and those outside Windows-1252 are dropped
        // silently, without setting *refused.
        if (c < 32 || c == 127 || isReservedCharacter(c) || !inWindows1252(c)) continue;
        if (rule.capitals) {
            const char32_t upper = QChar::toUpper(c);
            // The capital is kept only if it is also in Windows-1252; otherwise the small letter
            // stays.
            if (inWindows1252(upper)) c = upper;
        }
        // Only the key mode sets *refused, so a caller can tell a key-mode rejection from silent
        // clean-up. *refused is never reset to false here.
        if (rule.keyMode != 0 && (c > 0xFFFF || !allowed(static_cast<int>(c), rule.keyMode))) {
            if (refused) *refused = true;
            continue;
        }
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// Each grave accent becomes a bare LF, not CR LF.
QString accentsToLineBreaks(const QString& text) {
    QString t = text;
    return t.replace(QLatin1Char('`'), QLatin1Char('\n'));
}

// CR LF pairs are replaced first so each pair becomes one accent, not two: "a\r\nb" gives "a`b",
// which accentsToLineBreaks turns into "a\nb".
QString lineBreaksToAccents(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("`"));
    t.replace(QLatin1Char('\r'), QLatin1Char('`'));
    return t.replace(QLatin1Char('\n'), QLatin1Char('`'));
}

}  // namespace payments::dc
