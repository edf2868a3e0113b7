#include "tests/TempProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Schema.h"

namespace payments::testing {

namespace {
// Building both databases from the scripts takes a moment; each test process does it once and
// copies the files for every later folder.
QString templateFolder(bool seeded) {
    static QTemporaryDir cache;
    const QString dir = cache.path() + (seeded ? QStringLiteral("/seeded") : QStringLiteral("/empty"));
    if (!QFileInfo::exists(dir + QStringLiteral("/CustomerSal.db"))) {
        QDir().mkpath(dir);
        createDatabaseFile(dir + QStringLiteral("/CustomerSal.db"), SchemaSet::Main);
        createDatabaseFile(dir + QStringLiteral("/CustomerSal2.db"), SchemaSet::Second);
        if (!seeded) {
            ScriptedPrompt prompt;
            const QString dsn = QStringLiteral("payments-empty-template");
            writeDataSource(dsn, dir + QStringLiteral("/CustomerSal.db"));
            {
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
}  // namespace

TempProgram::TempProgram(bool seeded) : folder_(dir_.path()) {
    removeDataSource(kDataSource);
    removeDataSource(kDataSource2);
    const QString from = templateFolder(seeded);
    QDir().mkpath(path(QStringLiteral("DBase")));
    for (const char* f : {"CustomerSal.db", "CustomerSal2.db"})
        QFile::copy(from + QLatin1Char('/') + QLatin1String(f), path(QStringLiteral("DBase/") + QLatin1String(f)));
    writeFile(QStringLiteral("ODBC.txt"), "Y\n");
    for (const char* d : {"infiles", "outfiles", "Down", "Reports"}) QDir().mkpath(path(QLatin1String(d)));
}

TempProgram::~TempProgram() {
    db_.reset();
    removeDataSource(kDataSource);
    removeDataSource(kDataSource2);
}

AddUPDate& TempProgram::db() {
    if (!db_) {
        db_ = std::make_unique<AddUPDate>(folder_, prompt_);
        if (!db_->Connect()) ADD_FAILURE() << "connect failed: " << prompt_.last().toStdString();
    }
    return *db_;
}

QString TempProgram::writeFile(const QString& relative, const QByteArray& content) const {
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << p.toStdString();
    f.write(content);
    return p;
}

}  // namespace payments::testing
