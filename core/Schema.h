#pragma once
// The database schema as numbered migration scripts ("001_schema.sql", "002_seed.sql", ...),
// built into the program. A database records the highest script it has run in schema_version,
// so an installed database is upgraded in place by a later release without losing its rows.
#include <QString>
#include <QStringList>

namespace payments {

class AddUPDate;

enum class SchemaSet {
    Main,    // the program's database (data source duriroviv)
    Second,  // the Convert target (data source 2Duriroviv)
};

// The scripts of a set in the order they run, as resource paths.
QStringList migrationScripts(SchemaSet set);
// Highest script number of a set.
int latestSchemaVersion(SchemaSet set);
// The version a connected database records (0 for an empty database).
int schemaVersion(AddUPDate& db);
// Runs every script newer than the database's version, each in one transaction.
void upgradeSchema(AddUPDate& db, SchemaSet set);

// Creates (or upgrades) the schema of the database a registered data source names (a server's
// empty database or an installed one) with the scripts of the set; returns the version it records.
int upgradeDataSource(const QString& dsn, SchemaSet set);

// Creates (or upgrades) the SQLite database file at path with the scripts of the set.
// Opens the file through the ODBC driver directly, without a registered data source.
void createDatabaseFile(const QString& path, SchemaSet set);

}  // namespace payments
