#pragma once
// A customer's text file of fixed-position lines, read as the tools that write such files mean it.
// Every upload of text lines reads its file through this one reader and keeps its own field rules.
//
// Decoding: a byte-order mark at the start chooses UTF-8, UTF-16 LE or UTF-16 BE. Without one the
// file is UTF-8 when its bytes are valid UTF-8, else Windows-1252 (not Latin-1: the euro sign,
// curly quotes, š, ž and Œ live in 0x80-0x9F). A file that mixes valid multi-byte UTF-8 with bytes
// that are not UTF-8 (two files of different kinds joined) is refused: either reading would turn
// one part's letters into others.
//
// Lines: CR LF, LF and CR alone each end a line; a final line end does not start another line.
// CR CR LF is a line end followed by an empty line (what a CR LF file looks like after one more
// LF -> CR LF conversion); the uploads pass over blank lines, so such a file loads like the
// original. A byte-order mark or a form feed at the start of a line is not part of the line: files
// joined with cat or COPY /B leave the second file's mark before a later line, and print-to-file
// output starts a page with a form feed.
//
// Ctrl-Z (0x1A) ends the file, as the DOS tools that append it mean. When text other than blanks,
// line ends and further Ctrl-Z follows it, the file is refused: a second file was joined after the
// mark, and neither stopping there nor reading on is sure to be what the customer meant.
//
// Positions: a line's positions count characters, except in a UTF-8 file whose writer padded its
// columns in bytes (printf- or COBOL-style programs). Where a character written in more than one
// byte stands before or inside a field that is read, the two readings differ; then the lines
// settle the unit (a fixed-width file's lines are equally long in its writer's unit) or the file is
// refused naming the line, because reading it in the wrong unit shifts every later field (an amount
// 1234 read as 123420). See settleUnit.
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace payments {

// The refusal of a file whose lines are all empty or blank: an upload of it would change amounts
// or a batch for a file that carries no payment.
inline const QString kMsgNoPaymentLines =
    QStringLiteral("The file holds no payment lines: it is empty or every line is blank.");

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

// What a line's positions count in.
enum class PositionUnit { Characters, Bytes };

// A field of a fixed-position line: 1-based start and length as the layout stores them, and the
// name a refusal calls it by ("amount field").
struct TextField {
    int start = 0;
    int length = 0;
    QString name;
};

// A file, or one line of it, that cannot be read as it stands. The reason is a sentence a user can
// act on, with control characters shown visibly.
class TextFileError : public std::runtime_error {
public:
    TextFileError(long long line, const QString& reason);
    long long line() const { return line_; }  // 1-based; 0 when the whole file is meant
    const QString& reason() const { return reason_; }
    // "Line 4: <reason>", or the reason alone for the whole file.
    QString message() const;

private:
    long long line_;
    QString reason_;
};

struct TextLine {
    long long number = 0;  // 1-based line number in the file (blank lines count)
    QString text;          // without line end and without the marks dropped at its start
    // Empty or only blanks and tabs: it carries no payment.
    bool isBlank() const;
};

class TextFile {
public:
    // Decodes and splits file content. Throws TextFileError when the content is not text this
    // reader can read without guessing (see above).
    explicit TextFile(const QByteArray& content);

    TextEncoding encoding() const { return encoding_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    // Whether some line is not blank.
    bool hasContent() const;

    // Decides the unit in which the given fields' positions count and keeps it for cut(). Returns
    // Characters unless the file is UTF-8 and the character and byte readings of some field differ
    // on some line; then the unit in which every non-blank line is equally long, when exactly one
    // of the two is. Throws TextFileError naming the first line where the readings differ when the
    // lines settle nothing, or the line where a byte position falls inside a character.
    PositionUnit settleUnit(const std::vector<TextField>& fields);
    PositionUnit unit() const { return unit_; }

    // A field of a line of this file in the settled unit: shorter or empty where the line ends
    // before it.
    QString cut(const TextLine& line, const TextField& field) const;

private:
    // Per line: its UTF-8 bytes when some character takes more than one byte (empty otherwise),
    // and whether its text holds characters outside the BMP (two UTF-16 units, one position).
    struct Extra {
        QByteArray utf8;
        bool surrogates = false;
    };

    QString cutBytes(qsizetype index, const TextField& field, bool* split) const;

    TextEncoding encoding_ = TextEncoding::Utf8;
    PositionUnit unit_ = PositionUnit::Characters;
    std::vector<TextLine> lines_;
    std::vector<Extra> extra_;
};

// The text with every control character (C0, DEL, C1), byte-order mark and other invisible format
// character shown by name: "<NUL>", "<TAB>", "<FF>", "<ESC>", "<DEL>", "<U+0085>", "<BOM>",
// "<U+200B>".
QString visibleText(const QString& text);
// Whether the text holds a character visibleText would name.
bool hasControl(const QString& text);
// Throws TextFileError naming the line, the field and the character when the field's value holds a
// control character: it would make a code that looks like a known one match nothing, or move an
// amount.
void refuseControls(const TextLine& line, const TextField& field, const QString& value);

}  // namespace payments
