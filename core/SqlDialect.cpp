/*
 * Tells the two database engines apart by the DBMS name that the ODBC driver reports, and writes
 * the few things that differ between them: migration column types, identifier quoting and the
 * row-limit clause. forDbmsName is the one place that maps a name to an Engine and refuses every
 * other name; of() fetches the name from the open connection's native handle. The last two
 * functions register and inspect ODBC user data sources. Around each access they switch the ODBC
 * configuration mode to user DSNs, and switch it back to both afterwards.
 */
#include "core/SqlDialect.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

#include "core/DbError.h"

namespace payments {

namespace {

// The DBMS names the two ODBC drivers report (SQLGetInfo SQL_DBMS_NAME).
const QString kEmbeddedDbms = QStringLiteral("SQLite");
const QString kServerDbms = QStringLiteral("PostgreSQL");
// The server's ODBC driver as Debian's odbc-postgresql registers it in odbcinst.ini.
const char* const kServerDriver = "PostgreSQL Unicode";

// Reaches the ODBC connection handle through the Qt driver's handle(). Any missing piece (an
// invalid database, another handle type, a null handle or a failed SQLGetInfo) gives an empty
// name, which forDbmsName refuses as "unknown".
QString dbmsNameOf(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver()) return {};
    const QVariant handle = db.driver()->handle();
    // The metatype check makes sure the variant really holds an SQLHANDLE before its data is read
    // as one.
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>()) return {};
    SQLHANDLE hdbc = *static_cast<const SQLHANDLE*>(handle.constData());
    if (!hdbc) return {};
    // The zeroed buffer keeps the name terminated even when the driver writes nothing.
    SQLCHAR name[256] = {0};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof name, &length);
    if (!SQL_SUCCEEDED(rc)) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(name)).trimmed();
}

QString profileValue(const QString& dsn, const char* key) {
    char buffer[1024] = {0};
    // The key is looked up in the user odbc.ini only, and a missing key reads as empty.
    SQLSetConfigMode(ODBC_USER_DSN);
    SQLGetPrivateProfileString(dsn.toUtf8().constData(), key, "", buffer, sizeof buffer, "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
    return QString::fromUtf8(buffer);
}

}  // namespace

SqlDialect SqlDialect::forDbmsName(const QString& dbmsName) {
    // The comparison ignores case, so "sqlite" and "SQLite" both choose the embedded engine.
    if (dbmsName.compare(kEmbeddedDbms, Qt::CaseInsensitive) == 0) return {Engine::Embedded, dbmsName};
    if (dbmsName.compare(kServerDbms, Qt::CaseInsensitive) == 0) return {Engine::Server, dbmsName};
    throw DbError(QStringLiteral("0"),
                  QStringLiteral("The data source names a database this program cannot use (%1).")
                      .arg(dbmsName.isEmpty() ? QStringLiteral("unknown") : dbmsName));
}

SqlDialect SqlDialect::of(const QSqlDatabase& db) { return forDbmsName(dbmsNameOf(db)); }

QString SqlDialect::schemaStatement(const QString& statement) const {
    // The scripts are written for the embedded engine, so it takes them unchanged.
    if (engine_ == Engine::Embedded) return statement;
    // Only table definitions carry column types; rows (seed data) pass unchanged.
    static const QRegularExpression definition(QStringLiteral(R"(^\s*(CREATE|ALTER)\s+TABLE\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (!definition.match(statement).hasMatch()) return statement;
    // The word boundaries leave names that merely contain REAL, such as Amount_REAL, unchanged.
    // "Amount REAL" becomes "Amount DOUBLE PRECISION".
    static const QRegularExpression real(QStringLiteral(R"(\bREAL\b)"), QRegularExpression::CaseInsensitiveOption);
    QString s = statement;
    s.replace(real, QStringLiteral("DOUBLE PRECISION"));
    return s;
}

QString SqlDialect::identifier(const QString& name) const {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // On the server a plain name like Amount stays unquoted and is folded to lower case, just as
    // the scripts' names were. "000" fails the pattern because it starts with a digit, so it is
    // quoted; the embedded engine quotes every name.
    if (engine_ == Engine::Server && plain.match(name).hasMatch()) return name;
    QString n = name;
    // Double quotes inside the name are doubled, so the name cannot end its own quoting early.
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Both engines accept LIMIT, so the engine does not matter here. limitClause(50) gives " LIMIT
// 50", with a leading blank for appending to a SELECT.
QString SqlDialect::limitClause(int rows) const { return QStringLiteral(" LIMIT %1").arg(rows); }

void writeServerDataSource(const QString& dsn, const ServerSource& server) {
    static const QStringList modes = {QStringLiteral("disable"), QStringLiteral("allow"),
                                      QStringLiteral("prefer"),  QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // Every check runs before anything is written, so invalid input leaves the existing
    // registration as it was.
    if (server.host.trimmed().isEmpty()) throw std::invalid_argument("the server's host is missing");
    if (server.database.trimmed().isEmpty()) throw std::invalid_argument("the database name is missing");
    if (server.user.trimmed().isEmpty()) throw std::invalid_argument("the user name is missing");
    if (server.port < 1 || server.port > 65535) throw std::invalid_argument("the port is not between 1 and 65535");
    if (!modes.contains(server.sslmode)) throw std::invalid_argument("unknown sslmode");
    const QByteArray name = dsn.toUtf8();
    const auto put = [&](const char* key, const QString& value) {
        SQLWritePrivateProfileString(name.constData(), key, value.toUtf8().constData(), "odbc.ini");
    };
    SQLSetConfigMode(ODBC_USER_DSN);
    // A fresh section: no key of an earlier registration (a database file) stays behind.
    SQLWritePrivateProfileString(name.constData(), nullptr, nullptr, "odbc.ini");
    // Links the name to the server's ODBC driver before the connection keys are written.
    SQLWriteDSNToIni(name.constData(), kServerDriver);
    put("Servername", server.host.trimmed());
    put("Port", QString::number(server.port));
    put("Database", server.database.trimmed());
    put("Username", server.user.trimmed());
    put("SSLmode", server.sslmode);
    // Restores the mode that profileValue and other ODBC calls expect.
    SQLSetConfigMode(ODBC_BOTH_DSN);
}

// A registration with a non-empty Servername counts as a server. Any other registration, and a
// name that is not registered at all, counts as a file.
bool isServerDataSource(const QString& dsn) { return !profileValue(dsn, "Servername").isEmpty(); }

}  // namespace payments
