/*
 * Reads documentary-credit application files, loads their fields into the print tables, prints
 * them through a report, and carries an application through transfer and authorization.
 * readApplication parses a file. UploadData then writes each non-empty field into
 * TBL_DC_INPUT_DATA, and UPLOAD_DOCUMENT copies those rows into the 'MAN' row of DC_TEMP_DOCUMENT,
 * both inside one transaction. DCHandOver joins these steps: viewDocument uploads and runs the
 * report, transfer writes the file's path into the hand-over file, and authorise writes a dispatch
 * file and then removes the hand-over file. The hand-over file in the program folder is the state
 * shared between transfer and authorise.
 */
#include "dcapp/ViewAuthorise.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/DbError.h"
#include "core/ProgramFolder.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/crypto/Scramble.h"
#include "core/report/Report.h"
#include "dcapp/DCDispatchFormat.h"
#include "dcapp/DCIUtils.h"

namespace payments::dc {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

const QString kNotAuthorized =
    QStringLiteral("The application was not authorized and is still waiting for authorization.");

// A field code of the print tables: three digits, "000" to "087".
bool isFieldCode(const QString& code) {
    if (code.size() != 3) return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // The digit test runs first, so toInt never sees a sign or a space. The upper bound comes from
    // DCIData::kLastWritten, not from a literal.
    return code.toInt() <= DCIData::kLastWritten;
}

// Pads to three digits: 7 gives "007" and 42 gives "042".
QString fieldCode(int index) { return QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0')); }

// Finishes the progress display however an action ends.
class ProgressScope {
public:
    explicit ProgressScope(Progress& p) : p_(p) {}
    // finish runs on every way out of the scope, including early returns and exceptions. Copying
    // is deleted so one scope cannot finish the progress display twice through a copy.
    ~ProgressScope() { p_.finish(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    Progress& p_;
};

// Creates the folder (and its parents) for the owner alone; true when it exists afterwards.
bool makeOwnFolder(const QString& path) {
    // An existing folder is accepted as it is, and its permissions are not touched.
    if (QFileInfo(path).isDir()) return true;
    if (!QDir().mkpath(path)) return false;
    // Only the innermost folder gets owner-only permissions. Parents created by mkpath keep the
    // defaults.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

}  // namespace

QString applicationPath(const ProgramFolder& folder, const QString& typed) {
    // An empty or absolute path is returned unchanged. A relative one is resolved under infiles/
    // and cleaned, so "a/../b.txt" becomes infiles/b.txt.
    if (typed.isEmpty() || QDir::isAbsolutePath(typed)) return typed;
    return QDir::cleanPath(folder.file(QStringLiteral("infiles")) + QLatin1Char('/') + typed);
}

std::optional<ApplicationFile> readApplication(const QString& path, QString* error) {
    auto refuse = [&](const QString& why) -> std::optional<ApplicationFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    // An empty path is refused explicitly, before the file's existence is tested.
    if (path.isEmpty() || !info.exists()) return refuse(kFileNotFound);
    if (info.isDir())
        return refuse(QStringLiteral("%1 is a folder, not a documentary credit application file.").arg(shown(path)));
    ApplicationFile file;
    file.path = path;
    // Besides the parsed document, this also fills file.text with the file's text. On failure,
    // readDocumentFile sets the error itself.
    std::optional<DocumentFile> document = readDocumentFile(path, DCIData(), error, &file.text);
    if (!document) return std::nullopt;
    file.document = std::move(*document);
    return file;
}

QString loadedValue(int index, const QString& value) {
    QString v = value;
    // Replacing '~' first means the AdditionalConditions rule sees only the ".`" pairs. For
    // example, "A.`B~C" becomes "A\r\nB\r\nC".
    v.replace(QLatin1Char('~'), QLatin1String("\r\n"));
    if (index == Field::AdditionalConditions) v.replace(QLatin1String(".`"), QLatin1String("\r\n"));
    return v;
}

QString printedValue(const QString& code, const QString& value) {
    QString v = value;
    // Only codes 054 and 056 turn '`' into line breaks, and only 055 turns '+' into them. All
    // other codes pass through unchanged.
    if (code == QLatin1String("054") || code == QLatin1String("056"))
        v.replace(QLatin1Char('`'), QLatin1String("\r\n"));
    else if (code == QLatin1String("055"))
        v.replace(QLatin1Char('+'), QLatin1String("\r\n"));
    return v;
}

void UploadData(AddUPDate& db, const DCIData& fields) {
    Transaction transaction(db);
    // Every row is cleared first, so a field that is empty now cannot keep an older value. The
    // 'MAN' row is then recreated empty.
    db.exec(QStringLiteral("UPDATE TBL_DC_INPUT_DATA SET CLIENT_NO_DATA = NULL"));
    db.exec(QStringLiteral("DELETE FROM DC_TEMP_DOCUMENT WHERE AAA = 'MAN'"));
    db.exec(QStringLiteral("INSERT INTO DC_TEMP_DOCUMENT (AAA) VALUES ('MAN')"));
    for (int i = 0; i <= DCIData::kLastWritten; ++i) {
        // A skipped field stays NULL, and UPLOAD_DOCUMENT skips NULL rows, so its column keeps the
        // value of the freshly inserted row.
        if (fields[i].isEmpty()) continue;
        const QString code = fieldCode(i);
        // The rows belong to the installation; a missing one would drop the field from the print.
        if (db.exec(QStringLiteral("UPDATE TBL_DC_INPUT_DATA SET CLIENT_NO_DATA = ? WHERE CLIENT_NO = ?"),
                    {loadedValue(i, fields[i]), code}) != 1)
            throw DbError(QStringLiteral("-1"), QStringLiteral("The table TBL_DC_INPUT_DATA has no row for the field "
                                                               "code %1; the application cannot be printed.")
                                                    .arg(code));
    }
    // The copy runs inside the same transaction, so a throw from either step leaves nothing
    // committed.
    UPLOAD_DOCUMENT(db);
    transaction.commit();
}

void UPLOAD_DOCUMENT(AddUPDate& db) {
    // The query builds one UPDATE with one quoted column per non-NULL row. The values are kept in
    // the same order, with 'MAN' last for the WHERE. For example, codes 001 and 054 give UPDATE
    // DC_TEMP_DOCUMENT SET "001" = ?, "054" = ? WHERE AAA = ?.
    auto rs = db.query(QStringLiteral("SELECT CLIENT_NO, CLIENT_NO_DATA FROM TBL_DC_INPUT_DATA"));
    QStringList assignments;
    QVariantList values;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QVariant data = rs->field(QStringLiteral("CLIENT_NO_DATA"));
        if (data.isNull()) continue;
        const QString code = rs->text(QStringLiteral("CLIENT_NO"));
        // The code names a column of the print buffer; only a field code may.
        if (!isFieldCode(code))
            throw DbError(
                QStringLiteral("-1"),
                QStringLiteral("TBL_DC_INPUT_DATA holds the code \"%1\", which is not a field code 000 to 087.")
                    .arg(code));
        assignments << QStringLiteral("\"%1\" = ?").arg(code);
        values << printedValue(code, fieldText(data));
    }
    // With no non-NULL row, no UPDATE is sent.
    if (assignments.isEmpty()) return;
    values << QStringLiteral("MAN");
    db.exec(QStringLiteral("UPDATE DC_TEMP_DOCUMENT SET %1 WHERE AAA = ?").arg(assignments.join(QStringLiteral(", "))),
            values);
}

std::optional<QString> viewdoc(AddUPDate& db, Prompt& prompt, QWidget* window) {
    Report report(db, prompt, window);
    report.setReportFileName(db.folder().root() + kDocumentReport);
    // A failed report run gives nullopt; otherwise the report's output file is returned.
    if (!report.run()) return std::nullopt;
    return report.outputFile();
}

std::optional<QString> waitingApplication(const ProgramFolder& folder) {
    QFile file(folder.file(kHandOverFile));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList lines = textLines(QString::fromUtf8(file.readAll()));
    // Gives nullopt when the hand-over file is missing, cannot be read, has no lines, or ends in
    // an empty line.
    if (file.error() != QFileDevice::NoError || lines.isEmpty() || lines.last().isEmpty()) return std::nullopt;
    return lines.last();
}

DCHandOver::DCHandOver(AddUPDate& db, Prompt& prompt, Progress& progress)
    : db_(db), prompt_(prompt), progress_(progress) {}

std::optional<ApplicationFile> DCHandOver::read(const QString& path) {
    QString error;
    std::optional<ApplicationFile> file = readApplication(path, &error);
    // Every read through DCHandOver shows its error to the user.
    if (!file) prompt_.critical(error);
    return file;
}

bool DCHandOver::viewDocument(const QString& path) {
    // printed_ is cleared first, so any failure leaves it empty.
    printed_.clear();
    {
        // The inner block ends the progress display before the report runs.
        ProgressScope scope(progress_);
        progress_.start(QStringLiteral("Reading the application"), 2);
        std::optional<ApplicationFile> file = read(path);
        if (!file) return false;
        progress_.step(1);
        try {
            UploadData(db_, file->document.data);
        } catch (const DbError& e) {
            prompt_.critical(e.message());
            return false;
        }
        progress_.step(2);
    }
    std::optional<QString> out = viewdoc(db_, prompt_, window_);
    if (!out) return false;
    printed_ = *out;
    return true;
}

bool DCHandOver::transfer(const QString& path) {
    // The file must read as a valid application before it can be handed over.
    if (!read(path)) return false;
    const QString full = QFileInfo(path).absoluteFilePath();
    const QString handOver = db_.folder().file(kHandOverFile);
    // The absolute path is written as the only line, and it replaces any earlier hand-over. The
    // new file is owner-only.
    QSaveFile file(handOver);
    const QByteArray line = full.toUtf8() + "\r\n";
    const bool opened = file.open(QIODevice::WriteOnly);
    if (opened) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!opened || file.write(line) != line.size() || !file.commit()) {
        prompt_.critical(QStringLiteral("The hand-over file %1 cannot be written: %2. The application was not "
                                        "transferred for authorization.")
                             .arg(shown(handOver), file.errorString()));
        return false;
    }
    prompt_.info(kReadyForAuthorization);
    return true;
}

std::optional<QString> DCHandOver::authorise(const QString& path) {
    // fileId_ stays empty unless authorization succeeds.
    fileId_.clear();
    auto refuse = [&](const QString& why) -> std::optional<QString> {
        prompt_.critical(why);
        return std::nullopt;
    };
    ProgressScope scope(progress_);
    progress_.start(QStringLiteral("Authorizing the application"), 3);

    // Only the application that is waiting, and only while it still is.
    const std::optional<QString> waiting = waitingApplication(db_.folder());
    if (!waiting) return refuse(kNoApplication);
    // The comparison is against the path exactly as passed. If another transfer happened in
    // between, nothing is written.
    if (*waiting != path)
        return refuse(QStringLiteral("Another DC application was transferred for authorization since this window "
                                     "opened:\n%1\nNothing was authorized. Close the window and open it again.")
                          .arg(shown(*waiting)));
    std::optional<ApplicationFile> file = read(path);
    if (!file) return std::nullopt;
    progress_.step(1);

    // The file ID and the day's folder.
    const QDateTime now = clock().now();
    // Both the id and the day's folder come from one reading of the clock.
    const QString id = dcFileId(now);
    const QString folder = db_.folder().file(dcDispatchFolder(now.date()));
    if (!makeOwnFolder(folder))
        return refuse(QStringLiteral("The folder %1 cannot be created.\n%2").arg(shown(folder), kNotAuthorized));
    const QString target = folder + QLatin1Char('/') + id + QStringLiteral(".txt");
    // A second authorization in the same second would produce the same id, so an existing dispatch
    // file is refused rather than overwritten.
    if (QFileInfo::exists(target))
        return refuse(QStringLiteral("The DC dispatch file %1 already exists: an application was authorized within "
                                     "the same second. It was left as it is.\n%2 Authorize it again.")
                          .arg(shown(target), kNotAuthorized));

    // The print tables hold what goes to the bank.
    try {
        // The print tables are refreshed before the dispatch file is written. A database error
        // stops authorization before any file exists.
        UploadData(db_, file->document.data);
    } catch (const DbError& e) {
        return refuse(e.message() + QLatin1Char('\n') + kNotAuthorized);
    }
    progress_.step(2);

    // The dispatch file under a temporary name, renamed when complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return refuse(QStringLiteral("The DC dispatch file %1 cannot be created: %2.\n%3")
                          .arg(shown(target), out.errorString(), kNotAuthorized));
    // Owner-only permissions are set on the dispatch file.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        ClockFactorSource own;
        // An injected factors_ is used when present; otherwise a clock-based source local to this
        // call is used.
        const QByteArray content = dcDispatchContent(id, dispatchedDocument(file->text), factors_ ? *factors_ : own);
        // A short write is turned into an exception, so the same catch cancels the temporary file.
        if (out.write(content) != content.size()) throw std::runtime_error(out.errorString().toStdString());
    } catch (const std::exception& e) {
        out.cancelWriting();
        return refuse(QStringLiteral("The DC dispatch file %1 cannot be written: %2.\n%3")
                          .arg(shown(target), QString::fromUtf8(e.what()), kNotAuthorized));
    }
    if (!out.commit())
        return refuse(QStringLiteral("The DC dispatch file %1 cannot be written: %2.\n%3")
                          .arg(shown(target), out.errorString(), kNotAuthorized));
    progress_.step(3);

    // The wait ends only once the dispatch file is in place; if it cannot end, the file goes again.
    const QString handOver = db_.folder().file(kHandOverFile);
    // If the removal fails but the file is already gone, authorization continues. If the hand-over
    // file still exists, the dispatch file is deleted, so the application stays waiting.
    if (!QFile::remove(handOver) && QFileInfo::exists(handOver)) {
        QFile::remove(target);
        return refuse(QStringLiteral("The hand-over file %1 cannot be removed, so the DC dispatch file was not "
                                     "kept.\n%2")
                          .arg(shown(handOver), kNotAuthorized));
    }
    fileId_ = id;
    // finish is called here before the success message is shown.
    progress_.finish();
    prompt_.info(kAuthorized + id);
    return target;
}

}  // namespace payments::dc
