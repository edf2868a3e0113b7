#pragma once
// Everything that differs between the database engines the data source may name: the embedded
// SQLite file (the default) and a PostgreSQL server shared by several workstations.
//
// The data layer asks the open connection which engine it speaks to (the driver's DBMS name) and
// keeps the answer as a SqlDialect; every engine difference lives here and nowhere else, so the
// rest of the program writes one statement for both engines.
#include <QSqlDatabase>
#include <QString>

namespace payments {

class SqlDialect {
public:
    enum class Engine { Embedded, Server };

    // The dialect of an engine by the DBMS name its ODBC driver reports.
    static SqlDialect forDbmsName(const QString& dbmsName);
    // The dialect of an open connection (asks its driver for the DBMS name).
    static SqlDialect of(const QSqlDatabase& db);

    SqlDialect() = default;
    Engine engine() const { return engine_; }
    bool isServer() const { return engine_ == Engine::Server; }
    const QString& dbmsName() const { return dbmsName_; }

    // A statement of a migration script as this engine runs it. The scripts are written for the
    // embedded engine; on the server a REAL column (a 4-byte float there, 8 bytes in SQLite)
    // becomes DOUBLE PRECISION so that amounts keep every digit.
    QString schemaStatement(const QString& statement) const;
    // A table or column name as a statement writes it. The embedded engine takes every name
    // quoted. The server folds the unquoted names of the schema scripts to lower case, so a plain
    // name stays unquoted there (and is folded the same way); any other name (the numbered
    // columns "000" to "087") is quoted on both.
    QString identifier(const QString& name) const;
    // The clause that limits a SELECT to its first n rows.
    QString limitClause(int rows) const;

private:
    SqlDialect(Engine engine, QString dbmsName) : engine_(engine), dbmsName_(std::move(dbmsName)) {}
    Engine engine_ = Engine::Embedded;
    QString dbmsName_;
};

// A PostgreSQL server a data source names. The password is never part of the registration: the
// driver reads it through libpq from the user's own ~/.pgpass (mode 0600) or PGPASSFILE.
struct ServerSource {
    QString host;        // name or address; a path is the folder of the server's local socket
    int port = 5432;
    QString database;
    QString user;
    QString sslmode = QStringLiteral("prefer");  // disable, allow, prefer, require, verify-ca, verify-full
};

// Registers a user data source for a PostgreSQL server in the ODBC user file (overwriting it).
// Throws std::invalid_argument for a missing host, database or user, a port out of range or an
// unknown sslmode.
void writeServerDataSource(const QString& dsn, const ServerSource& server);
// Whether the data source is registered for a server (rather than for a database file).
bool isServerDataSource(const QString& dsn);

}  // namespace payments
