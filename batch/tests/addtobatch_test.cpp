/*
 * Tests addTemplatesToBatch against a temporary program database, with a prompt that records each
 * message and gives scripted answers. The assertions rely on that database's data: template "A"
 * with payees A001 to A003, A003 at another bank, and template "W" with two payees. They cover the
 * stored columns of home and interbank rows, the clear, keep or cancel answers, an empty
 * selection, several templates in one call, and the rollback of a failed add.
 */
#include <gtest/gtest.h>

#include "batch/AddToBatch.h"
#include "batch/BatchTable.h"
#include "core/AddUPDate.h"
#include "core/Progress.h"
#include "core/crypto/Cipher.h"
#include "tests/TempProgram.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace payments;
using payments::testing::TempProgram;

namespace {

// The second value is the name that becomes BankTransPerticular of each added row.
const ChosenTemplate kStaff{QStringLiteral("A"), QStringLiteral("Staff Salaries")};
const ChosenTemplate kWages{QStringLiteral("W"), QStringLiteral("Casual Wages")};

// Type 'A' tells a pre-existing row apart from the 'C' rows that the adding writes.
void addExistingRow(AddUPDate& db, long long recNo) {
    db.exec(QStringLiteral("INSERT INTO tbl_Transaction (RecNo, Type, Amount, Authorised) VALUES (?, 'A', 5, 1)"),
            {recNo});
}

}  // namespace

// Each column of a home-bank and an interbank row as stored.
TEST(AddToBatch, WritesHomeAndInterbankRowsFieldByField) {
    TempProgram p;
    AddUPDate& db = p.db();
    db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 1500.5 WHERE TeacherCode = 'A001'"));
    // The doubled quote is SQL's escape for one apostrophe. The blanks around the account test
    // that they are dropped before padding.
    db.exec(QStringLiteral("UPDATE tbl_Customer SET TeacherName = 'Imogen O''Dare-Wellesley-Smythe', "
                           "AccountNo = ' 77001122 ', Amount = 20 WHERE TeacherCode = 'A003'"));
    db.exec(QStringLiteral("UPDATE tbl_CustomerParameter SET GLAccount = '2003004'"));
    NullProgress progress;
    // The batch starts empty, so no clear-or-keep question is asked and no message is shown.
    const auto r = addTemplatesToBatch(db, p.prompt(), progress, {kStaff});
    ASSERT_EQ(r.outcome, AddToBatchResult::Outcome::Added) << p.prompt().last().toStdString();
    EXPECT_EQ(r.rowsAdded, 3);
    EXPECT_TRUE(r.closeWindow);
    EXPECT_TRUE(p.prompt().shown().empty());

    const Cipher cipher(QStringLiteral("468"));
    auto rs = db.query(QStringLiteral("SELECT * FROM tbl_Transaction ORDER BY RecNo"));
    ASSERT_EQ(rs->RecordCount(), 3);
    // A001, home bank.
    EXPECT_EQ(rs->integer("RecNo"), 1);
    EXPECT_EQ(rs->text("Type"), "C");
    EXPECT_EQ(rs->text("DC"), "C");
    EXPECT_DOUBLE_EQ(rs->number("Amount"), 1500.5);
    EXPECT_EQ(rs->text("TransPerticular"), "Nadia Ferrant");
    EXPECT_EQ(rs->text("BankTransPerticular"), "Staff Salaries");
    EXPECT_EQ(rs->text("BankCode"), "7913");
    EXPECT_EQ(rs->text("BranchCode"), "029");
    EXPECT_EQ(rs->text("SlipTransCode"), "05");
    EXPECT_FALSE(rs->flag("Authorised"));
    // AccountNumber2 holds the plain account and AccountNumber its enciphered form, checked with a
    // cipher built on the same key.
    EXPECT_EQ(rs->text("AccountNumber2"), "102900001234");
    EXPECT_EQ(cipher.decipher(rs->text("AccountNumber")), "102900001234");
    EXPECT_TRUE(rs->field("DestinationAccount").isNull());
    EXPECT_TRUE(rs->field("DestinationAccount2").isNull());
    // A002, home bank, amount 0: copied all the same.
    rs->MoveNext();
    EXPECT_EQ(rs->integer("RecNo"), 2);
    EXPECT_DOUBLE_EQ(rs->number("Amount"), 0.0);
    // A003, another bank: the GL account (padded to 12) is debited, the payee's account credited.
    rs->MoveNext();
    EXPECT_EQ(rs->integer("RecNo"), 3);
    // The name is cut to its first 20 characters: "Imogen O'Dare-Welles".
    EXPECT_EQ(rs->text("TransPerticular"), "Imogen O'Dare-Welles");
    EXPECT_EQ(rs->text("BankCode"), "7010");
    // The 7-digit GL account "2003004" gets five leading zeros to reach 12, and the 8-digit
    // "77001122" gets four.
    EXPECT_EQ(rs->text("AccountNumber2"), "000002003004");
    EXPECT_EQ(cipher.decipher(rs->text("AccountNumber")), "000002003004");
    EXPECT_EQ(rs->text("DestinationAccount2"), "000077001122");
    EXPECT_EQ(cipher.decipher(rs->text("DestinationAccount")), "000077001122");
}

// The answers to the clear-or-keep question: Yes replaces the batch, No adds after the highest
// RecNo, Cancel changes nothing and closes the window.
TEST(AddToBatch, ClearKeepOrCancelTheExistingBatch) {
    const struct {
        Answer answer;
        AddToBatchResult::Outcome outcome;
        long long rows;
        long long firstNew;  // RecNo of the first new row, 0 when none
    } cases[] = {
        {Answer::Yes, AddToBatchResult::Outcome::Added, 2, 1},
        {Answer::No, AddToBatchResult::Outcome::Added, 4, 71},
        {Answer::Cancel, AddToBatchResult::Outcome::Cancelled, 2, 0},
    };
    for (const auto& c : cases) {
        TempProgram p;
        AddUPDate& db = p.db();
        addExistingRow(db, 3);
        addExistingRow(db, 70);
        p.prompt().answer(c.answer);
        NullProgress progress;
        const auto r = addTemplatesToBatch(db, p.prompt(), progress, {kWages});
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_TRUE(r.closeWindow);
        // The leading 2 is the number of rows already in the batch.
        EXPECT_EQ(p.prompt().shown()[0].text,
                  QStringLiteral("2   Payments allready made.....Do you want to Clear all Payments.."));
        EXPECT_EQ(BatchTable(db).count(), c.rows);
        if (c.firstNew) {
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT MIN(RecNo) FROM tbl_Transaction WHERE Type = 'C'")).toLongLong(),
                      c.firstNew);
            EXPECT_EQ(p.prompt().shown().size(), 1u);
        } else {
            // Cancel ends with the empty-selection message shown as critical.
            EXPECT_EQ(p.prompt().last(), kMsgEmptySelection);
            EXPECT_EQ(p.prompt().shown().back().icon, Icon::Critical);
        }
    }
}

TEST(AddToBatch, AnEmptySelectionAsksNothingAndChangesNothing) {
    TempProgram p;
    AddUPDate& db = p.db();
    addExistingRow(db, 1);
    NullProgress progress;
    // With no template chosen, no question is asked, only that message is shown, and the window
    // stays open.
    const auto r = addTemplatesToBatch(db, p.prompt(), progress, {});
    EXPECT_EQ(r.outcome, AddToBatchResult::Outcome::EmptySelection);
    EXPECT_FALSE(r.closeWindow);
    EXPECT_EQ(p.prompt().texts(), QStringList{kMsgEmptySelection});
    EXPECT_EQ(BatchTable(db).count(), 1);
}

// Several templates in one action, in the order chosen; choosing again adds the rows again.
TEST(AddToBatch, SeveralTemplatesInOrderAndAgain) {
    TempProgram p;
    AddUPDate& db = p.db();
    NullProgress progress;
    addTemplatesToBatch(db, p.prompt(), progress, {kWages, kStaff});
    const auto rows = readBatch(db);
    ASSERT_EQ(rows.size(), 5u);
    // W's two rows come first, so rows[2] is the first of A's three.
    EXPECT_EQ(rows[0].BankTransPerticular, "Casual Wages");
    EXPECT_EQ(rows[2].BankTransPerticular, "Staff Salaries");
    // The second call finds 5 rows and, told No, adds W's two as RecNo 6 and 7.
    p.prompt().answer(Answer::No);
    addTemplatesToBatch(db, p.prompt(), progress, {kWages});
    EXPECT_EQ(BatchTable(db).count(), 7);
    EXPECT_EQ(BatchTable(db).highestRecNo(), 7);
}

// An error part-way (a payee account holding a character the cipher cannot carry) rolls everything
// back, the clearing included: the old batch is still there.
TEST(AddToBatch, AnErrorRollsBackTheClearAndTheRows) {
    TempProgram p;
    AddUPDate& db = p.db();
    addExistingRow(db, 1);
    // The account ends in a non-ASCII letter, which the cipher cannot carry.
    db.exec(QStringLiteral("UPDATE tbl_Customer SET AccountNo = '10450000567\u00e9' WHERE TeacherCode = 'A002'"));
    p.prompt().answer(Answer::Yes);
    NullProgress progress;
    const auto r = addTemplatesToBatch(db, p.prompt(), progress, {kStaff});
    EXPECT_EQ(r.outcome, AddToBatchResult::Outcome::Failed);
    EXPECT_FALSE(r.closeWindow);
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Critical);
    EXPECT_TRUE(p.prompt().last().contains(QStringLiteral("Nothing was added"))) << p.prompt().last().toStdString();
    const auto rows = readBatch(db);
    ASSERT_EQ(rows.size(), 1u);
    // The one row left is the Type A row from addExistingRow, so the clearing was undone as well.
    EXPECT_EQ(rows[0].Type, "A");
}

TEST(AddToBatch, InterbankPayeesNeedTheGLAccount) {
    TempProgram p;
    AddUPDate& db = p.db();
    // A003 is an interbank payee, so an empty GL account makes the whole add fail with no rows
    // written.
    db.exec(QStringLiteral("UPDATE tbl_CustomerParameter SET GLAccount = ''"));
    NullProgress progress;
    const auto r = addTemplatesToBatch(db, p.prompt(), progress, {kStaff});
    EXPECT_EQ(r.outcome, AddToBatchResult::Outcome::Failed);
    EXPECT_TRUE(p.prompt().last().contains(QStringLiteral("G.L. account")));
    EXPECT_EQ(BatchTable(db).count(), 0);
}
