#pragma once
// The one data-access object through which the program reaches its database.
//
// It registers the ODBC data source when the marker file asks for it, opens the connection,
// opens client-side recordsets, executes statements, and turns field lists into INSERT and UPDATE
// statements. Failures of Connect and rsOpen are reported through the Prompt it was given; the
// statement operations throw DbError to their caller.
//
// New code binds values as parameters through exec() and query(); the field-list operations
// remain for callers that describe a row as text (SqlText.h builds such lists safely).
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "core/ProgramFolder.h"
#include "core/Recordset.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"

namespace payments {

class Cursor;
class DbError;
class Prompt;

inline const QString kDataSource = QStringLiteral("duriroviv");
inline const QString kDataSource2 = QStringLiteral("2Duriroviv");
inline const QString kOdbcDriver = QStringLiteral("SQLite3");

enum class DsnRequest { Add = 1, Remove = 3 };

class AddUPDate {
public:
    enum class Variant {
        Full,     // payments: marker file, registration, folders
        Reduced,  // MORV_Update: no marker file, no registration; Connect throws
    };

    AddUPDate(ProgramFolder folder, Prompt& prompt, Variant variant = Variant::Full,
              QString dataSource = kDataSource);
    ~AddUPDate();
    AddUPDate(const AddUPDate&) = delete;
    AddUPDate& operator=(const AddUPDate&) = delete;

    // Full variant: reads the marker file, registers the data source when its last line is "Y",
    // opens the connection and brings the schema up to date. Any failure is shown as
    // "Error <number> <description>" and leaves the connection closed; returns whether it is open.
    // Reduced variant: no marker file, no registration; a failure throws DbError.
    bool Connect();
    bool isOpen() const;

    QString FDBPass() const;
    QDate CurDate() const;

    // Opens a recordset on a SELECT; a failure is shown and gives null. The cursor and lock texts
    // are accepted for the callers' sake; every recordset is static, client-side, optimistic.
    std::unique_ptr<Recordset> rsOpen(const QString& sql, const QString& cursorType = QStringLiteral("3"),
                                      const QString& lockType = QStringLiteral("3"));
    // Executes a statement; throws DbError.
    void ExecuteSql(const QString& sql);
    // Builds and executes INSERT INTO table(columns) VALUES(values); returns the statement.
    QString DBAddNew(const QString& fieldList, const QString& table);
    // Builds the same INSERT without executing it.
    QString DBAddNew2(const QString& fieldList, const QString& table) const;
    // Builds and executes UPDATE table SET pairs WHERE condition; returns the statement.
    QString DBUpdate(const QString& fieldList, const QString& table, const QString& condition);

    // Registers (Add) or removes (Remove) a user data source in the ODBC user file. Adds only when
    // the data source names no database yet (neither a file nor a server); removes only when it
    // does. A missing database file
    // is reported ("Database file doesn't exist!") and nothing is registered.
    void MakeDSN(const QString& dsn, const QString& driver, const QString& dbFile, DsnRequest request);
    // Creates every missing level of the folder; true when it exists afterwards.
    bool MakeFolder(const QString& path);

    // Bound statements: each value is a parameter, never part of the text. Throw DbError.
    int exec(const QString& sql, const QVariantList& params = {});
    std::unique_ptr<Recordset> query(const QString& sql, const QVariantList& params = {});
    // The rows of a SELECT one at a time, forward only, without reading them into memory (for long
    // lists turned into something else row by row). Throws DbError.
    std::unique_ptr<Cursor> cursor(const QString& sql, const QVariantList& params = {});
    // The rows of "SELECT <columns> FROM <from> [WHERE <condition>]" in the order of <key>, a unique
    // column that is never null, read a few thousand at a time and handed to fn one by one (columns
    // by index, as listed); reading stops when fn returns false. The ODBC driver reads a whole
    // result into memory before it hands over the first row, so one SELECT over a long table would
    // keep the caller waiting without a sign of progress and hold every row at once. Each part is
    // a SELECT of its own: a caller that needs one consistent view of a table that another program
    // may change reads inside a Transaction. Throws DbError.
    void forEachByKey(const QString& columns, const QString& from, const QString& condition, const QVariantList& params,
                      const QString& key, const std::function<bool(const Cursor&)>& fn);
    // The first column of the first row, or a null variant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Which migration scripts Connect runs; the second data source has its own.
    void setSchemaSet(SchemaSet set) { schemaSet_ = set; }

    QSqlDatabase database() const;
    // The engine the open connection speaks to and its differences (the embedded one until open).
    const SqlDialect& dialect() const { return dialect_; }
    Prompt& prompt() { return prompt_; }
    const ProgramFolder& folder() const { return folder_; }

    // The database path a data source is registered with, empty when it is not registered for a
    // file (not at all, or for a server).
    static QString registeredPath(const QString& dsn);
    // Whether the data source is registered at all, for a database file or for a server.
    static bool isRegistered(const QString& dsn);

private:
    void openConnection();
    // The open connection; throws DbError when it is closed.
    QSqlDatabase openDatabase() const;
    // Prepares, binds and runs a SELECT, forward-only; throws DbError.
    QSqlQuery select(const QString& sql, const QVariantList& params) const;

    ProgramFolder folder_;
    Prompt& prompt_;
    Variant variant_;
    QString dataSource_;
    QString connectionName_;
    SchemaSet schemaSet_;
    SqlDialect dialect_;
};

// The error of a failed statement as the program reports it ("Error <number> <description>").
DbError errorOf(const QSqlError& error);

// Commits on commit(); rolls back when it goes out of scope uncommitted. Not copyable.
class Transaction {
public:
    explicit Transaction(AddUPDate& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase db_;
    bool done_ = false;
};

// Registers a data source with the given database file in the ODBC user file (overwriting it).
// The driver is told never to create a missing database file: a data source whose file has gone
// (a moved or deleted program folder) fails to open with an error instead of silently opening an
// empty new database. Only the creation of a new program folder's databases passes allowCreate.
void writeDataSource(const QString& dsn, const QString& dbFile, bool allowCreate = false);
void removeDataSource(const QString& dsn);

}  // namespace payments
