/*
 * Reads a text file's bytes into numbered lines and cuts fixed-position fields out of them. The
 * constructor detects the encoding. A UTF-16 byte-order mark selects UTF-16. Otherwise each line
 * is classed as ASCII, multi-byte UTF-8 or invalid UTF-8, and the file reads as UTF-8 unless some
 * line is invalid, which makes it Windows-1252. For each line it keeps the decoded text in lines_;
 * the matching entry of extra_ holds the raw bytes of a multi-byte UTF-8 line and whether its text
 * has surrogate pairs. settleUnit decides from the file's fields whether positions count
 * characters or bytes, and cut() reads positions in the unit it last chose. The free functions
 * show control characters in field values and refuse them.
 */
#include "core/TextFile.h"

#include <QByteArrayView>
#include <QStringView>
#include <algorithm>
#include <optional>

#include "core/Windows1252.h"

namespace payments {

namespace {

// 0x1A is the end-of-file mark the splitter stops at; form feeds and the BOM are dropped from the
// start of lines.
constexpr char16_t kCtrlZ = 0x1A;
constexpr char16_t kFormFeed = 0x0C;
constexpr char16_t kBom = 0xFEFF;

// A line's code units [begin, end) within the file.
struct Range {
    qsizetype begin = 0;
    qsizetype end = 0;
};

struct Split {
    std::vector<Range> lines;
    long long ctrlZLine = 0;  // the line that holds the end-of-file mark, 0 when there is none
    bool textAfterCtrlZ = false;
};

// These let one splitter template read both byte views and UTF-16 views. A char is taken as
// unsigned so that bytes from 0x80 upward don't compare as negative.
char16_t unitOf(char c) { return static_cast<unsigned char>(c); }
char16_t unitOf(QChar c) { return c.unicode(); }

// Splits code units (bytes of an 8-bit or UTF-8 file, or UTF-16 units) into lines: CR LF, LF and
// CR alone end a line; the first Ctrl-Z ends the file.
template <typename Units>
Split splitUnits(const Units& u, qsizetype from) {
    Split out;
    const qsizetype n = u.size();
    // end is the first Ctrl-Z at or after from, or the size when there is none.
    qsizetype end = n;
    for (qsizetype i = from; i < n; ++i)
        if (unitOf(u[i]) == kCtrlZ) {
            end = i;
            break;
        }
    // Padding after the mark (blanks, tabs, line ends, NUL or more Ctrl-Z) is allowed. Any other
    // unit sets textAfterCtrlZ, which the constructor turns into an error.
    for (qsizetype i = end + 1; i < n; ++i) {
        const auto c = unitOf(u[i]);
        if (c != kCtrlZ && c != u'\r' && c != u'\n' && c != u' ' && c != u'\t' && c != 0) out.textAfterCtrlZ = true;
    }
    qsizetype start = from;
    for (qsizetype i = from; i < end;) {
        const auto c = unitOf(u[i]);
        if (c == u'\r' || c == u'\n') {
            out.lines.push_back({start, i});
            // CR LF counts as one line end: "a\r\nb" gives lines a and b, while "a\r\rb" gives a,
            // an empty line and b. The pairing check stops at end, so a CR just before Ctrl-Z
            // never pairs with anything after the mark.
            i += (c == u'\r' && i + 1 < end && unitOf(u[i + 1]) == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (end < n) out.ctrlZLine = static_cast<long long>(out.lines.size()) + 1;
    // A last line without a line end is kept, but a file ending in a line end adds no empty line.
    if (start < end) out.lines.push_back({start, end});
    return out;
}

// Bytes of one line as a UTF-8 reader sees them.
enum class Utf8Kind { Ascii, MultiByte, Invalid };

// Walks each sequence by its lead byte. Leads 0x80 to 0xC1 and 0xF5 upward are refused at once.
// After decoding, overlong three- and four-byte forms, surrogate code points and values above
// U+10FFFF are refused as well. A line whose bytes are all below 0x80 is Ascii.
Utf8Kind classifyUtf8(QByteArrayView b) {
    bool multi = false;
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return Utf8Kind::Invalid;
        }
        // A sequence cut off by the end of the line is invalid.
        if (i + len > n) return Utf8Kind::Invalid;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(b[i + k]);
            if ((cc & 0xC0) != 0x80) return Utf8Kind::Invalid;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return Utf8Kind::Invalid;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return Utf8Kind::Invalid;
        multi = true;
        i += len;
    }
    return multi ? Utf8Kind::MultiByte : Utf8Kind::Ascii;
}

// Drops byte-order marks and form feeds at the start of a line of bytes.
QByteArrayView dropMarks(QByteArrayView b) {
    for (;;) {
        // Marks in a row are all dropped, so "\f\f" or a BOM followed by a form feed at a line's
        // start vanishes before the line is classified.
        if (b.startsWith("\xEF\xBB\xBF"))
            b = b.sliced(3);
        else if (b.startsWith('\f'))
            b = b.sliced(1);
        else
            return b;
    }
}

QStringView dropMarks(QStringView s) {
    while (!s.isEmpty() && (s.front() == QChar(kBom) || s.front() == QChar(kFormFeed))) s = s.sliced(1);
    return s;
}

bool hasSurrogates(const QString& s) {
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSurrogate(); });
}

// Characters (code points) of a text: a character outside the BMP is one position.
qsizetype characterCount(const QString& s, bool surrogates) {
    // Without surrogates each QChar is one character. With them, every unit except a low surrogate
    // is counted, so "a😀" (three units) counts 2.
    if (!surrogates) return s.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s.at(i).isLowSurrogate()) ++n;
    return n;
}

// Positions start at 1, and a start or length below 1 gives an empty text. next() steps over a
// surrogate pair as one character, so start 2 and length 1 on "a😀b" return the emoji's two units.
// Past the end of the line the result is shortened or empty.
QString cutCharacters(const QString& s, bool surrogates, const TextField& f) {
    if (f.start < 1 || f.length < 1) return QString();
    if (!surrogates) return s.mid(f.start - 1, f.length);
    const auto next = [&s](qsizetype k) {
        return (s.at(k).isHighSurrogate() && k + 1 < s.size() && s.at(k + 1).isLowSurrogate()) ? k + 2 : k + 1;
    };
    qsizetype i = 0;
    for (int pos = 1; i < s.size() && pos < f.start; ++pos) i = next(i);
    const qsizetype begin = i;
    for (int taken = 0; i < s.size() && taken < f.length; ++taken) i = next(i);
    return s.mid(begin, i - begin);
}

QString positions(const TextField& f) {
    // For start 5 and length 3 this reads "positions 5 to 7"; the end is computed in long long.
    return QStringLiteral("positions %1 to %2").arg(f.start).arg(static_cast<long long>(f.start) + f.length - 1);
}

const char* const kC0Names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                  "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                  "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Control characters, and the format characters that print as nothing (byte-order mark, zero-width
// space and joiners, soft hyphen): in a field they make a code that looks known match nothing.
bool isControl(char16_t c) {
    // Covers C0 controls, DEL and the C1 range, the BOM, and every character Unicode classes as a
    // format character.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == kBom || QChar::category(c) == QChar::Other_Format;
}

QString controlName(char16_t c) {
    if (c < 0x20) return QLatin1Char('<') + QLatin1String(kC0Names[c]) + QLatin1Char('>');
    if (c == 0x7F) return QStringLiteral("<DEL>");
    if (c == kBom) return QStringLiteral("<BOM>");
    // Any other control is written as at least four upper-case hex digits, so a zero-width space
    // shows as <U+200B>.
    return QStringLiteral("<U+%1>").arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

}  // namespace

// The reason is also handed to std::runtime_error, so what() carries it as well.
TextFileError::TextFileError(long long line, const QString& reason)
    : std::runtime_error(reason.toStdString()), line_(line), reason_(reason) {}

QString TextFileError::message() const {
    return line_ > 0 ? reason_ + QStringLiteral("\nLine %1 of the file.").arg(line_) : reason_;
}

bool TextLine::isBlank() const {
    // Only spaces and tabs count as blank, and an empty line is blank too.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

TextFile::TextFile(const QByteArray& content) {
    const QByteArrayView all(content);
    // Used on both the UTF-16 split and the byte split, so a Ctrl-Z followed by text is refused in
    // every encoding.
    const auto refuseCtrlZ = [](const Split& split) {
        if (split.textAfterCtrlZ)
            throw TextFileError(split.ctrlZLine,
                                QStringLiteral("An end-of-file mark <SUB> (Ctrl-Z) stands before more text: the file "
                                               "looks like files joined together. Remove the mark or the text after "
                                               "it and load the file again."));
    };

    // FF FE means little-endian and FE FF big-endian; the two mark bytes are dropped before
    // decoding.
    if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF")) {
        // UTF-16 with its byte-order mark: a spreadsheet's "Unicode text".
        encoding_ = all.startsWith("\xFF\xFE") ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        const QByteArrayView body = all.sliced(2);
        // An odd byte count leaves half a character at the end, and this is refused before
        // anything is decoded.
        if (body.size() % 2 != 0)
            throw TextFileError(0, QStringLiteral("The file is UTF-16 text (it starts with a byte-order mark) but "
                                                  "ends in half a character: it is cut short."));
        QString text(body.size() / 2, Qt::Uninitialized);
        const bool little = encoding_ == TextEncoding::Utf16LE;
        // Units are put together by hand. In little-endian the first byte is the low one, so bytes
        // 41 00 give U+0041.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto lo = static_cast<unsigned char>(body[2 * i + (little ? 0 : 1)]);
            const auto hi = static_cast<unsigned char>(body[2 * i + (little ? 1 : 0)]);
            text[i] = QChar(static_cast<char16_t>(hi << 8 | lo));
        }
        const Split split = splitUnits(QStringView(text), 0);
        refuseCtrlZ(split);
        lines_.reserve(split.lines.size());
        extra_.reserve(split.lines.size());
        long long number = 0;
        for (const Range& r : split.lines) {
            ++number;
            // Marks are dropped after splitting, so every line may begin with its own BOM or form
            // feeds.
            const QString line = dropMarks(QStringView(text).sliced(r.begin, r.end - r.begin)).toString();
            // Every high surrogate must be followed by a low one, and every low one preceded by a high one.
            for (qsizetype i = 0; i < line.size(); ++i) {
                const QChar c = line.at(i);
                const bool paired = c.isHighSurrogate()  ? i + 1 < line.size() && line.at(i + 1).isLowSurrogate()
                                    : c.isLowSurrogate() ? i > 0 && line.at(i - 1).isHighSurrogate()
                                                         : true;
                // Line numbers count every split line, blank ones included, so the number reported
                // matches the line in the file.
                if (!paired) throw TextFileError(number, QStringLiteral("The line holds a broken UTF-16 character."));
            }
            lines_.push_back({number, line});
            // UTF-16 lines keep no bytes. settleUnit keeps characters for any encoding other than
            // UTF-8, so these lines are always cut by character.
            extra_.push_back({QByteArray(), hasSurrogates(line)});
        }
        return;
    }

    // UTF-8 or Windows-1252: line ends and Ctrl-Z are the same bytes in both.
    const bool utf8Bom = all.startsWith("\xEF\xBB\xBF");
    // Starting the split at byte 3 skips a UTF-8 BOM.
    const Split split = splitUnits(all, utf8Bom ? 3 : 0);
    refuseCtrlZ(split);
    std::vector<QByteArrayView> raw;
    std::vector<Utf8Kind> kinds;
    raw.reserve(split.lines.size());
    kinds.reserve(split.lines.size());
    // The first line number of each kind, or 0 when the file has no such line.
    long long firstInvalid = 0, firstMulti = 0;
    for (const Range& r : split.lines) {
        raw.push_back(dropMarks(all.sliced(r.begin, r.end - r.begin)));
        kinds.push_back(classifyUtf8(raw.back()));
        const auto number = static_cast<long long>(raw.size());
        if (kinds.back() == Utf8Kind::Invalid && firstInvalid == 0) firstInvalid = number;
        if (kinds.back() == Utf8Kind::MultiByte && firstMulti == 0) firstMulti = number;
    }
    // A UTF-8 BOM promises UTF-8 throughout, so even one invalid line is an error.
    if (firstInvalid != 0 && utf8Bom)
        throw TextFileError(firstInvalid, QStringLiteral("The file starts with a UTF-8 byte-order mark, but this line "
                                                         "is not UTF-8 text. Save the file again in one encoding."));
    if (firstInvalid != 0 && firstMulti != 0)
        throw TextFileError(firstInvalid,
                            QStringLiteral("Line %1 is UTF-8 text but this line is not: the file mixes two "
                                           "encodings (files of different kinds joined together?). Save it again in "
                                           "one encoding.")
                                .arg(firstMulti));
    // Otherwise any invalid line makes the whole file Windows-1252, and a file of only ASCII lines
    // counts as UTF-8.
    encoding_ = firstInvalid != 0 ? TextEncoding::Windows1252 : TextEncoding::Utf8;

    lines_.reserve(raw.size());
    extra_.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto number = static_cast<long long>(i) + 1;
        if (encoding_ == TextEncoding::Windows1252) {
            // Windows-1252 lines are decoded in full and keep no bytes, so they are cut by
            // character.
            lines_.push_back({number, fromWindows1252(raw[i])});
            extra_.push_back({});
        } else if (kinds[i] == Utf8Kind::MultiByte) {
            // Only multi-byte UTF-8 lines keep their bytes, which cutBytes needs. An empty utf8
            // field tells the other paths to cut by character.
            const QByteArray bytes = raw[i].toByteArray();
            QString text = QString::fromUtf8(bytes);
            const bool surrogates = hasSurrogates(text);
            lines_.push_back({number, std::move(text)});
            extra_.push_back({bytes, surrogates});
        } else {
            // ASCII bytes read the same in Latin-1, and for these lines byte positions and
            // character positions agree.
            lines_.push_back({number, QString::fromLatin1(raw[i])});
            extra_.push_back({});
        }
    }
}

// True when at least one line holds something other than spaces and tabs.
bool TextFile::hasContent() const {
    return std::any_of(lines_.cbegin(), lines_.cend(), [](const TextLine& l) { return !l.isBlank(); });
}

// Cuts a field by byte positions in the line's UTF-8 bytes. Lines without kept bytes fall back to
// character positions, which give the same result for them. *split is set when the field starts on
// a continuation byte or the byte just after its end is one, that is, when a character is cut in
// two.
QString TextFile::cutBytes(qsizetype index, const TextField& f, bool* split) const {
    const Extra& x = extra_[static_cast<std::size_t>(index)];
    if (x.utf8.isEmpty()) return cutCharacters(lines_[static_cast<std::size_t>(index)].text, false, f);
    if (f.start < 1 || f.length < 1) return QString();
    const QByteArray& u = x.utf8;
    const qsizetype begin = f.start - 1;
    if (begin >= u.size()) return QString();
    // end is clipped to the line: start 8 and length 5 on 10 bytes take bytes 8 to 10.
    const qsizetype end = std::min<qsizetype>(u.size(), begin + f.length);
    const auto continuation = [&u](qsizetype k) {
        return k < u.size() && (static_cast<unsigned char>(u[k]) & 0xC0) == 0x80;
    };
    if (split && (continuation(begin) || continuation(end))) *split = true;
    return QString::fromUtf8(u.mid(begin, end - begin));
}

// Only UTF-8 files can differ, so every other encoding keeps characters. It first looks for a line
// and field where the two readings differ; if none does, characters stay. Otherwise line lengths
// decide. Lengths equal only in characters keep characters. Lengths equal only in bytes switch to
// bytes, after checking that no field splits a character. Any other outcome is refused, with both
// readings shown.
PositionUnit TextFile::settleUnit(const std::vector<TextField>& fields) {
    unit_ = PositionUnit::Characters;
    if (encoding_ != TextEncoding::Utf8) return unit_;

    // The first line and field where reading in characters and reading in bytes differ.
    struct Difference {
        std::size_t line = 0;
        const TextField* field = nullptr;
        QString characters, bytes;
    };
    std::optional<Difference> first;
    for (std::size_t i = 0; i < lines_.size() && !first; ++i) {
        // ASCII lines (no kept bytes) and blank lines read the same either way, so they are
        // skipped.
        if (extra_[i].utf8.isEmpty() || lines_[i].isBlank()) continue;
        for (const TextField& f : fields) {
            bool split = false;
            const QString chars = cutCharacters(lines_[i].text, extra_[i].surrogates, f);
            const QString bytes = cutBytes(static_cast<qsizetype>(i), f, &split);
            // A split character counts as a difference even when the two texts happen to match.
            if (split || chars != bytes) {
                first = Difference{i, &f, chars, bytes};
                break;
            }
        }
    }
    if (!first) return unit_;

    // A fixed-width file's lines are equally long in its writer's unit.
    std::optional<qsizetype> charLength, byteLength;
    bool charsEqual = true, bytesEqual = true;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].isBlank()) continue;
        const qsizetype c = characterCount(lines_[i].text, extra_[i].surrogates);
        // For lines without kept bytes the byte count equals the QString length.
        const qsizetype b = extra_[i].utf8.isEmpty() ? lines_[i].text.size() : extra_[i].utf8.size();
        // The first non-blank line sets the lengths every other line is compared with. Lines "aé"
        // (2 characters, 3 bytes) and "abc" (3 and 3) are equal only in bytes, so positions count
        // bytes.
        if (!charLength) {
            charLength = c;
            byteLength = b;
        }
        charsEqual = charsEqual && c == *charLength;
        bytesEqual = bytesEqual && b == *byteLength;
    }

    // Lengths equal in characters but not in bytes show the writer counted characters.
    if (charsEqual && !bytesEqual) return unit_;
    if (bytesEqual && !charsEqual) {
        unit_ = PositionUnit::Bytes;
        // Counted in bytes, no field may begin or end inside a character.
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (extra_[i].utf8.isEmpty() || lines_[i].isBlank()) continue;
            for (const TextField& f : fields) {
                bool split = false;
                cutBytes(static_cast<qsizetype>(i), f, &split);
                if (split)
                    throw TextFileError(
                        lines_[i].number,
                        QStringLiteral("The file's positions count bytes (its lines are equally long in bytes), but "
                                       "the %1 (%2) begins or ends inside a character written in more than one "
                                       "byte: \"%3\".")
                            .arg(f.name, positions(f), visibleText(lines_[i].text)));
            }
        }
        return unit_;
    }
    // Lengths equal in both units, or in neither, can't tell the unit, so the file is refused at
    // the first differing line.
    throw TextFileError(
        lines_[first->line].number,
        QStringLiteral("The line holds characters written in more than one byte before or inside the %1, and the "
                       "file does not show whether its positions count characters or bytes: counted in characters "
                       "the %1 reads \"%2\", counted in bytes \"%3\". Save the file as ANSI (Windows-1252) or "
                       "Unicode (UTF-16) text and load it again.")
            .arg(first->field->name, visibleText(first->characters), visibleText(first->bytes)));
}

QString TextFile::cut(const TextLine& line, const TextField& field) const {
    // Every line of the file is kept, blank ones too, so a line's number leads to its bytes.
    const auto index = static_cast<std::size_t>(line.number - 1);
    if (line.number < 1 || index >= lines_.size()) return QString();  // not a line of this file
    // No split flag is asked for here: in bytes mode the field is cut exactly at the byte
    // positions given.
    if (unit_ == PositionUnit::Bytes) return cutBytes(static_cast<qsizetype>(index), field, nullptr);
    return cutCharacters(line.text, extra_[index].surrogates, field);
}

QString visibleText(const QString& text) {
    // Text without controls is returned unchanged; otherwise each control becomes its name, so a
    // tab shows as <TAB> and a BOM as <BOM>.
    if (!hasControl(text)) return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (isControl(c.unicode()))
            out += controlName(c.unicode());
        else
            out += c;
    }
    return out;
}

bool hasControl(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isControl(c.unicode()); });
}

// Throws at the first control character of the value. The message names the field, its positions
// and the character, and shows the whole value with its controls made visible; a value without any
// returns normally.
void refuseControls(const TextLine& line, const TextField& field, const QString& value) {
    for (const QChar c : value)
        if (isControl(c.unicode()))
            throw TextFileError(line.number,
                                QStringLiteral("The %1 (%2) holds the control character %3: \"%4\".")
                                    .arg(field.name, positions(field), controlName(c.unicode()), visibleText(value)));
}

}  // namespace payments
