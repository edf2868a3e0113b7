#pragma once
// A temporary program folder with a fresh database, reached through the real ODBC path.
//
// When the test runs against the private PostgreSQL server (the environment names it:
// PAYMENTS_TEST_PG_HOST, the server's socket folder, and PAYMENTS_TEST_PG_PORT), the data source
// duriroviv is registered for a fresh database of its own on that server instead; the folder
// keeps its database files (the second database stays a file).
//
// The test main points ODBCINI at a private file, so no test touches the user's own data sources.
// Each TempProgram removes any earlier registration of the data sources, writes ODBC.txt ("Y"),
// and creates DBase/CustomerSal.db and DBase/CustomerSal2.db from the migration scripts; connect()
// then runs the program's own Connect, which registers the data source for this folder.
#include <QTemporaryDir>
#include <memory>

#include "core/AddUPDate.h"
#include "core/ProgramFolder.h"
#include "tests/ScriptedPrompt.h"

namespace payments::testing {

class TempProgram {
public:
    // seeded: with the installation's seed rows; otherwise the tables are emptied after creation
    // (TBL_DC_INPUT_DATA keeps its field rows, which belong to the schema).
    explicit TempProgram(bool seeded = true);
    ~TempProgram();
    TempProgram(const TempProgram&) = delete;
    TempProgram& operator=(const TempProgram&) = delete;

    // Whether tests of this process run against the PostgreSQL server.
    static bool onServer();
    // The server database of this folder (empty on the embedded engine).
    const QString& serverDatabase() const { return serverDatabase_; }

    const ProgramFolder& folder() const { return folder_; }
    QString path(const QString& relative) const { return folder_.file(relative); }
    ScriptedPrompt& prompt() { return prompt_; }

    // The program's data-access object, connected; created on first use.
    AddUPDate& db();
    // Writes a text file under the program folder (creating folders) and returns its full path.
    QString writeFile(const QString& relative, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
    ProgramFolder folder_;
    ScriptedPrompt prompt_;
    std::unique_ptr<AddUPDate> db_;
    QString serverDatabase_;
};

// Runs one statement on the test server's maintenance database as its superuser (creating and
// dropping test databases); a failure fails the test.
void serverAdmin(const QString& sql);
// The server registration for one of its databases.
ServerSource testServer(const QString& database);

}  // namespace payments::testing
