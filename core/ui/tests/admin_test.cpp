// Login, user and level administration, the second database and the system-information launch,
// against a temporary program folder with a real database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/RunState.h"
#include "core/ui/AboutWindow.h"
#include "core/ui/Login.h"
#include "core/Password.h"
#include "core/ui/SecondDatabase.h"
#include "core/ui/UserAdmin.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {

// Returns the AccPass column exactly as stored: a hash, or plain text for rows set directly by a
// test.
QString storedPassword(AddUPDate& db, const QString& user) {
    return db.scalar(QStringLiteral("SELECT AccPass FROM Users WHERE AccName = ?"), {user}).toString();
}

// The seeded database holds five users, so several tests use that count to show that nothing was
// written.
int userCount(AddUPDate& db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(); }

// A new LoginService is built for each attempt. A successful attempt writes the process-wide
// runState, so tests clear it themselves.
LoginResult login(TempProgram& p, const QString& user, const QString& pass) {
    return LoginService(p.db(), p.prompt()).attempt(user, pass);
}

}  // namespace

// Names and passwords are data: quotes never change the statement, they only fail to match.
TEST(Login, OutcomesIncludingInjectionAttempts) {
    TempProgram p;
    struct Case {
        const char* user;
        const char* pass;
        LoginOutcome outcome;
    };
    // Names are case-sensitive and are not trimmed. Quote-laden names and passwords fail like any
    // other wrong pair, and the last case shows a second seeded account logging in.
    const Case cases[] = {
        {"ITAdmin", "509271", LoginOutcome::LoggedIn},
        {"ITAdmin", "509272", LoginOutcome::Failed},
        {"itadmin", "509271", LoginOutcome::Failed},
        {"ITAdmin ", "509271", LoginOutcome::Failed},
        {"Nobody", "509271", LoginOutcome::Failed},
        {"", "", LoginOutcome::Failed},
        {"' OR '1'='1", "' OR '1'='1", LoginOutcome::Failed},
        {"ITAdmin' --", "x", LoginOutcome::Failed},
        {"ITAdmin", "' OR '1'='1", LoginOutcome::Failed},
        {"x' OR AccName='ITAdmin", "x' OR AccPass LIKE '%", LoginOutcome::Failed},
        {"DBAdmin", "dbadmin", LoginOutcome::LoggedIn},
    };
    for (const Case& c : cases) {
        // runState and the prompt are shared across cases, so both are cleared first; otherwise an
        // earlier success would hide a failure that leaves LoginUser untouched.
        runState().LoginUser.clear();
        p.prompt().clear();
        const LoginResult r = login(p, QString::fromUtf8(c.user), QString::fromUtf8(c.pass));
        EXPECT_EQ(r.outcome, c.outcome) << c.user << " / " << c.pass;
        // A failure shows exactly one critical prompt and sets no login user; a success shows
        // nothing and records the typed name.
        if (c.outcome == LoginOutcome::Failed) {
            ASSERT_EQ(p.prompt().shown().size(), 1U) << c.user;
            EXPECT_EQ(p.prompt().shown()[0].text, QStringLiteral("Login Fail..........."));
            EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Critical);
            EXPECT_TRUE(runState().LoginUser.isEmpty()) << c.user;
        } else {
            EXPECT_TRUE(p.prompt().shown().empty()) << p.prompt().last().toStdString();
            EXPECT_EQ(runState().LoginUser, QString::fromUtf8(c.user));
        }
    }
    // No case added or removed a row, so the count is still five.
    EXPECT_EQ(userCount(p.db()), 5);
}

TEST(Login, FillsTheRunStateWithLevelAndCustomerType) {
    TempProgram p;
    struct Case {
        const char* type;  // null: SQL NULL
        bool row;
        const char* expected;
    };
    // "C" and "B" pass through unchanged. An empty string, SQL NULL and a missing parameter row
    // all give "0". The missing-row case comes last because it deletes the row the earlier UPDATEs
    // change.
    const Case cases[] = {
        {"C", true, "C"}, {"B", true, "B"}, {"", true, "0"}, {nullptr, true, "0"}, {nullptr, false, "0"}};
    for (const Case& c : cases) {
        if (!c.row)
            p.db().exec(QStringLiteral("DELETE FROM tbl_CustomerParameter"));
        else
            p.db().exec(QStringLiteral("UPDATE tbl_CustomerParameter SET Type = ?"),
                        {c.type ? QVariant(QString::fromUtf8(c.type)) : QVariant()});
        const LoginResult r = login(p, QStringLiteral("Operator"), QStringLiteral("operator"));
        ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn);
        EXPECT_EQ(r.customerType, QString::fromUtf8(c.expected));
        EXPECT_EQ(runState().CustomerType, QString::fromUtf8(c.expected));
        // The Operator account's level code is stored as LoginLevel alongside the user name.
        EXPECT_EQ(runState().LoginLevel, QStringLiteral("Operator"));
        EXPECT_EQ(runState().LoginUser, QStringLiteral("Operator"));
    }
}

TEST(Login, LockedUserIsRefusedAndNothingChanges) {
    TempProgram p;
    // Here Active = 1 marks the account as locked; created accounts are stored with Active false.
    p.db().exec(QStringLiteral("UPDATE Users SET Active = 1 WHERE AccName = 'Operator'"));
    // A user is preset to show that a refused login leaves the previous LoginUser in place.
    runState().LoginUser = QStringLiteral("Someone");
    const LoginResult r = login(p, QStringLiteral("Operator"), QStringLiteral("operator"));
    EXPECT_EQ(r.outcome, LoginOutcome::Locked);
    ASSERT_EQ(p.prompt().shown().size(), 1U);
    EXPECT_EQ(p.prompt().shown()[0].text, QStringLiteral("User is Locked by Admin"));
    EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Exclamation);
    EXPECT_EQ(p.prompt().shown()[0].title, QStringLiteral("ORV"));
    EXPECT_EQ(runState().LoginUser, QStringLiteral("Someone"));
    // A wrong password for a locked user says nothing about the lock.
    p.prompt().clear();
    EXPECT_EQ(login(p, QStringLiteral("Operator"), QStringLiteral("nope")).outcome, LoginOutcome::Failed);
}

// A database built by this release holds no plain password: every seeded one is hashed when the
// database is built, and the file's bytes hold none of them.
TEST(Login, SeededPasswordsAreStoredHashedAndLogIn) {
    TempProgram p;
    const std::pair<const char*, const char*> seeds[] = {
        {"ITAdmin", "509271"}, {"DBAdmin", "dbadmin"}, {"Operator", "operator"}, {"DCOp", "dcop"}, {"DCAdmin", "dcadmin"}};
    // Each seeded row holds a hash, and that hash verifies against the known password.
    for (const auto& [user, pass] : seeds) {
        const QString stored = storedPassword(p.db(), QString::fromUtf8(user));
        EXPECT_TRUE(isPasswordHash(stored)) << user << ": " << stored.toStdString();
        EXPECT_TRUE(verifyPassword(stored, QString::fromUtf8(pass))) << user;
    }
    QByteArray bytes;
    // The write-ahead log file is read as well, because committed data may still sit there rather
    // than in the main file; a file that fails to open is skipped.
    for (const char* name : {"DBase/CustomerSal.db", "DBase/CustomerSal.db-wal"}) {
        QFile file(p.path(QString::fromUtf8(name)));
        if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
    }
    ASSERT_FALSE(bytes.isEmpty());
    // Each password is searched in quoted form, as it would appear inside an SQL literal; two are
    // also searched bare.
    for (const auto& [user, pass] : seeds) EXPECT_FALSE(bytes.contains(QByteArray("'") + pass)) << pass;
    EXPECT_FALSE(bytes.contains("509271"));
    EXPECT_FALSE(bytes.contains("dcadmin"));
}

// An older installation may still hold a password as typed: it logs in once and is then hashed.
TEST(Login, PlainTextPasswordLogsInOnceAndIsThenStoredHashed) {
    TempProgram p;
    // Both DCOp and DCAdmin now hold the plain text "dcop".
    p.db().exec(QStringLiteral("UPDATE Users SET AccPass = ? WHERE AccName IN ('DCOp', 'DCAdmin')"),
                {QStringLiteral("dcop")});
    ASSERT_EQ(login(p, QStringLiteral("DCOp"), QStringLiteral("dcop")).outcome, LoginOutcome::LoggedIn);
    const QString hashed = storedPassword(p.db(), QStringLiteral("DCOp"));
    // A successful login against a plain stored password rewrites it as a hash.
    EXPECT_TRUE(hashed.startsWith(QStringLiteral("$argon2id$"))) << hashed.toStdString();
    EXPECT_FALSE(hashed.contains(QStringLiteral("dcop")));
    // The hash now decides: the same password still works, the hash text itself does not.
    EXPECT_EQ(login(p, QStringLiteral("DCOp"), QStringLiteral("dcop")).outcome, LoginOutcome::LoggedIn);
    // Typing the stored hash itself fails, because the stored value is verified rather than
    // compared as text; the check is also case-sensitive.
    EXPECT_EQ(login(p, QStringLiteral("DCOp"), hashed).outcome, LoginOutcome::Failed);
    EXPECT_EQ(login(p, QStringLiteral("DCOp"), QStringLiteral("DCOP")).outcome, LoginOutcome::Failed);
    EXPECT_EQ(storedPassword(p.db(), QStringLiteral("DCOp")), hashed);  // not rehashed on every login
    // A failed attempt never touches a plain password.
    EXPECT_EQ(login(p, QStringLiteral("DCAdmin"), QStringLiteral("wrong")).outcome, LoginOutcome::Failed);
    // DCAdmin's failed attempt left its plain value unchanged.
    EXPECT_EQ(storedPassword(p.db(), QStringLiteral("DCAdmin")), QStringLiteral("dcop"));
}

TEST(Login, DatabaseFailureLogsNobodyIn) {
    TempProgram p;
    // Dropping the table the login reads the customer type from makes an otherwise correct attempt
    // end in Error.
    p.db().exec(QStringLiteral("DROP TABLE tbl_CustomerParameter"));
    runState().LoginUser.clear();
    const LoginResult r = login(p, QStringLiteral("ITAdmin"), QStringLiteral("509271"));
    EXPECT_EQ(r.outcome, LoginOutcome::Error);
    // The failure is reported through the prompt with text starting "Error ", and no user is
    // logged in.
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("Error "))) << p.prompt().last().toStdString();
    EXPECT_TRUE(runState().LoginUser.isEmpty());
}

// ---- users ----

TEST(UserAdmin, CreateAccountRefusesIncompleteInputBeforeWriting) {
    TempProgram p;
    UserAdmin admin(p.db(), p.prompt());
    struct Case {
        AccountInput in;
        const char* message;
    };
    // Fields in order: name, password, confirmation, employee ID, employee name, level. Each case
    // has exactly one fault: a blank or whitespace name, no password, a confirmation that differs
    // in case or is missing, no level, or a name that already exists.
    const Case cases[] = {
        {{"", "pw", "pw", "1", "N", "Operator"}, "Enter the User Name"},
        {{"   ", "pw", "pw", "1", "N", "Operator"}, "Enter the User Name"},
        {{"Newbie", "", "", "1", "N", "Operator"}, "Enter the Password"},
        {{"Newbie", "pw", "pW", "1", "N", "Operator"}, "Invalid Password"},
        {{"Newbie", "pw", "", "1", "N", "Operator"}, "Invalid Password"},
        {{"Newbie", "pw", "pw", "1", "N", ""}, "Select a Level for the User"},
        {{"DBAdmin", "pw", "pw", "1", "N", "Admin"}, "Allready Registerd User Name"},
    };
    for (const Case& c : cases) {
        p.prompt().clear();
        EXPECT_FALSE(admin.createAccount(c.in)) << c.message;
        // Every refusal shows exactly one critical prompt titled "Create User".
        ASSERT_EQ(p.prompt().shown().size(), 1U) << c.message;
        EXPECT_EQ(p.prompt().shown()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Critical);
        EXPECT_EQ(p.prompt().shown()[0].title, QStringLiteral("Create User"));
        // No refusal inserted a row; the count stays at five after every case.
        EXPECT_EQ(userCount(p.db()), 5) << c.message;
    }
    // The duplicate-name refusal did not overwrite DBAdmin's stored password.
    EXPECT_TRUE(verifyPassword(storedPassword(p.db(), QStringLiteral("DBAdmin")), QStringLiteral("dbadmin")));
}

TEST(UserAdmin, CreatedAccountsAreHashedAndCanLogIn) {
    TempProgram p;
    UserAdmin admin(p.db(), p.prompt());
    // Quotes, bars and "End" in values are just characters.
    const AccountInput in{"O'Brien|End", "pa'ss=|End|End", "pa'ss=|End|End", "9'1", "Pat, O'Brien", "Operator"};
    ASSERT_TRUE(admin.createAccount(in)) << p.prompt().last().toStdString();
    auto rs = p.db().query(QStringLiteral("SELECT * FROM Users WHERE AccName = ?"), {in.name});
    ASSERT_FALSE(rs->isEOF());
    EXPECT_TRUE(isPasswordHash(rs->text("AccPass")));
    EXPECT_EQ(rs->text("UserID"), in.employeeId);
    EXPECT_EQ(rs->text("UserName"), in.employeeName);
    EXPECT_EQ(rs->text("SLevel"), QStringLiteral("Operator"));
    // A new account is not locked, so it can log in straight away.
    EXPECT_FALSE(rs->flag("Active"));
    EXPECT_EQ(login(p, in.name, in.password).outcome, LoginOutcome::LoggedIn);
    EXPECT_TRUE(admin.userNames().contains(in.name));
}

TEST(UserAdmin, ModifyKeepsOrReplacesThePasswordAndDeleteRemoves) {
    TempProgram p;
    UserAdmin admin(p.db(), p.prompt());
    // userNames returns the seeded accounts in the order shown and leaves out ITAdmin.
    const QStringList names = admin.userNames();
    EXPECT_EQ(names, QStringList({"DBAdmin", "Operator", "DCOp", "DCAdmin"}));  // ITAdmin is never listed

    const auto before = admin.account(QStringLiteral("Operator"));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->employeeId, QStringLiteral("201"));
    EXPECT_EQ(before->level, QStringLiteral("Operator"));

    // Empty password boxes keep the stored password.
    const QString kept = storedPassword(p.db(), QStringLiteral("Operator"));
    ASSERT_TRUE(admin.updateAccount({"Operator", "", "", "202", "Op Two", "Admin"}));
    // The stored hash is the same string as before, so it was not rehashed.
    EXPECT_EQ(storedPassword(p.db(), QStringLiteral("Operator")), kept);
    const auto after = admin.account(QStringLiteral("Operator"));
    EXPECT_EQ(after->employeeId, QStringLiteral("202"));
    EXPECT_EQ(after->employeeName, QStringLiteral("Op Two"));
    EXPECT_EQ(after->level, QStringLiteral("Admin"));

    // Refusals leave the row as it was.
    struct Refusal {
        AccountInput in;
        const char* message;
    };
    const Refusal refusals[] = {
        {{"Operator", "new", "old", "203", "X", "Admin"}, "Invalid Password"},
        {{"Operator", "", "x", "203", "X", "Admin"}, "Invalid Password"},
        {{"Operator", "new", "new", "203", "X", ""}, "Select a Level for the User"},
        {{"", "new", "new", "203", "X", "Admin"}, "Select a User"},
        {{"Ghost", "new", "new", "203", "X", "Admin"}, "No such User: Ghost"},
    };
    for (const Refusal& r : refusals) {
        p.prompt().clear();
        EXPECT_FALSE(admin.updateAccount(r.in)) << r.message;
        EXPECT_EQ(p.prompt().last(), QString::fromUtf8(r.message));
        // After each refusal the employee ID is still the 202 from the successful update.
        EXPECT_EQ(admin.account(QStringLiteral("Operator"))->employeeId, QStringLiteral("202"));
    }

    // A typed password that matches replaces the old one, hashed.
    ASSERT_TRUE(admin.updateAccount({"Operator", "s3cret", "s3cret", "202", "Op Two", "Operator"}));
    EXPECT_TRUE(isPasswordHash(storedPassword(p.db(), QStringLiteral("Operator"))));
    // The old password stops working once the replacement is stored.
    EXPECT_EQ(login(p, QStringLiteral("Operator"), QStringLiteral("operator")).outcome, LoginOutcome::Failed);
    EXPECT_EQ(login(p, QStringLiteral("Operator"), QStringLiteral("s3cret")).outcome, LoginOutcome::LoggedIn);

    // Deleting removes the row, so account() is empty and the count drops from five to four.
    ASSERT_TRUE(admin.deleteAccount(QStringLiteral("Operator")));
    EXPECT_FALSE(admin.account(QStringLiteral("Operator")));
    EXPECT_EQ(userCount(p.db()), 4);
}

TEST(UserAdmin, ChangePasswordChecksTheOldOneAndRefusesAnEmptyOne) {
    TempProgram p;
    UserAdmin admin(p.db(), p.prompt());
    // checkPassword is case-sensitive: "DCADMIN" does not match "dcadmin".
    EXPECT_FALSE(admin.checkPassword(QStringLiteral("DCAdmin"), QStringLiteral("DCADMIN")));
    EXPECT_TRUE(admin.checkPassword(QStringLiteral("DCAdmin"), QStringLiteral("dcadmin")));
    // An empty new password is refused with "Invalid Password" before anything is stored.
    EXPECT_FALSE(admin.changePassword(QStringLiteral("DCAdmin"), QString()));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Invalid Password"));
    ASSERT_TRUE(admin.changePassword(QStringLiteral("DCAdmin"), QStringLiteral("n'ew")));
    EXPECT_TRUE(admin.checkPassword(QStringLiteral("DCAdmin"), QStringLiteral("n'ew")));
    EXPECT_FALSE(admin.checkPassword(QStringLiteral("DCAdmin"), QStringLiteral("dcadmin")));
    EXPECT_TRUE(isPasswordHash(storedPassword(p.db(), QStringLiteral("DCAdmin"))));
    // Other users are untouched.
    EXPECT_TRUE(verifyPassword(storedPassword(p.db(), QStringLiteral("DCOp")), QStringLiteral("dcop")));
}

TEST(UserAdmin, RenamingALevelChangesTheListedNames) {
    TempProgram p;
    UserAdmin admin(p.db(), p.prompt());
    // levelCodes and levelDisplayNames list the levels in the same order; before any rename the
    // two lists are equal.
    EXPECT_EQ(admin.levelCodes(), QStringList({"Admin", "Operator", "DC_Op", "DC_Admin", "All"}));
    EXPECT_EQ(admin.levelDisplayNames(), QStringList({"Admin", "Operator", "DC_Op", "DC_Admin", "All"}));
    ASSERT_TRUE(admin.renameLevel(QStringLiteral("Operator"), QStringLiteral("Clerk's")));
    // An empty display name is accepted by renameLevel.
    ASSERT_TRUE(admin.renameLevel(QStringLiteral("DC_Op"), QString()));
    EXPECT_EQ(admin.levelDisplayName(QStringLiteral("Operator")), QStringLiteral("Clerk's"));
    // An empty display name drops the level from the choice lists.
    EXPECT_EQ(admin.levelDisplayNames(), QStringList({"Admin", "Clerk's", "DC_Admin", "All"}));
    // The code list still holds all five levels; only the display list drops the one with the
    // empty name.
    EXPECT_EQ(admin.levelCodes().size(), 5);
    // Existing users keep their level code.
    EXPECT_EQ(admin.account(QStringLiteral("Operator"))->level, QStringLiteral("Operator"));
}

// ---- the second database ----

namespace {
// Every row of a table of the second database, as text, in key order.
QStringList dump(AddUPDate& db, const QString& table, const QString& order, const QStringList& skip = {}) {
    // Cells come in result-column order, and a NULL is written as "NULL" so it stays distinct from
    // an empty string. Table and order are put into the statement text, so only the fixed names
    // used here are passed.
    auto rs = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order));
    QStringList rows;
    for (; !rs->isEOF(); rs->MoveNext()) {
        QStringList cells;
        for (const QString& c : rs->columns()) {
            if (skip.contains(c)) continue;
            const QVariant v = rs->field(c);
            cells << c + QLatin1Char('=') + (v.isNull() ? QStringLiteral("NULL") : rs->text(c));
        }
        rows << cells.join(QLatin1Char(';'));
    }
    return rows;
}

// Seven tables are dumped in a fixed order, so two snapshots can be compared as plain string
// lists. AccPass is excluded; the converted password is checked by verification instead.
QStringList dumpAll(AddUPDate& target) {
    QStringList out;
    out << dump(target, "tbl_Customer", "TeacherCode") << dump(target, "tbl_CustomerParameter", "GLAccount")
        << dump(target, "tbl_Perticular", "Code") << dump(target, "tbl_Users", "AccName", {"AccPass"})
        << dump(target, "tbl_LevelName", "STDlevel") << dump(target, "tbl_Forms", "FormName")
        << dump(target, "tbl_OriginatigAcc", "AccountNumber");
    return out;
}
}  // namespace

TEST(SecondDatabase, ConvertCopiesTheSourceAndTwiceGivesTheSameTarget) {
    TempProgram p;
    AddUPDate& source = p.db();
    // DC_Op's display name is blanked in the source, and the target ends up with NULL for it.
    source.exec(QStringLiteral("UPDATE LevelName SET LevelName = '' WHERE STDlevel = 'DC_Op'"));
    // A second connection to kDataSource2 in the Reduced variant acts as the conversion target.
    AddUPDate target(p.folder(), p.prompt(), AddUPDate::Variant::Reduced, kDataSource2);
    ASSERT_TRUE(target.Connect());
    // Leftovers that Convert must clear.
    target.exec(QStringLiteral("INSERT INTO tbl_OriginatigAcc (AccountNumber) VALUES ('stale')"));
    target.exec(QStringLiteral("INSERT INTO tbl_Forms (FormName) VALUES ('stale')"));
    target.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode) VALUES ('Z999')"));
    // Before any conversion the target is not recognised as converted.
    EXPECT_FALSE(isConvertedDatabase(target));

    convertToSecondDatabase(source, target);
    const QStringList first = dumpAll(target);
    // Running the conversion a second time gives an identical dump, so it replaces rows instead of
    // adding to them.
    convertToSecondDatabase(source, target);
    EXPECT_EQ(dumpAll(target), first);

    EXPECT_EQ(dump(target, "tbl_Customer", "TeacherCode"), dump(source, "tbl_Customer", "TeacherCode"));
    EXPECT_EQ(dump(target, "tbl_Perticular", "Code"), dump(source, "tbl_Perticular", "Code"));
    // Commision and Type are compared without those columns because the target stores NULL in
    // both.
    EXPECT_EQ(dump(target, "tbl_CustomerParameter", "GLAccount", {"Commision", "Type"}),
              dump(source, "tbl_CustomerParameter", "GLAccount", {"Commision", "Type"}));
    auto param = target.query(QStringLiteral("SELECT * FROM tbl_CustomerParameter"));
    EXPECT_TRUE(param->field("Commision").isNull());
    EXPECT_TRUE(param->field("Type").isNull());
    // The stale rows inserted above are gone, and these two tables stay empty after conversion.
    EXPECT_EQ(target.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Forms")).toInt(), 0);
    EXPECT_EQ(target.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_OriginatigAcc")).toInt(), 0);
    EXPECT_TRUE(target.scalar(QStringLiteral("SELECT LevelName FROM tbl_LevelName WHERE STDlevel='DC_Op'")).isNull());
    EXPECT_EQ(target.scalar(QStringLiteral("SELECT LevelName FROM tbl_LevelName WHERE STDlevel='All'")).toString(),
              QStringLiteral("All"));

    auto users = target.query(QStringLiteral("SELECT * FROM tbl_Users"));
    // The converted users table holds only ITAdmin, with the fixed Color and UserID values that
    // are checked here.
    ASSERT_EQ(users->RecordCount(), 1);
    EXPECT_EQ(users->text("AccName"), QStringLiteral("ITAdmin"));
    EXPECT_EQ(users->text("Color"), QStringLiteral("555"));
    EXPECT_EQ(users->text("UserID"), QStringLiteral("111"));
    EXPECT_FALSE(users->flag("Active"));
    EXPECT_TRUE(users->flag("ITAdmin"));
    // Every numbered flag column from "1" to "10" is set for this user.
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(users->flag(QString::number(i))) << i;
    EXPECT_TRUE(verifyPassword(users->text("AccPass"), QStringLiteral("509271")));
    EXPECT_TRUE(isConvertedDatabase(target));
}

TEST(SecondDatabase, AFailingConvertLeavesTheTargetAsItWas) {
    TempProgram p;
    AddUPDate target(p.folder(), p.prompt(), AddUPDate::Variant::Reduced, kDataSource2);
    p.db();  // registers both data sources
    ASSERT_TRUE(target.Connect());
    convertToSecondDatabase(p.db(), target);
    const QStringList before = dumpAll(target);
    p.db().exec(QStringLiteral("DROP TABLE LevelName"));  // the copy fails half-way
    // The DbError propagates to the caller, and the target's dump matches the snapshot taken
    // before the failed attempt.
    EXPECT_THROW(convertToSecondDatabase(p.db(), target), DbError);
    EXPECT_EQ(dumpAll(target), before);
}

TEST(SecondDatabase, ConvertAndCheckButtonsReport) {
    TempProgram p;
    AddUPDate& db = p.db();
    // Before conversion runCheck reports "1997 DB"; after runConvert it reports "2000 DB" with an
    // information icon.
    EXPECT_TRUE(runCheck(db, p.prompt()));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("1997 DB..............."));
    EXPECT_TRUE(runConvert(db, p.prompt()));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Data Saved..............."));
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Information);
    EXPECT_TRUE(runCheck(db, p.prompt()));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("2000 DB..............."));
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Information);
    // A database without the marker reads as the older format.
    {
        // The block limits the second handle's lifetime, so it ends before runCheck reads the
        // target again.
        AddUPDate target(p.folder(), p.prompt(), AddUPDate::Variant::Reduced, kDataSource2);
        target.Connect();
        // Any Color value other than the one written by conversion makes the database read as the
        // older format.
        target.exec(QStringLiteral("UPDATE tbl_Users SET Color = '554'"));
    }
    EXPECT_TRUE(runCheck(db, p.prompt()));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("1997 DB..............."));
}

// ---- system information ----

TEST(SysInfo, StartsAnInstalledProgramOrSaysItIsUnavailable) {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString script = dir.filePath(QStringLiteral("sysinfo-tool"));
    {
        // The script only creates the marker file, which shows the program was actually started.
        // It is then made executable for its owner.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList programs = {QStringLiteral("not-there"), QStringLiteral("sysinfo-tool")};

    payments::testing::ScriptedPrompt prompt;
    // The search path is colon-separated: the missing folder is skipped, "not-there" is not found,
    // and the full path of the second name is returned.
    EXPECT_EQ(findSystemInfoProgram(programs, QStringLiteral("/nonexistent:") + dir.path()), script);
    EXPECT_TRUE(startSysInfo(prompt, programs, dir.path()));
    EXPECT_TRUE(prompt.shown().empty());
    // The launch does not wait for the program to finish, so the test polls for the marker up to
    // 100 times at 20 ms each, about two seconds in all.
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i) QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marker));

    // When no listed program is on the path, the call returns false and shows one prompt without
    // an icon.
    EXPECT_FALSE(startSysInfo(prompt, programs, QStringLiteral("/nonexistent")));
    ASSERT_EQ(prompt.shown().size(), 1U);
    EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("System Information Is Unavailable At This Time"));
    EXPECT_EQ(prompt.shown()[0].icon, Icon::None);
}
