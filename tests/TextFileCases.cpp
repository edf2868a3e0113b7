/*
 * Supplies the text-file cases that upload tests run through: fixture files read from the source
 * tree, and variants built from the lines of the character-padded fixture. Each variant changes
 * one thing: line ends, inserted marks, control characters in the amount, empty content, or mixed
 * encodings. Cases are marked either to load or to be refused at a given line with a given part of
 * the message.
 */
#include "tests/TextFileCases.h"

#include <QFile>
#include <QList>
#include <stdexcept>

#include "core/TextFile.h"

namespace payments::testing {

// The fixture folder is found through PAYMENTS_SOURCE_DIR. A missing or unreadable file throws
// instead of yielding an empty case.
QByteArray textFixture(const QString& name) {
    QFile f(qEnvironmentVariable("PAYMENTS_SOURCE_DIR") + QStringLiteral("/tests/textfiles/") + name);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture " + name.toStdString());
    return f.readAll();
}

namespace {

// The lines of a LF file, each without its line end.
QList<QByteArray> linesOf(const QByteArray& lf) {
    // A file ending in LF splits into a trailing empty element, e.g. "a\nb\n" gives ["a","b",""].
    QList<QByteArray> lines = lf.split('\n');
    // Only that one trailing element is removed; blank lines inside or earlier stay.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QByteArray joined(const QList<QByteArray>& lines, const QByteArray& end) {
    QByteArray out;
    // Every line, the last included, is followed by end.
    for (const QByteArray& l : lines) out += l + end;
    return out;
}

// A loading case names no line (0) and no reason.
TextFileCase loads(const char* name, const QByteArray& content) { return {name, content, true, 0, QString()}; }

TextFileCase refused(const char* name, const QByteArray& content, long long line, const QString& reason) {
    return {name, content, false, line, reason};
}

}  // namespace

std::vector<TextFileCase> textFileCases() {
    const QByteArray chars = textFixture(QStringLiteral("chars_utf8.txt"));
    const QByteArray bytes = textFixture(QStringLiteral("printf_bytes_utf8.txt"));
    const QByteArray notepad = textFixture(QStringLiteral("notepad_bom_crlf.txt"));
    // The variants below index l[0] to l[2], so this fixture must hold at least three lines.
    const QList<QByteArray> l = linesOf(chars);
    const QByteArray bom("\xEF\xBB\xBF");

    // Line 2 with one character of its amount field (positions 33-42) replaced.
    const auto amountWith = [&](char c) {
        QList<QByteArray> m = l;
        m[1][36] = c;
        return joined(m, "\r\n");
    };
    QByteArray mixed = joined({l[0], l[1]}, "\r\n");
    mixed += QByteArray("003         Zo\xEB \x8Aimkov\xE1 \x80              3107913029\r\n");

    const QString unsettled = QStringLiteral("does not show whether its positions count characters or bytes");
    // chopped(2) drops the final CR LF, so "ends the last line" puts Ctrl-Z directly after its
    // text.
    std::vector<TextFileCase> cases = {
        // As the tools write them.
        loads("printf, byte-padded UTF-8", bytes),
        loads("character-padded UTF-8", chars),
        loads("Notepad UTF-8 with BOM, CR LF", notepad),
        loads("UTF-16 LE with BOM", textFixture(QStringLiteral("unicode_utf16le.txt"))),
        loads("UTF-16 BE with BOM", textFixture(QStringLiteral("unicode_utf16be.txt"))),
        loads("Windows-1252, CR LF", textFixture(QStringLiteral("ansi_1252_crlf.txt"))),
        // Line ends.
        loads("CR alone", joined(l, "\r")),
        loads("CR CR LF", joined(l, "\r\r\n")),
        loads("no line end after the last line", joined(l, "\r\n").chopped(2)),
        loads("blank lines between and after", l[0] + "\n\n" + l[1] + "\n   \n" + l[2] + "\n\n\n"),
        loads("byte-padded, CR alone", joined(linesOf(bytes), "\r")),
        // Marks.
        loads("two Notepad files joined: BOM before line 3", bom + joined({l[0], l[1]}, "\r\n") + bom + l[2] + "\r\n"),
        loads("form feed before line 3 (page break)", joined({l[0], l[1]}, "\r\n") + "\f" + l[2] + "\r\n"),
        loads("Ctrl-Z after the last line", joined(l, "\r\n") + "\x1A"),
        loads("Ctrl-Z ends the last line", joined(l, "\r\n").chopped(2) + "\x1A"),
        // Refused.
        refused("Ctrl-Z before more text", joined({l[0], l[1]}, "\r\n") + "\x1A" + l[2] + "\r\n", 3, "Ctrl-Z"),
        refused("NUL in the amount", amountWith('\0'), 2, "<NUL>"),
        refused("form feed inside the amount", amountWith('\f'), 2, "<FF>"),
        refused("tab inside the amount", amountWith('\t'), 2, "<TAB>"),
        refused("empty file", QByteArray(), 0, kMsgNoPaymentLines),
        refused("blank lines only", "\r\n   \r\n\t\r\n\f\r\n", 0, kMsgNoPaymentLines),
        refused("BOM only", bom, 0, kMsgNoPaymentLines),
        refused("byte-padded line alone: nothing settles the unit", linesOf(bytes)[0] + "\n", 1, unsettled),
        refused("byte-padded with a short last line", bytes + "004  Ann\n", 1, unsettled),
        refused("UTF-8 and Windows-1252 lines joined", mixed, 3, "mixes two encodings"),
        refused("UTF-16 without byte-order mark", textFixture(QStringLiteral("unicode_utf16le.txt")).sliced(2), 1,
                "<NUL>"),
        refused("zero-width space in a code (pasted from a web page)",
                "001\xE2\x80\x8B" + l[0].sliced(4) + "\n" + l[1] + "\n" + l[2] + "\n", 1, "<U+200B>"),
        refused("UTF-16 cut short", textFixture(QStringLiteral("unicode_utf16le.txt")).chopped(1), 0, "cut short"),
    };
    return cases;
}

}  // namespace payments::testing
