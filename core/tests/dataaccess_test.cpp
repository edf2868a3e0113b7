/*
 * Exercises the data-access layer end to end through AddUPDate. It covers registering and opening
 * data sources, the SQL dialect of the embedded and server engines, schema creation and upgrade,
 * statements built from field lists, recordset navigation and editing, transactions, and reading
 * large tables in key-ordered parts. Each test builds a TempProgram, a throwaway program folder
 * with a seeded database and a prompt that records the messages shown. A test either takes its
 * connected db() or builds its own AddUPDate over the same folder and prompt and calls Connect.
 * Tests that register a database file skip when TempProgram::onServer() is true, and the
 * server-setup test runs only then.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/AddUPDate.h"
#include "core/Cursor.h"
#include "core/DbError.h"
#include "core/Schema.h"
#include "core/SqlText.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

TEST(Connect, RegistersTheDataSourceAndOpensTheSeededDatabase) {
    TempProgram p;
    AddUPDate& db = p.db();
    ASSERT_TRUE(db.isOpen());
    // An empty list of shown messages is how these tests tell that a connection was made without
    // troubling the user.
    EXPECT_TRUE(p.prompt().shown().empty());
    // The two branches check the same data source from both sides: a server registration keeps its
    // server dialect, while a file registration must name the program folder's own database file.
    if (TempProgram::onServer()) {
        // The marker file's registration left the server registration as it was.
        EXPECT_TRUE(isServerDataSource(kDataSource));
        EXPECT_TRUE(db.dialect().isServer());
    } else {
        EXPECT_EQ(QDir::cleanPath(AddUPDate::registeredPath(kDataSource)), p.folder().databaseFile());
        EXPECT_FALSE(db.dialect().isServer());
    }
    // kDataSource2 is registered as the folder's second database file in either case, so this
    // check sits outside the branch.
    EXPECT_EQ(QDir::cleanPath(AddUPDate::registeredPath(kDataSource2)), p.folder().secondDatabaseFile());
    // Reading a seeded row back shows that the file opened is the seeded one, not a new empty
    // database.
    auto rs = db.rsOpen(QStringLiteral("SELECT * FROM tbl_Bank WHERE BankCode='7913'"), "3", "3");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->text(QStringLiteral("BankName")), QStringLiteral("Kelvara Bank"));
    // The version recorded in the database must equal the newest Main script, and the row count of
    // TBL_DC_INPUT_DATA checks that the seeded data is present.
    EXPECT_EQ(schemaVersion(db), latestSchemaVersion(SchemaSet::Main));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBL_DC_INPUT_DATA")).toInt(), 88);
}

// The marker file decides whether Connect registers the data source: only a last line of exactly "Y".
TEST(Connect, MarkerFileCases) {
    if (TempProgram::onServer()) GTEST_SKIP() << "registration of the database file";
    struct Case {
        const char* content;
        bool registers;
    };
    // Worked cases: "N\nY\n" registers because its last line is Y, while "Y\n\n" does not, because
    // the second newline leaves an empty last line. A single trailing LF or CRLF ends the line
    // without starting another. "y" and "Y " fail because case and trailing spaces count, and the
    // empty file has no line at all.
    const Case cases[] = {
        {"Y", true},          {"Y\n", true},      {"N\nY\n", true},  {"Y\r\n", true},
        {"y\n", false},       {"Y \n", false},    {"Y\n\n", false},  {"Y\nN\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // A fresh TempProgram for each case gives every marker file its own folder and prompt.
        TempProgram p;
        p.writeFile(QStringLiteral("ODBC.txt"), c.content);
        // Built here rather than taken from p.db(), so that Connect runs after the marker file for
        // this case has been written.
        AddUPDate db(p.folder(), p.prompt());
        const bool open = db.Connect();
        // Registration is judged by kDataSource having a non-empty registered path.
        EXPECT_EQ(!AddUPDate::registeredPath(kDataSource).isEmpty(), c.registers) << '"' << c.content << '"';
        // (Whether an unregistered name still opens is not asserted: the driver manager remembers a
        // data source it has opened earlier in the same process.)
        if (c.registers) {
            // Only the registering cases promise an open connection with no message shown.
            EXPECT_TRUE(open) << c.content;
            EXPECT_TRUE(p.prompt().shown().empty()) << c.content;
        }
    }
}

TEST(Connect, MissingMarkerFileIsReportedAndLeavesNoConnection) {
    if (TempProgram::onServer()) GTEST_SKIP() << "registration of the database file";
    TempProgram p;
    // Deleting the marker file before Connect is the failure under test.
    QFile::remove(p.path(QStringLiteral("ODBC.txt")));
    AddUPDate db(p.folder(), p.prompt());
    EXPECT_FALSE(db.Connect());
    EXPECT_FALSE(db.isOpen());
    // Exactly one message is expected: it starts with error number 53 and is shown with the
    // critical icon.
    ASSERT_EQ(p.prompt().shown().size(), 1u);
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("Error 53 "))) << p.prompt().last().toStdString();
    EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Critical);
    // Without a connection, rsOpen yields an empty result while ExecuteSql throws DbError, so
    // callers meet both forms of failure.
    EXPECT_FALSE(db.rsOpen(QStringLiteral("SELECT * FROM Users"), "3", "3"));
    EXPECT_THROW(db.ExecuteSql(QStringLiteral("DELETE FROM Users")), DbError);
}

TEST(MakeDSN, AnExistingRegistrationIsNotRepeatedAndAMissingFileIsReported) {
    if (TempProgram::onServer()) GTEST_SKIP() << "registration of the database file";
    TempProgram p;
    AddUPDate db(p.folder(), p.prompt());
    // The name already points elsewhere, and Add must keep that path rather than overwrite it with
    // the program folder's file.
    writeDataSource(kDataSource, QStringLiteral("/elsewhere/Other.db"));
    db.MakeDSN(kDataSource, kOdbcDriver, p.folder().databaseFile(), DsnRequest::Add);
    EXPECT_EQ(AddUPDate::registeredPath(kDataSource), QStringLiteral("/elsewhere/Other.db"));

    // Remove clears the name first, so the next Add meets no existing registration and has to
    // check the file itself.
    db.MakeDSN(kDataSource, kOdbcDriver, QString(), DsnRequest::Remove);
    EXPECT_TRUE(AddUPDate::registeredPath(kDataSource).isEmpty());

    db.MakeDSN(kDataSource, kOdbcDriver, p.path(QStringLiteral("DBase/Missing.db")), DsnRequest::Add);
    // A file that does not exist is reported through the prompt, and nothing is registered.
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Database file doesn't exist!"));
    EXPECT_TRUE(AddUPDate::registeredPath(kDataSource).isEmpty());
}

// A workstation pointed at a server keeps its registration: the marker file's "Y" registers the
// database file only where the data source names nothing yet, and the program's password is not
// passed to a server (the driver reads the user's own password file).
TEST(MakeDSN, AServerRegistrationIsLeftAlone) {
    TempProgram p;
    // The server registration is filled in field by field; writeServerDataSource checks it before
    // writing, as the refusals below show.
    ServerSource server;
    server.host = QStringLiteral("db.example.invalid");
    server.port = 5433;
    server.database = QStringLiteral("payments");
    server.user = QStringLiteral("clerk");
    server.sslmode = QStringLiteral("require");
    writeServerDataSource(kDataSource, server);
    AddUPDate db(p.folder(), p.prompt());
    db.MakeDSN(kDataSource, kOdbcDriver, p.folder().databaseFile(), DsnRequest::Add);
    EXPECT_TRUE(isServerDataSource(kDataSource));
    // The name counts as registered, yet registeredPath is empty because a server registration
    // names no file.
    EXPECT_TRUE(AddUPDate::isRegistered(kDataSource));
    EXPECT_TRUE(AddUPDate::registeredPath(kDataSource).isEmpty());

    // Registering the file again (as the program folder's own setup does) replaces every key.
    writeDataSource(kDataSource, p.folder().databaseFile());
    // After the file registration, the server keys are gone rather than merged with the file path.
    EXPECT_FALSE(isServerDataSource(kDataSource));
    EXPECT_EQ(QDir::cleanPath(AddUPDate::registeredPath(kDataSource)), p.folder().databaseFile());

    // A registration that lacks what a server needs is refused, not written half.
    for (auto broken : {&ServerSource::host, &ServerSource::database, &ServerSource::user}) {
        ServerSource s = server;
        // A field holding only a space is refused as missing.
        s.*broken = QStringLiteral(" ");
        EXPECT_THROW(writeServerDataSource(QStringLiteral("payments-broken"), s), std::invalid_argument);
    }
    ServerSource badMode = server;
    // "required" is not an accepted sslmode, though it differs from "require" by one letter.
    badMode.sslmode = QStringLiteral("required");
    EXPECT_THROW(writeServerDataSource(QStringLiteral("payments-broken"), badMode), std::invalid_argument);
    ServerSource badPort = server;
    // 70000 is above 65535, the largest TCP port number.
    badPort.port = 70000;
    EXPECT_THROW(writeServerDataSource(QStringLiteral("payments-broken"), badPort), std::invalid_argument);
    // Every refused write above used this name, and none of them left a registration behind.
    EXPECT_FALSE(AddUPDate::isRegistered(QStringLiteral("payments-broken")));
}

TEST(Dialect, KnowsTheEnginesByTheirDbmsNamesAndRefusesOthers) {
    EXPECT_FALSE(SqlDialect::forDbmsName(QStringLiteral("SQLite")).isServer());
    EXPECT_TRUE(SqlDialect::forDbmsName(QStringLiteral("PostgreSQL")).isServer());
    // An unknown engine name, or no name at all, throws DbError instead of falling back to a
    // default dialect.
    EXPECT_THROW(SqlDialect::forDbmsName(QStringLiteral("Oracle")), DbError);
    EXPECT_THROW(SqlDialect::forDbmsName(QString()), DbError);
    // On the server a REAL column (4 bytes there) is declared 8 bytes wide; rows pass unchanged.
    const SqlDialect server = SqlDialect::forDbmsName(QStringLiteral("PostgreSQL"));
    // The rewrite works by whole word outside literals. The Realm column keeps its name though it
    // begins with REAL, and the 'REAL' literal in the next check is left alone.
    EXPECT_EQ(server.schemaStatement(QStringLiteral("CREATE TABLE t (Amount REAL NOT NULL, Realm TEXT)")),
              QStringLiteral("CREATE TABLE t (Amount DOUBLE PRECISION NOT NULL, Realm TEXT)"));
    EXPECT_EQ(server.schemaStatement(QStringLiteral("INSERT INTO t (Realm) VALUES ('REAL')")),
              QStringLiteral("INSERT INTO t (Realm) VALUES ('REAL')"));
    // The embedded engine keeps REAL exactly as written.
    const SqlDialect embedded = SqlDialect::forDbmsName(QStringLiteral("SQLite"));
    EXPECT_EQ(embedded.schemaStatement(QStringLiteral("CREATE TABLE t (Amount REAL)")),
              QStringLiteral("CREATE TABLE t (Amount REAL)"));
}

// Amounts keep every digit up to the largest one the program carries, on either engine.
TEST(Schema, AmountColumnsKeepFifteenSignificantDigits) {
    TempProgram p(false);
    AddUPDate& db = p.db();
    // 9999999999999.99 has 15 significant digits, 13 before the point and 2 after. EXPECT_EQ
    // compares exactly with no tolerance, so any rounding on either engine fails the test.
    db.exec(QStringLiteral("INSERT INTO tbl_Transaction (RecNo, Amount) VALUES (?, ?)"), {1, 9999999999999.99});
    db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, Amount) VALUES (?, ?)"),
            {QStringLiteral("A1"), 1234567890123.45});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Amount FROM tbl_Transaction WHERE RecNo = 1")).toDouble(),
              9999999999999.99);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Amount FROM tbl_Customer WHERE TeacherCode = 'A1'")).toDouble(),
              1234567890123.45);
}

// Setting up a server: the same numbered scripts create the schema in an empty server database and
// record it in schema_version; running the setup again changes nothing. A server that cannot be
// reached gives one clear message and no connection, and the program can try again.
TEST(ServerSetup, CreatesTheSchemaOnAnEmptyDatabaseAndReportsAServerItCannotReach) {
    if (!TempProgram::onServer()) GTEST_SKIP() << "needs the test server";
    using payments::testing::serverAdmin;
    using payments::testing::testServer;
    // The process id in the name keeps concurrent runs from sharing one server database.
    const QString database = QStringLiteral("payments_setup_%1").arg(QCoreApplication::applicationPid());
    serverAdmin(QStringLiteral("CREATE DATABASE %1").arg(database));
    const QString dsn = QStringLiteral("payments-setup");
    writeServerDataSource(dsn, testServer(database));
    // A second upgrade returns the same latest version, so repeating the setup leaves the schema
    // as it was.
    EXPECT_EQ(upgradeDataSource(dsn, SchemaSet::Main), latestSchemaVersion(SchemaSet::Main));
    EXPECT_EQ(upgradeDataSource(dsn, SchemaSet::Main), latestSchemaVersion(SchemaSet::Main));
    {
        payments::testing::ScriptedPrompt prompt;
        // The Reduced variant with an explicit data source name connects to the new database; the
        // temporary folder only stands in as the program folder.
        AddUPDate db(ProgramFolder(QDir::tempPath()), prompt, AddUPDate::Variant::Reduced, dsn);
        db.Connect();
        // One row in schema_version after two setups, and the seeded tables hold their expected
        // counts.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(), 1);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LevelName")).toInt(), 5);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBL_DC_INPUT_DATA")).toInt(), 88);
    }
    // The inner block has already destroyed its AddUPDate, closing that connection before the
    // database is dropped; WITH (FORCE) also ends any other sessions on it.
    removeDataSource(dsn);
    serverAdmin(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));

    TempProgram p;
    ServerSource down = testServer(p.serverDatabase());
    down.port = 1;  // no server listens there
    writeServerDataSource(kDataSource, down);
    AddUPDate db(p.folder(), p.prompt());
    // Connect fails by returning false, not by throwing, and leaves no open connection and a
    // single message.
    EXPECT_FALSE(db.Connect());
    EXPECT_FALSE(db.isOpen());
    ASSERT_EQ(p.prompt().shown().size(), 1u);
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("Error "))) << p.prompt().last().toStdString();
    // The server is back: the same object connects.
    writeServerDataSource(kDataSource, testServer(p.serverDatabase()));
    EXPECT_TRUE(db.Connect()) << p.prompt().last().toStdString();
}

TEST(MakeFolder, WithAndWithoutTrailingSeparator) {
    TempProgram p;
    AddUPDate db(p.folder(), p.prompt());
    const QString target = p.path(QStringLiteral("a/b/Down"));
    // A trailing separator is accepted, and calling again on the folder that now exists still
    // returns true.
    EXPECT_TRUE(db.MakeFolder(target + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_TRUE(db.MakeFolder(target));
    // A backslash is taken as a separator, so c\d creates folder d inside c.
    EXPECT_TRUE(db.MakeFolder(p.path(QStringLiteral("c\\d"))));
    EXPECT_TRUE(QFileInfo(p.path(QStringLiteral("c/d"))).isDir());
    p.writeFile(QStringLiteral("afile"), "x");
    // A path naming an existing file is refused.
    EXPECT_FALSE(db.MakeFolder(p.path(QStringLiteral("afile"))));
}

TEST(FieldListStatements, AwkwardTextsRoundTripThroughInsertUpdateAndRead) {
    TempProgram p;
    AddUPDate& db = p.db();
    // The names carry the pieces of the pipe-delimited field-list text seen in DBAddNew2 below (|,
    // End, = and commas) as well as single quotes. A FieldList must therefore keep them as data
    // and never let them split fields. The last name is two single quotes.
    const QString names[] = {QStringLiteral("O'Dare = |End,End| x"), QStringLiteral("End"), QStringLiteral("a,End"),
                             QStringLiteral("''")};
    int n = 0;
    for (const QString& name : names) {
        // Codes A91 to A94 do not collide with the seeded A-codes.
        const QString code = QStringLiteral("A9%1").arg(++n);
        const QString insert = db.DBAddNew(
            FieldList().text(QStringLiteral("TeacherCode"), code).text(QStringLiteral("TeacherName"), name)
                .number(QStringLiteral("Amount"), 12.5),
            QStringLiteral("tbl_Customer"));
        // DBAddNew returns the INSERT text, with columns in the order the fields were added to the
        // FieldList.
        EXPECT_TRUE(insert.startsWith(QStringLiteral("INSERT INTO tbl_Customer(TeacherCode,TeacherName,Amount) VALUES(")));
        // sqlQuote turns the code into a quoted literal for the WHERE clause.
        auto rs = db.rsOpen(QStringLiteral("SELECT * FROM tbl_Customer WHERE TeacherCode=") + sqlQuote(code));
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->text(QStringLiteral("TeacherName")), name);
        EXPECT_DOUBLE_EQ(rs->number(QStringLiteral("Amount")), 12.5);

        // Appending a quote and an equals sign sends the same kind of awkward characters through
        // the UPDATE path.
        const QString changed = name + QStringLiteral("'=");
        db.DBUpdate(FieldList().text(QStringLiteral("TeacherName"), changed), QStringLiteral("tbl_Customer"),
                    QStringLiteral("TeacherCode=") + sqlQuote(code));
        // The value is read back with a bound parameter, so the check does not depend on the
        // quoting under test.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT TeacherName FROM tbl_Customer WHERE TeacherCode=?"), {code}).toString(),
                  changed);
    }
    EXPECT_TRUE(p.prompt().shown().empty());
}

TEST(FieldListStatements, DBAddNew2BuildsWithoutExecuting) {
    TempProgram p;
    AddUPDate& db = p.db();
    // In the pipe-delimited form each field is name=|value| with the value already in SQL form
    // ('1' quoted, 2 bare), and End|End| closes the list. T is no table, yet nothing throws, so
    // DBAddNew2 only builds the text.
    EXPECT_EQ(db.DBAddNew2(QStringLiteral("A=|'1'|B=|2|End|End|"), QStringLiteral("T")),
              QStringLiteral("INSERT INTO T(A,B) VALUES('1',2)"));
    // DBAddNew executes what it builds, so a table that does not exist throws DbError.
    EXPECT_THROW(db.DBAddNew(QStringLiteral("Nope=|1|End|End|"), QStringLiteral("NoSuchTable")), DbError);
}

TEST(Recordset, NavigatesFindsAndEdits) {
    TempProgram p;
    AddUPDate& db = p.db();
    // Three seeded customer codes start with A, and ORDER BY puts them as A001 to A003.
    auto rs = db.rsOpen(QStringLiteral("SELECT * FROM tbl_Customer WHERE TeacherCode LIKE 'A%' ORDER BY TeacherCode"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->text(QStringLiteral("TeacherCode")), QStringLiteral("A001"));
    rs->MoveLast();
    EXPECT_EQ(rs->text(QStringLiteral("TeacherCode")), QStringLiteral("A003"));
    // MoveNext past the last row reaches EOF, where reading a field throws DbError.
    rs->MoveNext();
    EXPECT_TRUE(rs->isEOF());
    EXPECT_THROW(rs->field(QStringLiteral("TeacherCode")), DbError);

    // Find succeeds even though the cursor sat at EOF, and it leaves the cursor on the matching
    // row. The doubled quote in the criterion is the SQL escape for one quote.
    EXPECT_TRUE(rs->Find(QStringLiteral("TeacherName='Imogen O''Dare'")));
    EXPECT_EQ(rs->text(QStringLiteral("TeacherCode")), QStringLiteral("A003"));
    // A failed Find leaves the cursor at EOF.
    EXPECT_FALSE(rs->Find(QStringLiteral("TeacherCode='Z1'")));
    EXPECT_TRUE(rs->isEOF());

    // Update writes the edited current row; AddNew followed by Update inserts a new one.
    rs->MoveFirst();
    rs->setField(QStringLiteral("Amount"), 99.25);
    rs->Update();
    rs->AddNew();
    rs->setField(QStringLiteral("TeacherCode"), QStringLiteral("A004"));
    rs->setField(QStringLiteral("TeacherName"), QStringLiteral("New 'one'"));
    rs->setField(QStringLiteral("Amount"), 1);
    rs->Update();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT Amount FROM tbl_Customer WHERE TeacherCode='A001'")).toDouble(), 99.25);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TeacherName FROM tbl_Customer WHERE TeacherCode='A004'")).toString(),
              QStringLiteral("New 'one'"));
    // Delete removes one row, so the count of A-codes goes from four back to three.
    rs->Delete();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer WHERE TeacherCode LIKE 'A%'")).toInt(), 3);
}

TEST(Recordset, UpdateOfAChangedOrVanishedRowIsAConflict) {
    TempProgram p;
    AddUPDate& db = p.db();
    // rs reads A001 before the change below is made.
    auto rs = db.rsOpen(QStringLiteral("SELECT * FROM tbl_Customer WHERE TeacherCode='A001'"));
    ASSERT_TRUE(rs);
    // Someone else changes the amount after we read it.
    db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount=5 WHERE TeacherCode='A001'"));
    rs->setField(QStringLiteral("Amount"), 7);
    // Update finds that the row no longer holds the values it read: Amount is now 5, not the value
    // read. It throws ConflictError and writes nothing, so 5 stays.
    EXPECT_THROW(rs->Update(), ConflictError);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT Amount FROM tbl_Customer WHERE TeacherCode='A001'")).toDouble(), 5);

    auto rs2 = db.rsOpen(QStringLiteral("SELECT * FROM tbl_Customer WHERE TeacherCode='A002'"));
    // A row deleted after it was read is a conflict too.
    db.exec(QStringLiteral("DELETE FROM tbl_Customer WHERE TeacherCode='A002'"));
    rs2->setField(QStringLiteral("TeacherName"), QStringLiteral("x"));
    EXPECT_THROW(rs2->Update(), ConflictError);
}

TEST(Transaction, AWriteActionThatFailsPartWayRollsBack) {
    TempProgram p;
    AddUPDate& db = p.db();
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer")).toInt();
    try {
        // tx lives inside the try block. The DbError from the second Q1 insert leaves the block
        // before commit, and the test expects the DELETE and the first insert to be undone.
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM tbl_Customer"));
        db.DBAddNew(FieldList().text(QStringLiteral("TeacherCode"), QStringLiteral("Q1")), QStringLiteral("tbl_Customer"));
        db.DBAddNew(FieldList().text(QStringLiteral("TeacherCode"), QStringLiteral("Q1")), QStringLiteral("tbl_Customer"));
        tx.commit();
        // Reached only if the duplicate key had been accepted.
        FAIL() << "duplicate key was accepted";
    } catch (const DbError&) {
    }
    // The count equals the one taken before, so the DELETE was rolled back along with the insert.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer")).toInt(), before);

    {
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM tbl_Invalid"));
        // Amount is bound as the text "1"; the row counted after the block exists only because
        // commit ran.
        db.exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES (?, ?)"), {QStringLiteral("X"), QStringLiteral("1")});
        tx.commit();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Invalid")).toInt(), 1);
}

TEST(Schema, UpgradeKeepsRowsAndIsIdempotent) {
    TempProgram p;
    AddUPDate& db = p.db();
    db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('Z', 'Kept')"));
    // Upgrading a database already at the latest version must keep its rows and must not seed
    // again: LevelName still holds 5 rows.
    upgradeSchema(db, SchemaSet::Main);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Perticular FROM tbl_Perticular WHERE Code='Z'")).toString(), QStringLiteral("Kept"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LevelName")).toInt(), 5);
}

// The payee, batch and rejected-line tables were rebuilt by a later script: the rows inserted
// before it are there, and each table keeps its key and its defaults.
TEST(Schema, RebuiltTablesKeepTheirRowsKeysAndDefaults) {
    TempProgram p;
    AddUPDate& db = p.db();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TeacherName FROM tbl_Customer WHERE TeacherCode = 'A003'")).toString(),
              QStringLiteral("Imogen O'Dare"));
    // Five seeded customer rows.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer")).toInt(), 5);
    db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode) VALUES ('Z1')"));
    // Amount takes 0 when it is not given.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Amount FROM tbl_Customer WHERE TeacherCode = 'Z1'")).toDouble(), 0.0);
    // A duplicate TeacherCode and a missing one are both refused.
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode) VALUES ('Z1')")), DbError);
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherName) VALUES ('no code')")), DbError);
    db.exec(QStringLiteral("INSERT INTO tbl_Transaction (RecNo, Type) VALUES (7, 'C')"));
    // Amount and Authorised both take 0 when not given, so their sum is 0.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Amount + Authorised FROM tbl_Transaction WHERE RecNo = 7")).toInt(), 0);
    // A second RecNo 7 is refused even with a different Type.
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO tbl_Transaction (RecNo, Type) VALUES (7, 'A')")), DbError);
    db.exec(QStringLiteral("INSERT INTO tbl_Invalid (InvalidCode, Amount) VALUES ('X', '1.5')"));
    // tbl_Invalid gives Amount back as the text "1.5", exactly as it was inserted.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Amount FROM tbl_Invalid")).toString(), QStringLiteral("1.5"));
}

// Reading in parts: every row of the condition exactly once, in key order, across several parts,
// with an integer or a text key; reading stops when the reader says so.
TEST(ForEachByKey, ReadsEveryRowOnceInKeyOrderAcrossParts) {
    TempProgram p(false);
    AddUPDate& db = p.db();
    constexpr int kRows = 12007;  // more than two parts of 5,000
    {
        // RecNo = 3i+1 gives keys 1, 4, ... up to 36019. Rows with i%3==0 get Type A (4003 rows),
        // leaving 8004 of Type C, more than one part of 5,000. Rows with i%7==0 get a null
        // BankCode.
        Transaction tx(db);
        // Inserted backwards with gaps in the key; every third row of another type; some nulls.
        for (int i = kRows - 1; i >= 0; --i)
            db.exec(QStringLiteral("INSERT INTO tbl_Transaction (RecNo, Type, BankCode) VALUES (?, ?, ?)"),
                    {i * 3 + 1, i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("C"),
                     i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("B%1").arg(i))});
        // Codes are zero-padded to five digits so text order matches numeric order: i=0 gives
        // K06000 named n0, and i=6000 gives K00000 named n6000.
        for (int i = 0; i < 6001; ++i)
            db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName) VALUES (?, ?)"),
                    {QStringLiteral("K%1").arg(6000 - i, 5, 10, QLatin1Char('0')), QStringLiteral("n%1").arg(i)});
        tx.commit();
    }

    long long previous = -1;
    int seen = 0;
    bool allRight = true;
    db.forEachByKey(QStringLiteral("RecNo, BankCode"), QStringLiteral("tbl_Transaction"), QStringLiteral("Type = ?"),
                    {QStringLiteral("C")}, QStringLiteral("RecNo"), [&](const Cursor& row) {
                        // Each key maps back to i = (recNo-1)/3; for example, RecNo 7 gives i=2.
                        // The reader checks that the key rises, that i%3 is not 0 (Type C), and
                        // that a null bank code reads as an empty QString.
                        const long long recNo = row.integer(0);
                        const int i = static_cast<int>((recNo - 1) / 3);
                        const QString bank = i % 7 == 0 ? QString() : QStringLiteral("B%1").arg(i);
                        allRight = allRight && recNo > previous && i % 3 != 0 && row.text(1) == bank;
                        previous = recNo;
                        ++seen;
                        return true;
                    });
    EXPECT_TRUE(allRight);
    // Expected count: 12007 - (12007+2)/3 = 12007 - 4003 = 8004.
    EXPECT_EQ(seen, kRows - (kRows + 2) / 3);

    QStringList codes;
    // An empty condition with no bound values reads the whole table.
    db.forEachByKey(QStringLiteral("TeacherName"), QStringLiteral("tbl_Customer"), QString(), {},
                    QStringLiteral("TeacherCode"), [&](const Cursor& row) {
                        codes << row.text(0);
                        return true;
                    });
    // Exactly 6001 names means this program holds no other customer rows.
    ASSERT_EQ(codes.size(), 6001);
    EXPECT_EQ(codes.first(), QStringLiteral("n6000"));  // K00000 first
    EXPECT_EQ(codes.last(), QStringLiteral("n0"));      // K06000 last

    seen = 0;
    // The reader returns false once seen reaches 5003, just past one part of 5,000, so stopping
    // has to work across a part boundary.
    db.forEachByKey(QStringLiteral("RecNo"), QStringLiteral("tbl_Transaction"), QString(), {}, QStringLiteral("RecNo"),
                    [&](const Cursor&) { return ++seen < 5003; });
    EXPECT_EQ(seen, 5003);
}

// Every table and column the program's statements name, spelled as they are used.
TEST(Schema, HoldsEveryTableAndColumnTheProgramUses) {
    struct Table {
        const char* name;
        const char* columns;
    };
    const Table mainTables[] = {
        {"tbl_Customer", "TeacherCode TeacherName BankCode BankName BranchCode BranchName AccountNo Amount"},
        {"tbl_Perticular", "Code Perticular"},
        {"tbl_Bank", "BankCode BankName"},
        {"tbl_Branch", "BankCode BranchCode BranchName"},
        {"tbl_CustomerParameter",
         "CodeStart CodeLength AmountStart AmountLength AccountNoSt AccountNoLen DCIndicatorSt DCIndicatorLen "
         "AmountSt AmountLen BankCodeSt BankCodeLen BranchCodeSt BranchCodeLen TransPertiKelvaraSt "
         "TransPertiKelvaraLen TransPertiSlipSt TransPertiSlipLen ValueDateSt ValueDateLen OriginatCustomer "
         "OriginateBranch GLAccount Commision TransPerticula SlipTransCode Type"},
        {"tbl_OriginatigAcc", "AccountNumber"},
        {"tbl_Transaction",
         "RecNo Type AccountNumber AccountNumber2 DestinationAccount DestinationAccount2 DC Amount BankCode "
         "BranchCode TransPerticular BankTransPerticular SlipTransCode Authorised"},
        {"tbl_Invalid", "InvalidCode Amount"},
        {"Users", "AccName AccPass UserID UserName SLevel Active"},
        {"LevelName", "STDlevel LevelName"},
        {"Applicant", "ApplicantID ApplicantName ApplicantAddress1 ApplicantAddress2 ApplicantAddress3"},
        {"ApplicantAccounts", "ApplicantID AccountNumber"},
        {"TBL_DC_INPUT_DATA", "CLIENT_NO CLIENT_NO_DATA"},
        {"DC_TEMP_DOCUMENT", "AAA 000 054 087"},
    };
    const Table secondTables[] = {
        {"tbl_Customer", "TeacherCode TeacherName BankCode BankName BranchCode BranchName AccountNo Amount"},
        {"tbl_CustomerParameter", "CodeStart GLAccount Commision Type"},
        {"tbl_Perticular", "Code Perticular"},
        {"tbl_OriginatigAcc", "AccountNumber"},
        {"tbl_Users", "AccName AccPass UserName UserID Color Active ITAdmin 1 10"},
        {"tbl_LevelName", "STDlevel LevelName"},
        {"tbl_Forms", "FormName 1 10"},
    };
    TempProgram p;
    // A SELECT with WHERE 1=0 returns no rows but still reports its columns; identifier() spells
    // the table name for the connected engine.
    auto check = [](AddUPDate& db, const Table& t) {
        auto rs = db.query(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(db.dialect().identifier(QLatin1String(t.name))));
        for (const QString& c : QString::fromLatin1(t.columns).split(QLatin1Char(' ')))
            // The server folds unquoted names to lower case; the embedded database keeps them as written.
            EXPECT_TRUE(rs->columns().contains(c, db.dialect().isServer() ? Qt::CaseInsensitive : Qt::CaseSensitive))
                << t.name << "." << c.toStdString();
    };
    for (const auto& t : mainTables) check(p.db(), t);
    // The Reduced variant opens the second data source, whose tables and columns differ from the
    // main ones.
    AddUPDate second(p.folder(), p.prompt(), AddUPDate::Variant::Reduced, kDataSource2);
    second.Connect();
    for (const auto& t : secondTables) check(second, t);

    // DC_TEMP_DOCUMENT has AAA and one column per field code 000..087.
    auto doc = p.db().query(QStringLiteral("SELECT * FROM DC_TEMP_DOCUMENT WHERE 1=0"));
    EXPECT_EQ(doc->columns().size(), 89);
    // A new user is not locked unless told so.
    p.db().exec(QStringLiteral("INSERT INTO Users (AccName) VALUES ('fresh')"));
    // Active takes 0 when it is not given.
    EXPECT_EQ(p.db().scalar(QStringLiteral("SELECT Active FROM Users WHERE AccName='fresh'")).toInt(), 0);
}

// A registration whose database file has gone (a moved or deleted program folder) must not open a
// new, empty database in its place: Connect reports the failure and creates nothing.
TEST(Connect, ARegisteredDatabaseThatIsGoneIsReportedNotRecreated) {
    if (TempProgram::onServer()) GTEST_SKIP() << "registration of the database file";
    TempProgram p;
    // Moved.db does not exist; the registration names a path inside the program folder with no
    // file behind it.
    const QString gone = p.path(QStringLiteral("DBase/Moved.db"));
    writeDataSource(kDataSource, gone);
    AddUPDate db(p.folder(), p.prompt());
    // Connect must fail with one message starting with "Error " instead of opening the missing
    // file as a new database.
    EXPECT_FALSE(db.Connect());
    ASSERT_EQ(p.prompt().shown().size(), 1u);
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("Error "))) << p.prompt().last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(gone));
    // The registration is left as it was; the program folder's own database is untouched.
    EXPECT_EQ(AddUPDate::registeredPath(kDataSource), gone);
}

// Text outside ASCII written in a statement's literals (field lists, hand-written statements) is
// stored as it was given, and found again by a bound value and by a literal.
TEST(DataAccess, TextOutsideAsciiIsStoredAsGiven) {
    TempProgram p;
    AddUPDate& db = p.db();
    // The text mixes several scripts, a currency sign, an escaped byte sequence and a single
    // quote.
    const QString text = QString::fromUtf8("Ζωή Ελευθερίου 山田太郎 Łódź € \xF0\x9F\x98\x80 O'Dare");
    // DBAddNew places the text in the statement as a literal, which is the path under test.
    db.DBAddNew(FieldList().text(QStringLiteral("Code"), QStringLiteral("Z")).text(QStringLiteral("Perticular"), text),
                QStringLiteral("tbl_Perticular"));
    // The text is found once by a bound value and once by a literal built with sqlQuote.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Perticular FROM tbl_Perticular WHERE Code = ?"), {QStringLiteral("Z")}).toString(), text);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Perticular WHERE Perticular = ?"), {text}).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Perticular WHERE Perticular = ") + sqlQuote(text)).toInt(), 1);

    const QString other = QString::fromUtf8("Ärger über Öl");
    // The WHERE matches by literal, so the update lands only if the stored text equals the given
    // text exactly.
    db.DBUpdate(FieldList().text(QStringLiteral("Perticular"), other), QStringLiteral("tbl_Perticular"),
                QStringLiteral("Perticular = ") + sqlQuote(text));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Perticular FROM tbl_Perticular WHERE Code = 'Z'")).toString(), other);
    // ExecuteSql with a hand-written statement writes the original text back, and reading it shows
    // it unchanged.
    db.ExecuteSql(QStringLiteral("UPDATE tbl_Perticular SET Perticular = ") + sqlQuote(text) + QStringLiteral(" WHERE Code = 'Z'"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Perticular FROM tbl_Perticular WHERE Code = 'Z'")).toString(), text);
}
