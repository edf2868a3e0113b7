/*
 * Builds a throwaway program folder for each test: the database files are copied from per-process
 * templates, and when a server host is set, a server database is cloned from a per-process server
 * template. The costly schema build runs once per process and seeded flag, in templateFolder and
 * serverTemplate, and each TempProgram only copies. The constructor removes stale data-source
 * registrations, lays out the folder and, on the server, creates its own database. db() connects
 * lazily. The destructor closes that connection before removing the registrations and dropping the
 * server database.
 */
#include "tests/TempProgram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/Schema.h"

namespace payments::testing {

namespace {
// Building both databases from the scripts takes a moment; each test process does it once and
// copies the files for every later folder.
QString templateFolder(bool seeded) {
    // Static, so the cache lives until the process exits and is shared by every TempProgram of
    // that process.
    static QTemporaryDir cache;
    const QString dir = cache.path() + (seeded ? QStringLiteral("/seeded") : QStringLiteral("/empty"));
    // The main database file marks the folder as built, so each flag value is built once per
    // process.
    if (!QFileInfo::exists(dir + QStringLiteral("/CustomerSal.db"))) {
        QDir().mkpath(dir);
        createDatabaseFile(dir + QStringLiteral("/CustomerSal.db"), SchemaSet::Main);
        createDatabaseFile(dir + QStringLiteral("/CustomerSal2.db"), SchemaSet::Second);
        if (!seeded) {
            ScriptedPrompt prompt;
            const QString dsn = QStringLiteral("payments-empty-template");
            // A temporary data source lets AddUPDate open the template file through ODBC so its
            // tables can be emptied.
            writeDataSource(dsn, dir + QStringLiteral("/CustomerSal.db"));
            {
                // The enclosing block ends db's lifetime before the data source is removed below.
                AddUPDate db(ProgramFolder(dir), prompt, AddUPDate::Variant::Reduced, dsn);
                db.Connect();
                for (const char* t : {"tbl_Customer", "tbl_Perticular", "tbl_Bank", "tbl_Branch",
                                      "tbl_CustomerParameter", "tbl_OriginatigAcc", "tbl_Transaction",
                                      "tbl_Invalid", "Users", "LevelName", "ApplicantAccounts", "Applicant"})
                    db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
            }
            removeDataSource(dsn);
        }
    }
    return dir;
}

QString serverHost() { return QProcessEnvironment::systemEnvironment().value(QStringLiteral("PAYMENTS_TEST_PG_HOST")); }

// The server database every fresh database of this process copies (built once per process from
// the scripts, as the file templates are).
QString serverTemplate(bool seeded) {
    // One cached name per flag: index 1 for seeded, 0 for empty. An empty name means not built
    // yet.
    static QString done[2];
    QString& name = done[seeded ? 1 : 0];
    if (!name.isEmpty()) return name;
    // The process id keeps concurrent test processes on one server apart, e.g. pid 4242 seeded
    // gives payments_tpl_4242_seeded.
    const QString candidate = QStringLiteral("payments_tpl_%1_%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(seeded ? QStringLiteral("seeded") : QStringLiteral("empty"));
    serverAdmin(QStringLiteral("CREATE DATABASE %1").arg(candidate));
    const QString dsn = QStringLiteral("payments-server-template");
    writeServerDataSource(dsn, testServer(candidate));
    {
        ScriptedPrompt prompt;
        // The folder is only the system temp path, since this database lives on the server.
        AddUPDate db(ProgramFolder(QDir::tempPath()), prompt, AddUPDate::Variant::Reduced, dsn);
        db.Connect();
        if (!seeded)
            for (const char* t : {"tbl_Customer", "tbl_Perticular", "tbl_Bank", "tbl_Branch", "tbl_CustomerParameter",
                                  "tbl_OriginatigAcc", "tbl_Transaction", "tbl_Invalid", "Users", "LevelName",
                                  "ApplicantAccounts", "Applicant"})
                db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    removeDataSource(dsn);
    // The name is cached only after every step has run, so later folders clone it with TEMPLATE.
    name = candidate;
    return name;
}
}  // namespace

// True whenever PAYMENTS_TEST_PG_HOST is set and non-empty.
bool TempProgram::onServer() { return !serverHost().isEmpty(); }

ServerSource testServer(const QString& database) {
    ServerSource s;
    s.host = serverHost();
    // toInt yields 0 when the port variable is unset or not a number.
    s.port = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PAYMENTS_TEST_PG_PORT")).toInt();
    s.database = database;
    s.user = QStringLiteral("postgres");
    s.sslmode = QStringLiteral("disable");
    return s;
}

void serverAdmin(const QString& sql) {
    // Admin statements run against the server's maintenance database "postgres", since a database
    // cannot be created or dropped while connected to it.
    const ServerSource s = testServer(QStringLiteral("postgres"));
    QProcess psql;
    // -qAtX keeps psql quiet, unaligned, tuples-only and without a startup file. ON_ERROR_STOP
    // makes an SQL error give a non-zero exit code.
    psql.start(QStringLiteral("psql"), {QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port),
                                        QStringLiteral("-U"), s.user, QStringLiteral("-d"), s.database,
                                        QStringLiteral("-qAtX"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                        QStringLiteral("-c"), sql});
    // Waits at most 60 seconds. ADD_FAILURE is non-fatal, so the test goes on after a failed
    // statement.
    if (!psql.waitForFinished(60000) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        ADD_FAILURE() << "psql failed on " << sql.toStdString() << ": "
                      << psql.readAllStandardError().toStdString();
}

// folder_ is built from dir_.path(), which relies on dir_ being declared before folder_ so that it
// exists first.
TempProgram::TempProgram(bool seeded) : folder_(dir_.path()) {
    // Any earlier registration of either data source is dropped, so the later Connect registers
    // them for this folder.
    removeDataSource(kDataSource);
    removeDataSource(kDataSource2);
    const QString from = templateFolder(seeded);
    QDir().mkpath(path(QStringLiteral("DBase")));
    for (const char* f : {"CustomerSal.db", "CustomerSal2.db"})
        QFile::copy(from + QLatin1Char('/') + QLatin1String(f), path(QStringLiteral("DBase/") + QLatin1String(f)));
    writeFile(QStringLiteral("ODBC.txt"), "Y\n");
    for (const char* d : {"infiles", "outfiles", "Down", "Reports"}) QDir().mkpath(path(QLatin1String(d)));
    if (onServer()) {
        static int counter = 0;
        // The counter numbers the folders of this process, e.g. the third folder in pid 4242 gets
        // payments_t4242_3.
        serverDatabase_ = QStringLiteral("payments_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        // Clones the server template built once for this seeded flag.
        serverAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(serverDatabase_, serverTemplate(seeded)));
        // Registers kDataSource for this folder's own server database.
        writeServerDataSource(kDataSource, testServer(serverDatabase_));
    }
}

TempProgram::~TempProgram() {
    // The connection is closed first, so the data sources are removed and the database dropped
    // with no session of this object open.
    db_.reset();
    removeDataSource(kDataSource);
    removeDataSource(kDataSource2);
    // FORCE ends any remaining sessions so the drop does not wait or fail on them.
    if (!serverDatabase_.isEmpty()) serverAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase_));
}

AddUPDate& TempProgram::db() {
    // Created on first call only. A failed Connect is recorded with the prompt's last text, and
    // the object is still returned.
    if (!db_) {
        db_ = std::make_unique<AddUPDate>(folder_, prompt_);
        if (!db_->Connect()) ADD_FAILURE() << "connect failed: " << prompt_.last().toStdString();
    }
    return *db_;
}

QString TempProgram::writeFile(const QString& relative, const QByteArray& content) const {
    const QString p = path(relative);
    // Creates every missing parent folder of the target first.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    // A failed open is recorded as a non-fatal failure, and the path is still returned.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << p.toStdString();
    f.write(content);
    return p;
}

}  // namespace payments::testing
