/*
 * Implements the data-access object over one Qt ODBC connection per instance, plus ODBC user data
 * source registration and a scoped transaction. Connect may first register data sources as the
 * marker file asks, then openConnection opens the connection, detects the dialect and upgrades the
 * schema. Every later statement goes through openDatabase, which refuses a closed connection, and
 * passes through bindTextLiterals before it is prepared. query copies all rows into a Recordset,
 * while cursor and forEachByKey hand rows over one at a time. Registration edits the user odbc.ini
 * through the ODBC installer API, switching the config mode to user and back to both around each
 * access.
 */
#include "core/AddUPDate.h"

#include <odbcinst.h>

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include "core/PrivateFiles.h"
#include "core/Clock.h"
#include "core/Cursor.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/SqlText.h"

namespace payments {

namespace {

// Gives each instance its own connection name ("payments-0", "payments-1", ...), so two objects
// never share a connection or remove each other's; only uniqueness matters, hence relaxed
// ordering.
QAtomicInteger<int> connectionCounter;

// The one table a plain "SELECT ... FROM table [WHERE ...]" reads, or empty when the statement
// joins or reads something else (its recordset is then read-only).
QString singleTableOf(const QString& sql) {
    // The table must be followed by the end, a semicolon or WHERE/ORDER/GROUP: "SELECT * FROM
    // payee WHERE id=1" gives "payee", while "SELECT * FROM a JOIN b" and "SELECT * FROM a, b"
    // give empty.
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*select\s+.+?\s+from\s+"?([A-Za-z_][A-Za-z0-9_]*)"?\s*(?:$|;|\s+(?:where|order|group)\b))re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Positional binding: the values fill the "?" placeholders left to right, in list order.
void bindAll(QSqlQuery& q, const QVariantList& params) {
    for (const QVariant& p : params) q.addBindValue(p);
}

}  // namespace

// Falls back to the number of Qt's error type when the driver reports no native code, and to a
// fixed text when it reports none.
DbError errorOf(const QSqlError& e) {
    QString number = e.nativeErrorCode();
    if (number.isEmpty()) number = QString::number(static_cast<int>(e.type()));
    QString text = e.text().trimmed();
    if (text.isEmpty()) text = QStringLiteral("Unknown database error");
    return DbError(number, text);
}

// The second data source gets its own migration scripts; setSchemaSet can still change this before
// Connect.
AddUPDate::AddUPDate(ProgramFolder folder, Prompt& prompt, Variant variant, QString dataSource)
    : folder_(std::move(folder)),
      prompt_(prompt),
      variant_(variant),
      dataSource_(std::move(dataSource)),
      connectionName_(QStringLiteral("payments-%1").arg(connectionCounter.fetchAndAddRelaxed(1))),
      schemaSet_(dataSource_ == kDataSource2 ? SchemaSet::Second : SchemaSet::Main) {}

AddUPDate::~AddUPDate() {
    {
        // Scoped so this handle is gone before removeDatabase, which Qt warns about while any
        // QSqlDatabase still refers to the connection.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QString AddUPDate::FDBPass() const { return QStringLiteral("wqpzt"); }

// Read through the installable clock, so a test's FixedClock sets the program's date.
QDate AddUPDate::CurDate() const { return clock().today(); }

bool AddUPDate::isOpen() const {
    const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    return db.isValid() && db.isOpen();
}

QSqlDatabase AddUPDate::database() const { return QSqlDatabase::database(connectionName_, false); }

void AddUPDate::openConnection() {
    // On a second open the existing connection name is reused rather than added again.
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
    // Connect by the plain name of the data source that was registered. A server's password comes
    // from the user's own password file through the driver, never from the program.
    db.setDatabaseName(dataSource_);
    db.setPassword(isServerDataSource(dataSource_) ? QString() : FDBPass());
    if (!db.open()) throw errorOf(db.lastError());
    try {
        // The dialect is set before the schema upgrade runs; any failure after the open closes the
        // connection again, so isOpen stays false.
        dialect_ = SqlDialect::of(db);
        upgradeSchema(*this, schemaSet_);
    } catch (...) {
        db.close();
        throw;
    }
}

bool AddUPDate::Connect() {
    // Failures propagate as DbError here instead of being shown.
    if (variant_ == Variant::Reduced) {
        openConnection();
        return true;
    }
    try {
        QFile marker(folder_.markerFile());
        if (!marker.open(QIODevice::ReadOnly | QIODevice::Text))
            throw DbError(QStringLiteral("53"), QStringLiteral("File not found: %1").arg(folder_.markerFile()));
        QString flag = QStringLiteral("N");
        QTextStream in(&marker);
        while (!in.atEnd()) flag = in.readLine();
        marker.close();
        // A file with Windows line ends can leave a carriage return on the line, which would
        // otherwise stop "Y" matching.
        if (flag.endsWith(QLatin1Char('\r'))) flag.chop(1);
        if (flag == QLatin1String("Y")) {
            // MakeDSN adds only when the data source is not yet registered, so an existing
            // registration is never overwritten here.
            MakeDSN(dataSource_, kOdbcDriver, folder_.databaseFile(), DsnRequest::Add);
            // The second database, the target of the IT panel's Convert, is registered alongside.
            if (QFileInfo::exists(folder_.secondDatabaseFile()) && !isRegistered(kDataSource2))
                writeDataSource(kDataSource2, folder_.secondDatabaseFile());
        }
        openConnection();
        return true;
    } catch (const DbError& e) {
        prompt_.message(e.message(), Icon::Critical, kAppTitle);
    } catch (const std::exception& e) {
        prompt_.message(QStringLiteral("Error 0 %1").arg(QString::fromUtf8(e.what())), Icon::Critical, kAppTitle);
    }
    return false;
}

std::unique_ptr<Recordset> AddUPDate::rsOpen(const QString& sql, const QString& /*cursorType*/,
                                             const QString& /*lockType*/) {
    // The cursor and lock texts are ignored; a null result means the failure has already been
    // shown.
    try {
        return query(sql);
    } catch (const DbError& e) {
        prompt_.message(e.message(), Icon::Critical, kAppTitle);
    }
    return nullptr;
}

QSqlDatabase AddUPDate::openDatabase() const {
    QSqlDatabase db = database();
    if (!db.isValid() || !db.isOpen())
        throw DbError(QStringLiteral("3709"),
                      QStringLiteral("The connection cannot be used to perform this operation. It is either "
                                     "closed or invalid in this context."));
    return db;
}

// Forward-only is set before the statement runs, so the query does not keep rows it has passed.
QSqlQuery AddUPDate::select(const QString& text, const QVariantList& given) const {
    // Text outside ASCII reaches the database only as a bound value (bindTextLiterals).
    const auto [sql, params] = bindTextLiterals(text, given);
    QSqlQuery q(openDatabase());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw errorOf(q.lastError());
    bindAll(q, params);
    if (!q.exec()) throw errorOf(q.lastError());
    return q;
}

// Reads every row into memory; the recordset gets the single table name, empty for a join, so it
// only writes back rows of a plain one-table SELECT.
std::unique_ptr<Recordset> AddUPDate::query(const QString& sql, const QVariantList& params) {
    QSqlQuery q = select(sql, params);
    const QSqlRecord rec = q.record();
    QStringList columns;
    for (int i = 0; i < rec.count(); ++i) columns << rec.fieldName(i);
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns.size()));
        for (int i = 0; i < columns.size(); ++i) row.push_back(q.value(i));
        rows.push_back(std::move(row));
    }
    return std::make_unique<Recordset>(this, singleTableOf(sql), columns, std::move(rows));
}

std::unique_ptr<Cursor> AddUPDate::cursor(const QString& sql, const QVariantList& params) {
    return std::make_unique<Cursor>(select(sql, params));
}

void AddUPDate::forEachByKey(const QString& columns, const QString& from, const QString& condition,
                             const QVariantList& params, const QString& key,
                             const std::function<bool(const Cursor&)>& fn) {
    constexpr int kRowsPerRead = 5000;
    // The key is read as one more column after the caller's, to start the next part after it.
    const QString select = QStringLiteral("SELECT %1, %2 FROM %3").arg(columns, key, from);
    // The condition is parenthesised so that an OR inside it cannot bind across the added "AND key
    // > ?".
    const QString where = condition.isEmpty() ? QString() : QStringLiteral("(%1)").arg(condition);
    const QString order = QStringLiteral(" ORDER BY %1").arg(key) + dialect_.limitClause(kRowsPerRead);
    QVariant last;
    // Keyset paging: each part starts after the last key read. With 10000 matching rows the parts
    // return 5000, 5000 and 0, so there are three reads. Rows sharing a key value across a part
    // boundary would be skipped, hence the key must be unique.
    for (bool first = true;; first = false) {
        QString sql = select;
        QVariantList binds = params;
        if (!first) {
            sql += QStringLiteral(" WHERE ") + (where.isEmpty() ? QString() : where + QStringLiteral(" AND ")) + key +
                   QStringLiteral(" > ?");
            // The caller's values come first and the last key last, matching the order of the
            // placeholders in the text.
            binds << last;
        } else if (!where.isEmpty()) {
            sql += QStringLiteral(" WHERE ") + where;
        }
        auto part = cursor(sql + order, binds);
        // The key was appended as the final column of the SELECT.
        const int keyColumn = part->columnCount() - 1;
        int rows = 0;
        while (part->next()) {
            ++rows;
            last = part->value(keyColumn);
            if (!fn(*part)) return;
        }
        // A part shorter than a full read means the table is exhausted.
        if (rows < kRowsPerRead) return;
    }
}

QVariant AddUPDate::scalar(const QString& sql, const QVariantList& params) {
    auto rs = query(sql, params);
    // No rows or no columns gives a null variant.
    if (rs->isEOF() || rs->columns().isEmpty()) return {};
    return rs->field(rs->columns().first());
}

int AddUPDate::exec(const QString& text, const QVariantList& given) {
    // Text outside ASCII reaches the database only as a bound value (bindTextLiterals).
    const auto [sql, params] = bindTextLiterals(text, given);
    QSqlDatabase db = openDatabase();
    QSqlQuery q(db);
    // Without values the text is run directly; with values it is prepared and bound.
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw errorOf(q.lastError());
    } else {
        if (!q.prepare(sql)) throw errorOf(q.lastError());
        bindAll(q, params);
        if (!q.exec()) throw errorOf(q.lastError());
    }
    // Qt gives -1 when the driver cannot tell the count.
    return q.numRowsAffected();
}

void AddUPDate::ExecuteSql(const QString& sql) { exec(sql); }

QString AddUPDate::DBAddNew2(const QString& fieldList, const QString& table) const {
    try {
        return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, fieldNames(fieldList), fieldValues(fieldList));
    } catch (const std::invalid_argument& e) {
        throw DbError(QStringLiteral("5"), QString::fromUtf8(e.what()));
    }
}

QString AddUPDate::DBAddNew(const QString& fieldList, const QString& table) {
    const QString sql = DBAddNew2(fieldList, table);
    ExecuteSql(sql);
    return sql;
}

QString AddUPDate::DBUpdate(const QString& fieldList, const QString& table, const QString& condition) {
    QString sql;
    try {
        // The condition is inserted into the statement exactly as given.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, fieldPairs(fieldList), condition);
    } catch (const std::invalid_argument& e) {
        throw DbError(QStringLiteral("5"), QString::fromUtf8(e.what()));
    }
    ExecuteSql(sql);
    return sql;
}

QString AddUPDate::registeredPath(const QString& dsn) {
    char buffer[1024] = {0};
    // Only the user odbc.ini is read; a server registration has no DBQ key and yields empty.
    SQLSetConfigMode(ODBC_USER_DSN);
    SQLGetPrivateProfileString(dsn.toUtf8().constData(), "DBQ", "", buffer, sizeof buffer, "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
    return QString::fromUtf8(buffer);
}

bool AddUPDate::isRegistered(const QString& dsn) { return !registeredPath(dsn).isEmpty() || isServerDataSource(dsn); }

void writeDataSource(const QString& dsn, const QString& dbFile, bool allowCreate) {
    const QByteArray name = dsn.toUtf8();
    const QByteArray path = QDir::toNativeSeparators(dbFile).toUtf8();
    SQLSetConfigMode(ODBC_USER_DSN);
    // A fresh section: no key of an earlier registration (a server) stays behind.
    SQLWritePrivateProfileString(name.constData(), nullptr, nullptr, "odbc.ini");
    SQLWriteDSNToIni(name.constData(), kOdbcDriver.toUtf8().constData());
    SQLWritePrivateProfileString(name.constData(), "Database", path.constData(), "odbc.ini");
    SQLWritePrivateProfileString(name.constData(), "DBQ", path.constData(), "odbc.ini");
    // An authorised batch must survive a power cut.
    SQLWritePrivateProfileString(name.constData(), "JournalMode", "WAL", "odbc.ini");
    SQLWritePrivateProfileString(name.constData(), "SyncPragma", "FULL", "odbc.ini");
    SQLWritePrivateProfileString(name.constData(), "Timeout", "5000", "odbc.ini");
    // "1" unless allowCreate, so the driver refuses to create a missing file.
    SQLWritePrivateProfileString(name.constData(), "NoCreat", allowCreate ? "0" : "1", "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
    makeOwnerOnly(odbcUserFile());
}

void removeDataSource(const QString& dsn) {
    SQLSetConfigMode(ODBC_USER_DSN);
    const QByteArray name = dsn.toUtf8();
    SQLRemoveDSNFromIni(name.constData());
    // Removing the section through the profile writer as well clears unixODBC's cache of the
    // file, which SQLRemoveDSNFromIni leaves stale.
    SQLWritePrivateProfileString(name.constData(), nullptr, nullptr, "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
}

// Acts only on Add while unregistered or Remove while registered; any other combination does
// nothing. The driver argument is ignored in favour of kOdbcDriver.
void AddUPDate::MakeDSN(const QString& dsn, const QString& /*driver*/, const QString& dbFile, DsnRequest request) {
    const bool registered = isRegistered(dsn);
    const bool act = (!registered && request == DsnRequest::Add) || (registered && request == DsnRequest::Remove);
    if (!act) return;
    if (request == DsnRequest::Remove) {
        removeDataSource(dsn);
        return;
    }
    if (!QFileInfo::exists(dbFile)) {
        prompt_.message(QStringLiteral("Database file doesn't exist!"), Icon::Critical);
        return;
    }
    writeDataSource(dsn, dbFile);
}

bool AddUPDate::MakeFolder(const QString& path) {
    QString p = path;
    // Backslash-separated paths are accepted by converting them first.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty()) return false;
    // mkpath also succeeds when the folder already exists; the isDir check then confirms a
    // directory is there. Only the last level is passed to makeOwnerOnly.
    if (!QDir().mkpath(p)) return false;
    if (!QFileInfo(p).isDir()) return false;
    makeOwnerOnly(p);
    return true;
}

// Holds its own handle to the instance's connection and begins the transaction on it; a closed
// connection throws at once.
Transaction::Transaction(AddUPDate& db) : db_(db.database()) {
    if (!db_.isValid() || !db_.isOpen())
        throw DbError(QStringLiteral("3709"), QStringLiteral("The connection is not open."));
    if (!db_.transaction()) throw errorOf(db_.lastError());
}

Transaction::~Transaction() {
    // Also rolls back after a failed commit, since done_ is set only when commit succeeds.
    if (!done_) db_.rollback();
}

void Transaction::commit() {
    if (!db_.commit()) throw errorOf(db_.lastError());
    done_ = true;
}

}  // namespace payments
