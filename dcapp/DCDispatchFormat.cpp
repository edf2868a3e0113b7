/*
 * Writes and checks dispatch files. Each document becomes two scrambled lines, the file ID and
 * then the document text, each ended by CR LF, with factors drawn from one FactorSource in line
 * order. readDCDispatch reverses this: it splits the bytes into lines, requires a non-zero even
 * count, unscrambles each pair, compares the ID with the expected one and parses the document,
 * recording a named check for each rule; failed returns the first check that did not pass.
 */
#include "dcapp/DCDispatchFormat.h"

#include <QLocale>
#include <stdexcept>

#include "core/Clock.h"
#include "core/crypto/Scramble.h"

namespace payments::dc {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// A scrambled text is plain ASCII (codes 33 to 125).
QByteArray scrambledLine(const QString& text, FactorSource& factors) {
    return ScrambleText(text, factors).toLatin1() + kLineEnd;
}

QString documentCount(qsizetype n) {
    return n == 1 ? QStringLiteral("1 document") : QStringLiteral("%1 documents").arg(n);
}

}  // namespace

QString dcFileId(const QDateTime& now) { return timeCode(now); }

QString dcDispatchFolder(const QDate& day) {
    // The C locale keeps the two-digit day and month and the four-digit year independent of the
    // user's settings.
    return QStringLiteral("outfiles/") + QLocale::c().toString(day, QStringLiteral("dd-MM-yyyy"));
}

QString dispatchedDocument(const QString& documentText) {
    QString text = documentText;
    // A '~' in the stored text stands for a line break: 'A~B' becomes 'A', CR LF, 'B'.
    return text.replace(QLatin1Char('~'), QLatin1String("\r\n"));
}

QByteArray dcDispatchContent(const QString& fileId, const QString& document, FactorSource& factors) {
    // The ID first: the factors are drawn in the order the lines stand.
    QByteArray content = scrambledLine(fileId, factors);
    content += scrambledLine(document, factors);
    return content;
}

const DCDispatchCheck* DCDispatchRead::failed() const {
    // Checks are searched in the order they were appended; the pointer points into checks.
    for (const DCDispatchCheck& c : checks)
        if (!c.passed) return &c;
    return nullptr;
}

DCDispatchRead readDCDispatch(const QByteArray& bytes, const QString& fileId) {
    DCDispatchRead read;
    auto check = [&](bool passed, const QString& name, const QString& what, const QString& detail) {
        read.checks.append({passed, name, what, detail});
        // Returns passed so that a failing check can end the read early.
        return passed;
    };

    // Lines: every line ends with CR LF; a scrambled text holds neither CR nor LF.
    QList<QByteArray> lines;
    qsizetype from = 0;
    bool lineEnds = true;
    QString lineDetail;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf(kLineEnd, from);
        const qsizetype cr = bytes.indexOf('\r', from);
        const qsizetype lf = bytes.indexOf('\n', from);
        if (end < 0 || (cr >= 0 && cr < end) || (lf >= 0 && lf < end)) {
            lineEnds = false;
            lineDetail = QStringLiteral("line %1 does not end with CR LF").arg(lines.size() + 1);
            break;
        }
        lines.append(bytes.mid(from, end - from));
        from = end + kLineEnd.size();
    }
    // Zero bytes never enter the loop, so emptiness is caught here.
    if (lineEnds && lines.isEmpty()) {
        lineEnds = false;
        lineDetail = QStringLiteral("the file is empty");
    }
    if (lineEnds && lines.size() % 2 != 0) {
        lineEnds = false;
        lineDetail = QStringLiteral("%1 lines: the last ID line has no document line").arg(lines.size());
    }
    // On failure only this check is recorded and no documents are read.
    if (!check(lineEnds, QStringLiteral("lines"), QStringLiteral("pairs of lines ended by CR LF (ID, document)"),
               lineEnds ? QStringLiteral("%1 lines: %2").arg(lines.size()).arg(documentCount(lines.size() / 2))
                        : lineDetail))
        return read;

    // Each line unscrambles; the ID lines carry the file ID; the documents are application files.
    bool scrambled = true, ids = true, documents = true;
    QString scrambledDetail, idDetail, documentDetail;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const qsizetype number = i / 2 + 1;
        QString id;
        DCDispatchDocument doc;
        // A pair that does not unscramble is skipped without a document, and only the first such
        // line is described.
        try {
            id = UnscrambleText(QString::fromLatin1(lines[i]));
        } catch (const std::invalid_argument& e) {
            if (scrambled) scrambledDetail = QStringLiteral("line %1: %2").arg(i + 1).arg(QString::fromUtf8(e.what()));
            scrambled = false;
            continue;
        }
        try {
            doc.text = UnscrambleText(QString::fromLatin1(lines[i + 1]));
        } catch (const std::invalid_argument& e) {
            if (scrambled) scrambledDetail = QStringLiteral("line %1: %2").arg(i + 2).arg(QString::fromUtf8(e.what()));
            scrambled = false;
            continue;
        }
        // Only the first mismatching ID is described.
        if (id != fileId && ids) {
            ids = false;
            idDetail = QStringLiteral("line %1 carries \"%2\"").arg(i + 1).arg(id);
        }
        // The header is the text before the first '|', or the whole text when it has none.
        doc.header = doc.text.section(QLatin1Char('|'), 0, 0);
        QString why;
        // Parsed against an empty DCIData; an unparsable document is still kept, with readable
        // false.
        if (std::optional<DocumentFile> parsed = parseDocumentText(
                doc.text, QStringLiteral("Document %1 (line %2)").arg(number).arg(i + 2), DCIData(), &why)) {
            doc.parsed = std::move(*parsed);
            doc.readable = true;
        } else if (documents) {
            documents = false;
            documentDetail = why;
        }
        read.documents.append(std::move(doc));
    }
    // Two pairs read out of three gives '2 of 3 documents'.
    const QString count = QStringLiteral("%1 of %2").arg(read.documents.size()).arg(documentCount(lines.size() / 2));
    check(scrambled, QStringLiteral("scrambling"), QStringLiteral("every line is a scrambled text"),
          scrambled ? QStringLiteral("%1 lines").arg(lines.size()) : scrambledDetail);
    check(ids, QStringLiteral("id"), QStringLiteral("every ID line carries the file ID %1").arg(fileId),
          ids ? count : idDetail);
    check(documents, QStringLiteral("document"), QStringLiteral("every document line is an application file"),
          documents ? count : documentDetail);
    return read;
}

}  // namespace payments::dc
