// Texts that could break a statement or a stored format, typed into every text box of the windows
// that write to the database: the payee entry, the template list, the user window, the login
// window and the customer format. Each save either stores exactly what the box held or is refused
// with a message and stores nothing; no statement fails, and nobody is logged in by such a text.
// What was stored is looked up by bound values, so a text changed on its way in is not found.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "core/AddUPDate.h"
#include "core/RunState.h"
#include "core/ui/LoginWindow.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Register.h"
#include "core/ui/Timings.h"
#include "core/ui/UserWindows.h"
#include "payees/PayeeStore.h"
#include "payees/PayeeWindows.h"
#include "payees/TemplateWindows.h"
#include "upload/CustomerFormatWindow.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {

// The payloads: SQL quoting and comments, the field-list separators, the DC module's separators,
// a very long text, control characters and non-Latin text.
const QStringList& payloads() {
    // Built once and shared by every test; there are 12 payloads, a count the template test's code
    // list matches.
    static const QStringList list{
        QStringLiteral("O'Brien"),
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("'); DROP TABLE tbl_Customer; --"),
        QStringLiteral("a\"b\" /* c */ -- d"),
        QStringLiteral("A|B|End|End|"),
        QStringLiteral("Name,End,End|'"),
        QStringLiteral("tilde~and`grave"),
        QStringLiteral("%1 %s %n {0} \\N"),
        QString(300, QLatin1Char('\'')),
        QStringLiteral("tab\there\r\nline\x01\x1b"),
        QString::fromUtf8("Ζωή Ελευθερίου 山田太郎 Łódź €"),
        QString::fromUtf8("emoji \xF0\x9F\x98\x80 and \xE2\x80\x8B zero width"),
    };
    return list;
}

template <typename T = QWidget>
T* child(QWidget* parent, const char* name) {
    // Searches every descendant by object name; a missing control is recorded as a test failure
    // with its name.
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

// What the box holds after the payload was typed (a box may cut it to its length).
QString typeInto(QLineEdit* box, const QString& text) {
    // The box's maximum length applies to setText, so the returned text is what is compared later.
    // For example, the 300-quote payload in a 20-character box comes back as 20 quotes.
    box->setText(text);
    return box->text();
}

long long count(AddUPDate& db, const QString& table) {
    // The table name is joined into the statement text; only the fixed table names used here are
    // passed.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

}  // namespace

TEST(Injection, PayeeEntryStoresTheNameAsTypedOrRefusesIt) {
    TempProgram p;
    AddUPDate& db = p.db();
    PayeeStore store(db);
    // Own codes run 101, 102 and so on, one per payload, so a save is never refused for a code
    // already taken.
    int code = 100;
    for (const QString& payload : payloads()) {
        SCOPED_TRACE(payload.toStdString());
        FormNewPayee w(db, &p.prompt());
        w.show();
        // A refusal has to add at least one message to those counted here.
        const size_t shown = p.prompt().shown().size();
        const long long before = count(db, QStringLiteral("tbl_Customer"));
        const QString own = QString::number(++code);
        child<QLineEdit>(&w, "txtTeachCode")->setText(own);
        const QString name = typeInto(child<QLineEdit>(&w, "txtTeachName"), payload);
        child<QLineEdit>(&w, "txtBankAccNumb")->setText(QStringLiteral("102900004711"));
        child<QPushButton>(&w, "CommandSave")->click();
        // The stored code is the typed code with "A" in front, so code 101 is looked up as "A101",
        // by bound value.
        const auto saved = store.find(QStringLiteral("A") + own);
        if (saved) {
            EXPECT_EQ(saved->name, name);
            // An accepted save has to add exactly one payee row.
            EXPECT_EQ(count(db, QStringLiteral("tbl_Customer")), before + 1);
        } else {
            EXPECT_GT(p.prompt().shown().size(), shown) << "refused without a message";
            EXPECT_EQ(count(db, QStringLiteral("tbl_Customer")), before);
        }
    }
    // The code box: a payload as the payee's own code is stored as typed or refused.
    for (const QString& payload : payloads()) {
        SCOPED_TRACE(payload.toStdString());
        FormNewPayee w(db, &p.prompt());
        w.show();
        const size_t shown = p.prompt().shown().size();
        const long long before = count(db, QStringLiteral("tbl_Customer"));
        // This time the payload is the code and the name is plain, so an accepted code must be
        // stored unchanged.
        const QString own = typeInto(child<QLineEdit>(&w, "txtTeachCode"), payload);
        child<QLineEdit>(&w, "txtTeachName")->setText(QStringLiteral("Plain Name"));
        child<QLineEdit>(&w, "txtBankAccNumb")->setText(QStringLiteral("102900004711"));
        child<QPushButton>(&w, "CommandSave")->click();
        const long long after = count(db, QStringLiteral("tbl_Customer"));
        // A new row with the plain name under "A" plus the typed code shows the code was stored as
        // typed.
        if (after == before + 1) {
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT TeacherName FROM tbl_Customer WHERE TeacherCode = ?"),
                                {QStringLiteral("A") + own})
                          .toString(),
                      QStringLiteral("Plain Name"))
                << "stored under another code";
        } else {
            EXPECT_EQ(after, before);
            EXPECT_GT(p.prompt().shown().size(), shown) << "refused without a message";
        }
    }
}

TEST(Injection, TemplateListStoresTheNameAsTypedOrRefusesIt) {
    TempProgram p;
    AddUPDate& db = p.db();
    // Twelve letters for twelve payloads give each add its own code; the modulo wraps if more
    // payloads are added.
    const char* codes[] = {"D", "E", "F", "G", "H", "J", "K", "L", "M", "N", "P", "Q"};
    int i = 0;
    for (const QString& payload : payloads()) {
        SCOPED_TRACE(payload.toStdString());
        FormPerticular w(db, &p.prompt());
        const size_t shown = p.prompt().shown().size();
        const long long before = count(db, QStringLiteral("tbl_Perticular"));
        child<QLineEdit>(&w, "txtCode")->setText(QLatin1String(codes[i++ % std::size(codes)]));
        const QString name = typeInto(child<QLineEdit>(&w, "txtPerticular"), payload);
        child<QPushButton>(&w, "cmdAdd")->click();
        const long long after = count(db, QStringLiteral("tbl_Perticular"));
        if (after == before + 1) {
            auto* grid = child<QTableWidget>(&w, "MSGrid1");
            // The new template has to appear as the grid's last row, with its name in column 1.
            EXPECT_EQ(grid->item(grid->rowCount() - 1, 1)->text(), name);
            // Exactly one row holds the name as typed, found by bound value.
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Perticular WHERE Perticular = ?"), {name}).toInt(), 1);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_GT(p.prompt().shown().size(), shown) << "refused without a message";
        }
        // The payload as a code.
        const size_t shown2 = p.prompt().shown().size();
        // The same window now takes the payload as the code with a plain name.
        const QString code = typeInto(child<QLineEdit>(&w, "txtCode"), payload);
        child<QLineEdit>(&w, "txtPerticular")->setText(QStringLiteral("Plain"));
        child<QPushButton>(&w, "cmdAdd")->click();
        const long long after2 = count(db, QStringLiteral("tbl_Perticular"));
        if (after2 == after + 1) {
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Perticular WHERE Code = ?"), {code}).toInt(), 1);
            // The row is removed by bound value, so the next payload is counted against
            // letter-coded rows only.
            db.exec(QStringLiteral("DELETE FROM tbl_Perticular WHERE Code = ?"), {code});
        } else {
            EXPECT_EQ(after2, after);
            EXPECT_GT(p.prompt().shown().size(), shown2) << "refused without a message";
        }
    }
}

TEST(Injection, UserWindowStoresWhatWasTypedOrRefusesIt) {
    registerCoreWindows();
    TempProgram p;
    // FormAddUser takes no database, so the run state is reset and pointed at the temporary
    // database.
    runState() = RunState{};
    runState().DBObject = &p.db();
    AddUPDate& db = p.db();
    int n = 0;
    for (const QString& payload : payloads()) {
        SCOPED_TRACE(payload.toStdString());
        FormAddUser form;
        form.show();
        const size_t shown = p.prompt().shown().size();
        const long long before = count(db, QStringLiteral("Users"));
        // The account name is the payload cut to 20 characters plus a running number. For example,
        // the second payload gives "x' OR '1'='12".
        const QString name = typeInto(child<QLineEdit>(&form, "txtAccName"), payload.left(20) + QString::number(++n));
        typeInto(child<QLineEdit>(&form, "txtPassword"), payload);
        typeInto(child<QLineEdit>(&form, "txtConPassword"), payload);
        // Employee ids run 701, 702 and so on.
        const QString empId = typeInto(child<QLineEdit>(&form, "txtEmpID"), QString::number(700 + n));
        const QString empName = typeInto(child<QLineEdit>(&form, "txtEmpName"), payload);
        // The first group is chosen and added before the account is created.
        child<QListWidget>(&form, "ListGroups")->setCurrentRow(0);
        child<QPushButton>(&form, "CommandAdd")->click();
        child<QPushButton>(&form, "CommandCreAcc")->click();
        const long long after = count(db, QStringLiteral("Users"));
        if (after == before + 1) {
            // All three typed values have to match one row, compared as bound values.
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE AccName = ? AND UserID = ? AND UserName = ?"),
                                {name, empId, empName})
                          .toInt(),
                      1);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_GT(p.prompt().shown().size(), shown) << "refused without a message";
        }
    }
    // Reset so that later tests do not see this test's database pointer.
    runState() = RunState{};
}

// Every box of the customer format: a save stores the text boxes' texts as typed, or is refused with
// a message and changes nothing.
TEST(Injection, CustomerFormatStoresWhatWasTypedOrRefusesIt) {
    TempProgram p;
    AddUPDate& db = p.db();
    // Joins every column of every row of both tables, in rowid order, with "|" after each value;
    // any change shows up as a different string.
    auto stored = [&db] {
        QString out;
        for (const char* table : {"tbl_CustomerParameter", "tbl_OriginatigAcc"}) {
            const auto rs = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            for (; !rs->isEOF(); rs->MoveNext())
                for (const QString& c : rs->columns()) out += rs->text(c) + QLatin1Char('|');
        }
        return out;
    };
    // The three boxes whose stored column is checked directly, paired with that column's name.
    const std::pair<const char*, const char*> textColumns[] = {{"txtOriginatCustomer", "OriginatCustomer"},
                                                               {"txtOriginateBranch", "OriginateBranch"},
                                                               {"txtTransPericular", "TransPerticula"}};
    QStringList boxes;
    {
        // This throwaway window lists every named, enabled, editable text box; each is then tried
        // with each payload in a fresh window.
        FormCustomerFormat w(db, &p.prompt());
        for (QLineEdit* box : w.findChildren<QLineEdit*>())
            if (!box->objectName().isEmpty() && box->isEnabled() && !box->isReadOnly()) boxes << box->objectName();
    }
    // At least ten boxes have to be found, so the test does not pass on an empty list.
    ASSERT_GE(boxes.size(), 10);
    for (const QString& boxName : boxes)
        for (const QString& payload : payloads()) {
            SCOPED_TRACE(boxName.toStdString() + ": " + payload.toStdString());
            FormCustomerFormat w(db, &p.prompt());
            w.show();
            const QString before = stored();
            const size_t shown = p.prompt().shown().size();
            const QString typed = typeInto(w.findChild<QLineEdit*>(boxName), payload);
            // For the account box, Add is pressed before the save as well.
            if (boxName == QLatin1String("txtOrgiAccount")) {
                w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
            }
            w.findChild<QPushButton*>(QStringLiteral("cmdSaveAll"))->click();
            const QString after = stored();
            // Any new message counts as a refusal.
            const bool refused = p.prompt().shown().size() > shown;
            if (refused) {
                EXPECT_EQ(after, before) << "refused, yet something changed";
            }
            for (const auto& [box, column] : textColumns)
                if (boxName == QLatin1String(box) && !refused) {
                    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_CustomerParameter WHERE %1 = ?")
                                            .arg(QLatin1String(column)),
                                        {typed})
                                  .toInt(),
                              1);
                }
        }
}

TEST(Injection, NobodyIsLoggedInByAPayload) {
    registerCoreWindows();
    uiTimings() = UiTimings{5, 5, 5};
    runState() = RunState{};
    TempProgram p;
    {
        // formLoad on a shown main window brings up the login form the loop works on.
        MainWindow w{p.folder(), p.prompt()};
        w.show();
        w.formLoad();
        // Finds the visible top-level login form; nullptr means it was closed, which the loop
        // treats as a successful login.
        auto visibleLogin = [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("FormLogin") && top->isVisible()) return static_cast<FormLogin*>(top);
            return static_cast<FormLogin*>(nullptr);
        };
        // ITAdmin plus the 12 payloads as user names, each with the 12 payloads as passwords: 156
        // tries.
        for (const QString& user : QStringList{QStringLiteral("ITAdmin")} + payloads())
            for (const QString& pass : payloads()) {
                FormLogin* form = visibleLogin();
                ASSERT_NE(form, nullptr) << "logged in as " << user.toStdString() << " with " << pass.toStdString();
                child<QLineEdit>(form, "txtUserName")->setText(user);
                child<QLineEdit>(form, "txtPass")->setText(pass);
                // The handler is called directly, so each try completes before the checks.
                form->CommandOk_Click();
                // Every try must end with the failure message, and the title must not name a
                // logged-in user.
                EXPECT_EQ(p.prompt().last(), QStringLiteral("Login Fail..........."));
                EXPECT_FALSE(w.windowTitle().contains(QLatin1String("Login User")));
            }
    }
    // Events left by the destroyed window are handled before the run state is reset.
    QApplication::processEvents();
    runState() = RunState{};
}
