// payments-dbsetup: points this workstation's data source at a PostgreSQL server and creates or
// upgrades the program's schema in the server's database (the same numbered scripts the embedded
// database runs, recorded the same way in schema_version).
//
//   payments-dbsetup --host H [--port P] --database D --user U [--sslmode M] [--dsn NAME]
//       registers the data source (default duriroviv) for the server in the user's ODBC file,
//       then creates or upgrades the schema
//   payments-dbsetup [--dsn NAME]
//       creates or upgrades the schema through the data source as it is registered
//
// The password is never given here: the driver reads it through libpq from ~/.pgpass (mode 0600).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates or upgrades the payments database on a PostgreSQL server."));
    parser.addHelpOption();
    const QCommandLineOption dsn(QStringLiteral("dsn"), QStringLiteral("Data source to register and use."),
                                 QStringLiteral("name"), payments::kDataSource);
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server name or address (or socket folder)."),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                                  QStringLiteral("5432"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database on the server."),
                                      QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name on the server."),
                                  QStringLiteral("name"));
    const QCommandLineOption sslmode(QStringLiteral("sslmode"),
                                     QStringLiteral("disable, allow, prefer, require, verify-ca or verify-full."),
                                     QStringLiteral("mode"), QStringLiteral("prefer"));
    parser.addOptions({dsn, host, port, database, user, sslmode});
    parser.process(app);
    try {
        const QString name = parser.value(dsn);
        if (parser.isSet(host) || parser.isSet(database) || parser.isSet(user)) {
            payments::ServerSource server;
            server.host = parser.value(host);
            bool ok = false;
            server.port = parser.value(port).toInt(&ok);
            if (!ok) server.port = 0;
            server.database = parser.value(database);
            server.user = parser.value(user);
            server.sslmode = parser.value(sslmode);
            // The schema is set up through a registration of its own first, so that a server that
            // cannot be reached (or refuses the user) leaves the workstation's registration as it was.
            const QString trial = QStringLiteral("payments-dbsetup-%1").arg(QCoreApplication::applicationPid());
            payments::writeServerDataSource(trial, server);
            try {
                const int version = payments::upgradeDataSource(trial, payments::SchemaSet::Main);
                payments::removeDataSource(trial);
                payments::writeServerDataSource(name, server);
                std::printf("%s: schema version %d\n", name.toLocal8Bit().constData(), version);
                return 0;
            } catch (...) {
                payments::removeDataSource(trial);
                throw;
            }
        } else if (!payments::isServerDataSource(name)) {
            std::fprintf(stderr, "payments-dbsetup: the data source %s names no server; give --host, --database and --user\n",
                         name.toLocal8Bit().constData());
            return 2;
        }
        const int version = payments::upgradeDataSource(name, payments::SchemaSet::Main);
        std::printf("%s: schema version %d\n", name.toLocal8Bit().constData(), version);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "payments-dbsetup: %s\n", e.what());
        return 1;
    }
    return 0;
}
