/*
 * Applies the numbered migration scripts that are compiled into the program's Qt resources to a
 * connected database. migrationScripts lists a set's *.sql files whose names start with a positive
 * number, in name order. upgradeSchema compares each number with the version that schema_version
 * holds and runs only the newer scripts, each in its own transaction that also rewrites
 * schema_version. upgradeDataSource and createDatabaseFile open a connection with a prompt that
 * throws instead of asking, set the schema set and call Connect. createDatabaseFile does this
 * through a temporary data source that is removed whether or not Connect succeeds.
 */
#include "core/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>
#include <vector>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Password.h"
#include "core/PrivateFiles.h"
#include "core/Prompt.h"
#include "core/SqlText.h"

// Q_INIT_RESOURCE may not be called from inside a namespace, so this wrapper at file scope
// registers the schema resource for migrationScripts.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace payments {

namespace {

QString resourceFolder(SchemaSet set) {
    return set == SchemaSet::Main ? QStringLiteral(":/schema/main") : QStringLiteral(":/schema/second");
}

// Takes the digits before the first underscore of the file name, so "002_seed.sql" gives 2. A name
// without that prefix gives 0, and migrationScripts then leaves the file out.
int numberOf(const QString& script) {
    static const QRegularExpression re(QStringLiteral("^(\\d+)_"));
    const auto m = re.match(QFileInfo(script).fileName());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The match ignores case, so a table the server folded to lower case ("users") still matches
// "Users".
bool tableExists(AddUPDate& db, const QString& table) {
    return db.database().tables().contains(table, Qt::CaseInsensitive);
}

// Replaces every login password still held as typed by its argon2id hash. Run inside the
// transaction of the script that seeded the users, so no committed page ever holds a plain one.
void hashPlainPasswords(AddUPDate& db) {
    if (!tableExists(db, QStringLiteral("Users"))) return;
    // All names and stored values are collected before any UPDATE runs. isPasswordHash picks out
    // the values already hashed, so running this again changes nothing.
    const auto users = db.query(QStringLiteral("SELECT AccName, AccPass FROM Users"));
    std::vector<std::pair<QString, QString>> plain;
    for (; !users->isEOF(); users->MoveNext()) {
        const QString stored = users->text(QStringLiteral("AccPass"));
        if (!isPasswordHash(stored)) plain.emplace_back(users->text(QStringLiteral("AccName")), stored);
    }
    for (const auto& [name, password] : plain)
        db.exec(QStringLiteral("UPDATE Users SET AccPass = ? WHERE AccName = ?"), {hashPassword(password), name});
}

}  // namespace

QStringList migrationScripts(SchemaSet set) {
    initSchemaResources();
    QDir dir(resourceFolder(set));
    QStringList scripts;
    // Scripts run in name order, so the numbers must be written with equal width for name order to
    // match number order.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        if (numberOf(name) > 0) scripts << dir.filePath(name);
    return scripts;
}

int latestSchemaVersion(SchemaSet set) {
    int v = 0;
    for (const QString& s : migrationScripts(set)) v = std::max(v, numberOf(s));
    return v;
}

int schemaVersion(AddUPDate& db) {
    if (!tableExists(db, QStringLiteral("schema_version"))) return 0;
    const QVariant v = db.scalar(QStringLiteral("SELECT MAX(version) FROM schema_version"));
    // MAX over an empty table gives NULL, which reads as version 0, the same as a missing table.
    return v.isNull() ? 0 : v.toInt();
}

void upgradeSchema(AddUPDate& db, SchemaSet set) {
    // The version is read once. With 2 recorded, scripts 001 and 002 are passed over and 003
    // onward run.
    const int current = schemaVersion(db);
    for (const QString& script : migrationScripts(set)) {
        const int number = numberOf(script);
        if (number <= current) continue;
        QFile f(script);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("53"), QStringLiteral("Schema script not found: %1").arg(script));
        const QString text = QString::fromUtf8(f.readAll());
        // The script's statements, the password hashing and the new version row share this
        // transaction. An exception thrown by any of them skips tx.commit().
        Transaction tx(db);
        for (const QString& statement : splitSqlScript(text)) db.exec(db.dialect().schemaStatement(statement));
        if (set == SchemaSet::Main) hashPlainPasswords(db);
        // schema_version keeps a single row: the old row is deleted before the new number goes in,
        // so MAX(version) is the last script run.
        db.exec(QStringLiteral("DELETE FROM schema_version"));
        db.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {number});
        tx.commit();
    }
}

namespace {
// Prompt that turns any message into an exception: used where no user is present.
class ThrowingPrompt final : public Prompt {
public:
    // Every message the connection would show becomes a DbError with code "0", so no dialog waits
    // for a user who is not there.
    Answer message(const QString& text, Icon, const QString&, Buttons) override {
        throw DbError(QStringLiteral("0"), text);
    }
    // File dialogs answer with an empty path.
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
};
}  // namespace

int upgradeDataSource(const QString& dsn, SchemaSet set) {
    ThrowingPrompt prompt;
    AddUPDate db(ProgramFolder(QDir::currentPath()), prompt, AddUPDate::Variant::Reduced, dsn);
    db.setSchemaSet(set);
    db.Connect();
    return schemaVersion(db);
}

void createDatabaseFile(const QString& path, SchemaSet set) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A private data source for this file only, removed again afterwards.
    const QString dsn = QStringLiteral("payments-create-%1").arg(QCoreApplication::applicationPid());
    writeDataSource(dsn, QFileInfo(path).absoluteFilePath(), /*allowCreate=*/true);
    try {
        ThrowingPrompt prompt;
        AddUPDate db(ProgramFolder(QFileInfo(path).absolutePath()), prompt, AddUPDate::Variant::Reduced, dsn);
        db.setSchemaSet(set);
        db.Connect();
    } catch (...) {
        removeDataSource(dsn);
        throw;
    }
    removeDataSource(dsn);
    // Owner-only permissions are set only after the file was opened successfully and its data
    // source removed.
    makeOwnerOnly(path);
}

}  // namespace payments
