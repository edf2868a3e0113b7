#include <gtest/gtest.h>

#include "batch/Authorisation.h"
#include "batch/BatchTable.h"
#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "tests/TempProgram.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace payments;
using payments::testing::TempProgram;

namespace {

BatchRow row(const QString& type, Cents amount, bool authorised, bool interbank = false) {
    BatchRow r;
    r.Type = type;
    r.AccountNumber2 = interbank ? QStringLiteral("100200300400") : QStringLiteral("102900001234");
    if (interbank) r.DestinationAccount2 = QStringLiteral("000077001122");
    r.amount = amount;
    r.BankCode = interbank ? QStringLiteral("7010") : kHomeBankCode;
    r.BranchCode = QStringLiteral("014");
    r.TransPerticular = QStringLiteral("Payee");
    r.BankTransPerticular = QStringLiteral("Staff Salaries");
    r.Authorised = authorised;
    return r;
}

// RecNo 1: A 10.00 auth; 2: C 20.00; 3: C 0.00; 4: B 30.00 auth interbank; 5: C 40.00
void fillBatch(AddUPDate& db) {
    Transaction tx(db);
    BatchWriter w(db);
    w.add(row(kBatchSlip, 1000, true));
    w.add(row(kBatchTemplate, 2000, false));
    w.add(row(kBatchTemplate, 0, false));
    w.add(row(kBatchManual, 3000, true, true));
    w.add(row(kBatchTemplate, 4000, false));
    tx.commit();
}

QList<bool> storedFlags(AddUPDate& db) {
    QList<bool> out;
    for (const auto& r : readBatch(db)) out << r.Authorised;
    return out;
}

}  // namespace

// Only B and C rows with an amount are listed, with the account deciphered (the destination of an
// interbank row); the total counts the rows authorised at opening only.
TEST(Authorisation, ListsTemplateAndManualRowsWithAmounts) {
    TempProgram p;
    AddUPDate& db = p.db();
    fillBatch(db);
    Authorisation a(db);
    a.load();
    ASSERT_EQ(a.rows().size(), 3u);
    EXPECT_EQ(a.rows()[0].RecNo, 2);
    EXPECT_EQ(a.rows()[1].RecNo, 4);
    EXPECT_EQ(a.rows()[2].RecNo, 5);
    EXPECT_EQ(a.rows()[0].account, "102900001234");
    EXPECT_EQ(a.rows()[1].account, "000077001122");
    EXPECT_EQ(a.rows()[0].particular, "Staff Salaries");
    EXPECT_EQ(a.rows()[0].name, "Payee");
    EXPECT_FALSE(a.rows()[0].ticked);
    EXPECT_TRUE(a.rows()[1].ticked);
    EXPECT_EQ(a.totalAtOpening(), 3000);
    a.selectAll();
    EXPECT_EQ(a.totalAtOpening(), 3000);
}

// Stored ticks: ticking and unticking reach the table; rows not listed keep their flag.
TEST(Authorisation, StoresTheTicks) {
    TempProgram p;
    AddUPDate& db = p.db();
    fillBatch(db);
    Authorisation a(db);
    a.load();
    a.toggle(0);          // RecNo 2 on
    a.setTicked(1, false);  // RecNo 4 off
    NullProgress progress;
    EXPECT_EQ(a.store(progress), 3);
    EXPECT_EQ(storedFlags(db), (QList<bool>{true, true, false, false, false}));

    Authorisation b(db);
    b.load();
    b.selectAll();
    b.store(progress);
    EXPECT_EQ(storedFlags(db), (QList<bool>{true, true, false, true, true}));
}

// Ticks that are never stored change nothing.
TEST(Authorisation, LeavingWithoutStoringChangesNothing) {
    TempProgram p;
    AddUPDate& db = p.db();
    fillBatch(db);
    {
        Authorisation a(db);
        a.load();
        a.selectAll();
    }
    EXPECT_EQ(storedFlags(db), (QList<bool>{true, false, false, true, false}));
}

// A batch replaced while the list was open: nothing is stored, no tick lands on another payment.
TEST(Authorisation, ABatchReplacedMeanwhileIsAConflict) {
    TempProgram p;
    AddUPDate& db = p.db();
    fillBatch(db);
    Authorisation a(db);
    a.load();
    a.selectAll();
    db.exec(QStringLiteral("UPDATE tbl_Transaction SET Amount = 99 WHERE RecNo = 5"));
    NullProgress progress;
    EXPECT_THROW(a.store(progress), ConflictError);
    EXPECT_EQ(storedFlags(db), (QList<bool>{true, false, false, true, false}));
}

// Every way a listed row can stop being the row that was read, the first, a middle and the last
// listed row alike: nothing is stored, every flag stays as it was.
TEST(Authorisation, AnyListedRowChangedOrGoneIsAConflict) {
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"amount of the first", "UPDATE tbl_Transaction SET Amount = 20.01 WHERE RecNo = 2"},
        {"type of a middle one", "UPDATE tbl_Transaction SET Type = 'C' WHERE RecNo = 4"},
        {"type to a slip row", "UPDATE tbl_Transaction SET Type = 'A' WHERE RecNo = 4"},
        {"account of the last", "UPDATE tbl_Transaction SET AccountNumber = 'x' WHERE RecNo = 5"},
        {"account to null", "UPDATE tbl_Transaction SET AccountNumber = NULL WHERE RecNo = 2"},
        {"middle one deleted", "DELETE FROM tbl_Transaction WHERE RecNo = 4"},
        {"last one deleted", "DELETE FROM tbl_Transaction WHERE RecNo = 5"},
        {"batch replaced", "DELETE FROM tbl_Transaction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgram p;
        AddUPDate& db = p.db();
        fillBatch(db);
        Authorisation a(db);
        a.load();
        a.selectAll();
        a.setTicked(1, false);
        db.exec(QString::fromLatin1(c.change));
        const QList<bool> changed = storedFlags(db);
        NullProgress progress;
        EXPECT_THROW(a.store(progress), ConflictError);
        EXPECT_EQ(storedFlags(db), changed);
    }
}

// Unchanged rows in a batch that also holds unlisted rows between them (a zero amount, a slip
// row) are stored; the unlisted rows keep their flags.
TEST(Authorisation, UnlistedRowsBetweenListedOnesAreLeftAlone) {
    TempProgram p;
    AddUPDate& db = p.db();
    fillBatch(db);
    db.exec(QStringLiteral("UPDATE tbl_Transaction SET Authorised = 1 WHERE RecNo = 3"));
    Authorisation a(db);
    a.load();
    a.selectAll();
    a.setTicked(1, false);
    NullProgress progress;
    EXPECT_EQ(a.store(progress), 3);
    EXPECT_EQ(storedFlags(db), (QList<bool>{true, true, true, false, true}));
}

TEST(Authorisation, ASlipOnlyBatchListsNothing) {
    TempProgram p;
    AddUPDate& db = p.db();
    {
        Transaction tx(db);
        BatchWriter w(db);
        w.add(row(kBatchSlip, 1000, true));
        tx.commit();
    }
    Authorisation a(db);
    a.load();
    EXPECT_TRUE(a.rows().empty());
    EXPECT_EQ(a.totalAtOpening(), 0);
}

// Amounts stored as binary numbers (1.005) are listed as the cents they read as, and storing the
// ticks finds every row unchanged: the check compares by the same conversion.
TEST(Authorisation, StoredBinaryAmountsListAndStoreExactly) {
    TempProgram p;
    AddUPDate& db = p.db();
    fillBatch(db);
    db.exec(QStringLiteral("UPDATE tbl_Transaction SET Amount = 1.005 WHERE RecNo = 2"));
    db.exec(QStringLiteral("UPDATE tbl_Transaction SET Amount = 4.015 WHERE RecNo = 5"));
    Authorisation a(db);
    a.load();
    ASSERT_EQ(a.rows().size(), 3u);
    EXPECT_EQ(a.rows()[0].amount, 101);
    EXPECT_EQ(a.rows()[2].amount, 402);
    a.selectAll();
    NullProgress progress;
    EXPECT_NO_THROW(a.store(progress));
    EXPECT_EQ(storedFlags(db), (QList<bool>{true, true, false, true, true}));
}
