// dc-dispatch-reader: unscrambles a DC dispatch file (outfiles/<dd-mm-yyyy>/<file ID>.txt), shows
// each application it carries with its fields by index, and checks the file. The file ID is the
// file's name without ".txt". Exit status: 0 when every check passes, 1 when a check fails (named
// on stderr), 2 for a usage error or a file that cannot be read.
//
//   dc-dispatch-reader [--text] <file>
//
// --text writes only the documents' texts, exactly as the bank receives them, in the code page of
// application files (Windows-1252): for a single application without "~" that is its application
// file, byte for byte. Checks and failures then go to stderr alone.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "dcapp/Ansi.h"
#include "dcapp/DCDispatchFormat.h"

namespace {

using namespace payments::dc;

void out(const QString& line) { std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout); }
void err(const QString& line) { std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr); }

QString col(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' ')); }

int usage() {
    err(QStringLiteral("usage: dc-dispatch-reader [--text] <file>"));
    return 2;
}

// The header's save time "ddmmyyyyhhmm" as a date and time, or as it stands when it is none.
QString savedAt(const QString& header) {
    const QString stamp = header.left(12);
    const QDateTime t = QLocale::c().toDateTime(stamp, QStringLiteral("ddMMyyyyHHmm"));
    return t.isValid() ? QLocale::c().toString(t, QStringLiteral("d MMM yyyy HH:mm")) : stamp;
}

void showDocument(qsizetype number, const DCDispatchDocument& doc) {
    out(QStringLiteral("Document %1: %2 characters").arg(number).arg(doc.text.size()));
    if (!doc.readable) {
        out(QStringLiteral("  (not an application file)"));
        return;
    }
    out(QStringLiteral("  name       %1").arg(doc.parsed.name));
    out(QStringLiteral("  completed  %1")
            .arg(doc.parsed.completed ? QStringLiteral("yes (C)") : QStringLiteral("no (X)")));
    out(QStringLiteral("  saved      %1").arg(savedAt(doc.header)));
    out(QStringLiteral("  fields:"));
    for (int i = 0; i < payments::dc::DCIData::kFieldCount; ++i) {
        const QString& value = doc.parsed.data[i];
        if (value.isEmpty()) continue;
        QString v = value;
        v.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        v.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = v.split(QLatin1Char('\n'));
        out(QStringLiteral("  %1  %2").arg(i, 3, 10, QLatin1Char('0')).arg(lines.first()));
        for (qsizetype k = 1; k < lines.size(); ++k) out(QStringLiteral("       ") + lines[k]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const bool textOnly = args.removeAll(QStringLiteral("--text")) > 0;
    if (args.size() != 1 || args[0].isEmpty() || args[0].startsWith(QLatin1Char('-'))) return usage();
    const QString path = args[0];

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("dc-dispatch-reader: cannot read %1: %2").arg(path, file.errorString()));
        return 2;
    }
    const QByteArray bytes = file.readAll();
    const QString fileId = QFileInfo(path).completeBaseName();
    const DCDispatchRead read = readDCDispatch(bytes, fileId);

    auto report = textOnly ? err : out;
    if (textOnly) {
        for (const DCDispatchDocument& doc : read.documents) {
            const std::optional<QByteArray> ansi = encodeWindows1252(doc.text);
            const QByteArray b = ansi ? *ansi : doc.text.toUtf8();
            std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
        }
    } else {
        out(QStringLiteral("DC dispatch file %1 (%2 bytes), file ID %3").arg(path).arg(bytes.size()).arg(fileId));
        for (qsizetype i = 0; i < read.documents.size(); ++i) {
            out(QString());
            showDocument(i + 1, read.documents[i]);
        }
        out(QString());
    }

    report(QStringLiteral("Checks:"));
    for (const DCDispatchCheck& c : read.checks)
        report(col(c.passed ? QStringLiteral("ok") : QStringLiteral("FAILED"), 8) + col(c.name, 12) + c.what +
               QStringLiteral(": ") + c.detail);
    if (const DCDispatchCheck* failed = read.failed()) {
        err(QStringLiteral("dc-dispatch-reader: check failed: %1: %2 (%3)")
                .arg(failed->name, failed->what, failed->detail));
        return 1;
    }
    report(QStringLiteral("All checks passed."));
    return 0;
}
