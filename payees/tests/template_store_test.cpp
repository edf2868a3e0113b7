// Templates: adding with its guards, removing with the payee count, deleting and copying payees.
#include <gtest/gtest.h>

#include "core/AddUPDate.h"
#include "core/Progress.h"
#include "core/Recordset.h"
#include "payees/PayeeStore.h"
#include "payees/TemplateStore.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {
// Lists a template's payee codes in the order the recordset returns them, walking it until EOF.
QStringList codesOf(AddUPDate& db, const QString& templateCode) {
    QStringList out;
    for (auto rs = templatePayees(db, templateCode); !rs->isEOF(); rs->MoveNext())
        out << rs->text(QStringLiteral("TeacherCode"));
    return out;
}

// Inserts a payee straight into the table with fixed bank data, the name Payee followed by the
// code, and the given amount, bypassing every store guard.
void addPayee(AddUPDate& db, const QString& code, double amount = 0) {
    db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, "
                           "BranchName, AccountNo, Amount) VALUES (?, ?, '7913', 'Kelvara Bank', '029', "
                           "'City Branch', '102900000001', ?)"),
            {code, QStringLiteral("Payee ") + code, amount});
}

// Writes a template row directly, so tests can build the overlapping codes that TemplateStore::add
// refuses.
void addTemplateRow(AddUPDate& db, const QString& code, const QString& name) {
    db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES (?, ?)"), {code, name});
}
}  // namespace

class TemplateStoreTest : public ::testing::Test {
protected:
    TempProgram p;
    AddUPDate& db = p.db();
    // Declared after p and db, on which it depends, because members are built in order.
    TemplateStore store{db, p.prompt()};
    NullProgress progress;
};

TEST_F(TemplateStoreTest, AddsTemplatesAndKeepsNamesExactly) {
    EXPECT_TRUE(store.add(QStringLiteral("C"), QStringLiteral("Bob's \"Monthly\"")));
    EXPECT_TRUE(store.add(QStringLiteral("D"), QStringLiteral("Staff Salaries")));  // a name may repeat
    EXPECT_TRUE(p.prompt().shown().empty());
    const auto c = templateByCode(db, QStringLiteral("C"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, QStringLiteral("Bob's \"Monthly\""));
    // The list holds the two seeded templates, A and W, plus the two added here.
    EXPECT_EQ(store.list().size(), 4u);
}

TEST_F(TemplateStoreTest, RefusesBadExistingAndOverlappingCodes) {
    // The refusals cover empty or blank parts, a wildcard, a three-letter code, a name holding
    // escaped UTF-8 bytes, an existing code, and codes that begin with an existing one in either
    // case.
    const struct {
        const char* code;
        const char* name;
        const char* message;  // the start of the message
    } cases[] = {
        {"", "Nameless code", "Invalid Information"},
        {"C", "", "Invalid Information"},
        {"C", "   ", "Invalid Information"},
        {" ", "Blank", "Invalid Information"},
        {"C%", "Wildcard", "Invalid Information"},
        {"ABC", "Too long", "Invalid Information"},
        {"C", "Caf\xc3\xa9", "Invalid Information"},
        {"A", "Again", "Existing Particular"},
        {"AB", "Begins with A", "The code AB overlaps the code A of the template \"Staff Salaries\""},
        {"a", "Lower case", "The code a overlaps the code A"},
        {"Wx", "Begins with W", "The code Wx overlaps the code W of the template \"Casual Wages\""},
    };
    for (const auto& c : cases) {
        // Clearing before each case lets the size check prove that each refusal shows exactly one
        // Critical message.
        p.prompt().clear();
        EXPECT_FALSE(store.add(QString::fromUtf8(c.code), QString::fromUtf8(c.name))) << c.code;
        ASSERT_EQ(p.prompt().shown().size(), 1u) << c.code;
        EXPECT_TRUE(p.prompt().last().startsWith(QString::fromUtf8(c.message))) << p.prompt().last().toStdString();
        EXPECT_EQ(p.prompt().shown().back().icon, Icon::Critical);
    }
    // No refused case left a row behind, so the store still holds only the two seeded templates.
    EXPECT_EQ(store.list().size(), 2u);

    // A shorter code that is the beginning of an existing one is refused too.
    ASSERT_TRUE(store.add(QStringLiteral("XY"), QStringLiteral("Two letters")));
    // X is the start of XY, so overlap is checked in both directions.
    EXPECT_FALSE(store.add(QStringLiteral("X"), QStringLiteral("One letter")));
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("The code X overlaps the code XY")));
}

TEST_F(TemplateStoreTest, RemovesOnlyATemplateWithoutPayees) {
    // A keeps three payees, so its removal is refused with their count. An unknown or empty code
    // gets the space-padded Invalid Code message instead.
    EXPECT_FALSE(store.remove(QStringLiteral("A")));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("There are 3 Payees under this template...Remove Payees..!!"));
    EXPECT_FALSE(store.remove(QStringLiteral("Q")));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Invalid Code        "));
    EXPECT_FALSE(store.remove(QString()));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Invalid Code        "));
    ASSERT_TRUE(store.add(QStringLiteral("C"), QStringLiteral("Empty")));
    p.prompt().clear();
    // C has no payees, so it is removed without any message.
    EXPECT_TRUE(store.remove(QStringLiteral("C")));
    EXPECT_TRUE(p.prompt().shown().empty());
    EXPECT_FALSE(templateByCode(db, QStringLiteral("C")));
}

// Databases written before codes were guarded may hold overlapping templates: each payee then
// belongs to the template with the longest matching code only.
TEST_F(TemplateStoreTest, OverlappingTemplatesOfOlderDatabasesDoNotShareAPayee) {
    addTemplateRow(db, QStringLiteral("AB"), QStringLiteral("Overlap"));
    addPayee(db, QStringLiteral("AB01"));
    addPayee(db, QStringLiteral("ab02"));  // another case is another code
    // AB01 counts under AB only. ab02 counts under neither template because payee matching is
    // case-sensitive, while add compares codes regardless of case.
    EXPECT_EQ(codesOf(db, QStringLiteral("A")),
              (QStringList{QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("A003")}));
    EXPECT_EQ(codesOf(db, QStringLiteral("AB")), QStringList{QStringLiteral("AB01")});
    EXPECT_EQ(countTemplatePayees(db, QStringLiteral("A")), 3);
    // An empty code matches no payee rather than all of them.
    EXPECT_EQ(countTemplatePayees(db, QString()), 0);
}

TEST_F(TemplateStoreTest, DeletesAllPayeesOfATemplateOnlyOnYes) {
    p.prompt().answer(Answer::No);
    // When the answer is No, nothing is deleted and 0 is returned.
    EXPECT_EQ(store.deleteAllPayees(QStringLiteral("A")), 0);
    EXPECT_EQ(countTemplatePayees(db, QStringLiteral("A")), 3);
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Are You Sure...................."));

    p.prompt().answer(Answer::Yes);
    EXPECT_EQ(store.deleteAllPayees(QStringLiteral("A")), 3);
    EXPECT_EQ(countTemplatePayees(db, QStringLiteral("A")), 0);
    // Only A's payees are deleted; W's two stay.
    EXPECT_EQ(countTemplatePayees(db, QStringLiteral("W")), 2);
    EXPECT_EQ(p.prompt().last(), QStringLiteral("All Records Deleted............."));
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Information);
    EXPECT_EQ(p.prompt().shown().back().title, QStringLiteral("Payments"));
}

TEST(TemplateCopy, CopiesPayeesIntoAnEmptyTemplateWithAmountZero) {
    // The program is built with false, and the test adds every template and payee it reads.
    TempProgram p(false);
    AddUPDate& db = p.db();
    addTemplateRow(db, QStringLiteral("AB"), QStringLiteral("Source"));
    addTemplateRow(db, QStringLiteral("CD"), QStringLiteral("Target"));
    addPayee(db, QStringLiteral("AB001"), 1500);
    addPayee(db, QStringLiteral("AB002"), 20.5);
    TemplateStore store(db, p.prompt());
    NullProgress progress;
    // A copy is named by the target code plus the part of the source code after AB, so AB001
    // becomes CD001; the source payees stay.
    ASSERT_TRUE(store.copyPayees(QStringLiteral("AB"), QStringLiteral("CD"), progress));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Data Saved"));
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Information);
    EXPECT_EQ(codesOf(db, QStringLiteral("CD")), (QStringList{QStringLiteral("CD001"), QStringLiteral("CD002")}));
    EXPECT_EQ(codesOf(db, QStringLiteral("AB")), (QStringList{QStringLiteral("AB001"), QStringLiteral("AB002")}));
    PayeeStore payees(db);
    const auto copied = payees.find(QStringLiteral("CD002"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->name, QStringLiteral("Payee AB002"));
    EXPECT_EQ(copied->accountNo, QStringLiteral("102900000001"));
    EXPECT_EQ(copied->branchName, QStringLiteral("City Branch"));
    // Every field but the amount is copied. The copy's amount is reset to 0, while the source
    // keeps 20.5.
    EXPECT_EQ(copied->amount, 0);
    EXPECT_EQ(payees.find(QStringLiteral("AB002"))->amount, 20.5);
}

TEST_F(TemplateStoreTest, OneCharacterTemplateCodesKeepTheWholeOwnCode) {
    ASSERT_TRUE(store.add(QStringLiteral("CD"), QStringLiteral("Copy")));
    // With the one-letter source A, A003 keeps its whole remainder 003 and becomes CD003.
    ASSERT_TRUE(store.copyPayees(QStringLiteral("A"), QStringLiteral("CD"), progress));
    EXPECT_EQ(codesOf(db, QStringLiteral("CD")),
              (QStringList{QStringLiteral("CD001"), QStringLiteral("CD002"), QStringLiteral("CD003")}));
    EXPECT_EQ(PayeeStore(db).find(QStringLiteral("CD003"))->name, QStringLiteral("Imogen O'Dare"));
}

TEST_F(TemplateStoreTest, CopyIntoATemplateThatHasPayeesIsRefused) {
    const long long before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer")).toLongLong();
    // W already has payees, so the copy is refused with a Critical message and the payee count
    // stays unchanged.
    EXPECT_FALSE(store.copyPayees(QStringLiteral("A"), QStringLiteral("W"), progress));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Invalid New Particular......"));
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Critical);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer")).toLongLong(), before);
}

// A copy that fails half-way leaves no copied payee behind.
TEST_F(TemplateStoreTest, AFailedCopyWritesNothing) {
    // An older database with overlapping templates C and CX: payee CX1 belongs to CX, so C has no
    // payees, but copying A's payee AX1 into C would give CX1 again.
    addTemplateRow(db, QStringLiteral("C"), QStringLiteral("Target"));
    addTemplateRow(db, QStringLiteral("CX"), QStringLiteral("Overlap"));
    addPayee(db, QStringLiteral("CX1"));
    addPayee(db, QStringLiteral("AX1"));
    // Copying A001, A002, A003 and AX1 into C collides at CX1, the fourth copy.
    EXPECT_FALSE(store.copyPayees(QStringLiteral("A"), QStringLiteral("C"), progress));
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Critical);
    // No C001 remains, so the inserts made before the collision were undone.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer WHERE TeacherCode = 'C001'")).toInt(), 0);
    EXPECT_EQ(countTemplatePayees(db, QStringLiteral("C")), 0);
}
