/*
 * Implements the application record and its document file. documentText builds the header and the
 * "NNN:text|" pieces, which writeDocumentFile checks and hands to WriteTextFile. On the way back,
 * readDocumentFile reads the text through ReadTextFile, and parseDocumentText checks it and fills
 * a copy of the caller's record through ParseDCIFields. TransformText sits between text and file
 * on both paths and returns the text as given. saveDocument and loadDocument wrap the two paths
 * for an open document: they touch its state only on success and show any refusal through the
 * prompt.
 */
#include "dcapp/DCIData.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <stdexcept>

#include "core/Clock.h"
#include "core/Prompt.h"
#include "dcapp/Bank.h"
#include "dcapp/DCIUtils.h"

namespace payments::dc {

namespace {

// Twelve digits of save time plus the "C"/"X" flag; the document name in a header starts at this
// offset.
constexpr int kHeaderLength = 13;  // "ddmmyyyyhhmm" and the completed flag
// An application file holds at most 88 fields of a few lines each; anything much larger was picked
// by mistake and is refused before it is read into memory.
constexpr qint64 kLargestFile = 1024 * 1024;

// Guards both subscript operators, so any field access outside 0 to 100 throws before reaching the
// array, e.g. "DCIData has no field 101".
void checkIndex(int index) {
    if (index < 0 || index >= DCIData::kFieldCount)
        throw std::out_of_range("DCIData has no field " + std::to_string(index));
}

// Paths in messages appear with the platform's own separators, e.g. backslashes on Windows.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Whether the header is "ddmmyyyyhhmm" followed by "C" or "X".
bool wellFormedHeader(const QString& header) {
    // A header shorter than 13 characters has no flag at index 12, so it is refused before
    // indexing.
    if (header.size() < kHeaderLength) return false;
    // QChar::isDigit also accepts non-ASCII decimal digits; the extra bound lets only "0" to "9"
    // through.
    for (int i = 0; i < 12; ++i)
        if (!header[i].isDigit() || header[i].unicode() > '9') return false;
    return header[12] == QLatin1Char('C') || header[12] == QLatin1Char('X');
}

}  // namespace

QString& DCIData::operator[](int index) {
    checkIndex(index);
    return fields_[static_cast<size_t>(index)];
}

const QString& DCIData::operator[](int index) const {
    checkIndex(index);
    return fields_[static_cast<size_t>(index)];
}

// Empties every field 0 to 100, including those a load keeps.
void DCIData::clear() {
    for (QString& f : fields_) f.clear();
}

// A function-local static: one counter for the whole program, created on the first call.
OpenDocumentCounter& openDocuments() {
    static OpenDocumentCounter counter;
    return counter;
}

QString TransformText(const QString& text, const QString& /*key*/) { return text; }

// The C locale keeps the digits independent of the user's locale; 14:30 on 15 Mar 2007, not
// completed, named "appl01.dca", gives "150320071430Xappl01.dca|".
QString documentHeader(const QDateTime& savedAt, bool completed, const QString& name) {
    return QLocale::c().toString(savedAt, QStringLiteral("ddMMyyyyHHmm")) +
           (completed ? QLatin1Char('C') : QLatin1Char('X')) + name + QLatin1Char('|');
}

QString documentText(const DCIData& data, const QDateTime& savedAt, bool completed, const QString& name) {
    QString text = documentHeader(savedAt, completed, name);
    // Only fields up to kLastWritten are written, and empty ones are skipped; the zero-padded
    // index writes field 6 as "006:".
    for (int i = 0; i <= DCIData::kLastWritten; ++i) {
        if (data[i].isEmpty()) continue;
        text += QStringLiteral("%1:").arg(i, 3, 10, QLatin1Char('0')) + data[i] + QLatin1Char('|');
    }
    return text;
}

QString ParseDCIFields(DCIData& data, QString text) {
    // Fields below kFirstKept are cleared, so a field the text does not carry reads as empty
    // rather than keeping its old value.
    for (int i = 0; i < DCIData::kFirstKept; ++i) data[i].clear();
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    // With no "|" there is no header, and the empty result makes the caller refuse the text.
    if (bar < 0) return {};
    const QString header = text.left(bar);
    qsizetype from = bar + 1;
    // Each pass takes the piece between two bars, so text after the last bar never becomes a
    // piece; "...Xappl01.dca|000:AP01|006:25000.00|" yields "000:AP01" and "006:25000.00".
    for (qsizetype next = text.indexOf(QLatin1Char('|'), from); next >= 0;
         from = next + 1, next = text.indexOf(QLatin1Char('|'), from)) {
        const QStringView piece = QStringView(text).mid(from, next - from);
        // A malformed piece ends the parse with an empty header; the fields already filled stay in
        // data.
        if (piece.size() < 4 || piece[3] != QLatin1Char(':')) return {};
        int index = 0;
        for (int k = 0; k < 3; ++k) {
            const char16_t c = piece[k].unicode();
            if (c < u'0' || c > u'9') return {};
            index = index * 10 + (c - u'0');
        }
        // Three digits reach 999, so indices of 101 and above are refused here instead of throwing
        // in operator[].
        if (index >= DCIData::kFieldCount) return {};
        // mid(4) keeps everything after the first colon, so any further ":" stays in the field
        // text.
        data[index] = piece.mid(4).toString();
    }
    return header;
}

std::optional<DocumentFile> readDocumentFile(const QString& path, const DCIData& current, QString* error,
                                             QString* text) {
    auto refuse = [&](const QString& why) -> std::optional<DocumentFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Checked before reading. A missing file has size 0 and passes, so ReadTextFile reports it
    // instead.
    if (QFileInfo(path).size() > kLargestFile)
        return refuse(QStringLiteral("%1 is too large to be a documentary credit application file; nothing was loaded.")
                          .arg(shown(path)));
    QString raw;
    QString readError;
    if (!ReadTextFile(path, raw, &readError)) return refuse(readError);
    const QString document = TransformText(raw, kDocumentKey);
    std::optional<DocumentFile> out = parseDocumentText(document, path, current, error);
    // *text is filled only when the text was accepted.
    if (out && text) *text = document;
    return out;
}

std::optional<DocumentFile> parseDocumentText(const QString& text, const QString& source, const DCIData& current,
                                              QString* error) {
    auto refuse = [&](const QString& why) -> std::optional<DocumentFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    const QString notApplication =
        QStringLiteral("%1 is not a documentary credit application file; nothing was loaded.").arg(shown(source));
    // This rejects anything after the last bar, which ParseDCIFields on its own would ignore.
    if (!text.endsWith(QLatin1Char('|'))) return refuse(notApplication);
    DocumentFile out;
    // Starting from the caller's record lets fields 83 to 100 survive when the text does not carry
    // them.
    out.data = current;
    const QString header = ParseDCIFields(out.data, text);
    // The empty header from a failed parse also fails this check, so partly filled data is dropped
    // with out.
    if (!wellFormedHeader(header)) return refuse(notApplication);
    out.completed = header[12] == QLatin1Char('C');
    out.name = header.mid(kHeaderLength);
    return out;
}

bool writeDocumentFile(const QString& path, const DCIData& data, const QDateTime& savedAt, bool completed,
                       const QString& name, QString* error) {
    auto refuse = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // A "|" in the name or in a field would be read back as a separator. Fields above 87 are not
    // written, so they are not checked.
    if (name.contains(QLatin1Char('|')))
        return refuse(QStringLiteral("The application cannot be saved under the name \"%1\": a name may not "
                                     "hold \"|\". Choose another name.")
                          .arg(name));
    for (int i = 0; i <= DCIData::kLastWritten; ++i)
        if (data[i].contains(QLatin1Char('|')))
            return refuse(QStringLiteral("The application cannot be saved: field %1 holds \"|\", which separates "
                                         "the fields of an application file.")
                              .arg(i, 3, 10, QLatin1Char('0')));
    return WriteTextFile(path, TransformText(documentText(data, savedAt, completed, name), kDocumentKey), error);
}

bool saveDocument(DCIDocument& doc, const QString& path, Prompt& prompt) {
    QString error;
    // The save time comes from clock(), so the header records the moment of this save.
    if (!writeDocumentFile(path, doc.data, clock().now(), doc.state.Completed, doc.state.name, &error)) {
        prompt.critical(error);
        return false;
    }
    // The state changes only after the file is written, so a refused save leaves the document
    // marked as before.
    doc.state.Saved = true;
    doc.state.HasFileName = true;
    return true;
}

bool loadDocument(DCIDocument& doc, const QString& path, Prompt& prompt) {
    QString error;
    std::optional<DocumentFile> file = readDocumentFile(path, doc.data, &error);
    if (!file) {
        prompt.critical(error);
        return false;
    }
    // The record and state are replaced only after readDocumentFile has accepted the whole file.
    doc.data = std::move(file->data);
    // A header without a name falls back to the file title, e.g. "appl01.dca" for a path ending in
    // "/appl01.dca".
    doc.state.name = file->name.isEmpty() ? QFileInfo(path).fileName() : file->name;
    doc.state.Completed = file->completed;
    doc.state.Saved = true;
    doc.state.HasFileName = true;
    return true;
}

QString formatDate(const QDate& date) { return QLocale::c().toString(date, QStringLiteral("d MMM yyyy")); }

// Surrounding spaces are trimmed first; text that is not "d MMM yyyy" with English month
// abbreviations gives an invalid QDate.
QDate parseDate(const QString& text) { return QLocale::c().toDate(text.trimmed(), QStringLiteral("d MMM yyyy")); }

// Only these three list texts produce an instruction. The two airmail lots carry a leading space;
// the courier text has none.
std::optional<QString> forwardingInstruction(const QString& listText) {
    QString lot;
    if (listText == QLatin1String("ONE LOT BY AIRMAIL"))
        lot = QStringLiteral(" ONE LOT BY AIRMAIL");
    else if (listText == QLatin1String("TWO LOTS BY AIRMAIL"))
        lot = QStringLiteral(" TWO LOTS BY AIRMAIL");
    else if (listText == QLatin1String("BY COURIER"))
        lot = QStringLiteral("BY COURIER");
    else
        return std::nullopt;
    // The bank name and the trade-services address lines are joined with "+" and upper-cased; the
    // result reads prefix, bank, "+", lot, "+".
    const QString bank = (QStringList{kBankName} + kTradeServicesAddress).join(QLatin1Char('+')).toUpper();
    return QStringLiteral(".DRAFTS ANDALL DOCUMENTS MUST BE FORWARDED TO ") + bank + QLatin1Char('+') + lot +
           QLatin1Char('+');
}

}  // namespace payments::dc
