/*
 * Tests the batch table layer: padAccount's twelve-digit account text, BatchWriter's
 * column-by-column writing of home and interbank rows with enciphered copies of the accounts,
 * record numbers that continue after the highest RecNo, rows that live or die with the caller's
 * Transaction, and an account the cipher refuses. The last test checks askExistingBatch, which
 * asks only about a non-empty batch and maps Yes, No and Cancel to Clear, Keep and Cancel without
 * deleting anything itself. Rows are built by homeRow and interbankRow and read back both by a raw
 * query and through readBatch, which deciphers and converts back to cents.
 */
#include <gtest/gtest.h>

#include "batch/BatchTable.h"
#include "core/AddUPDate.h"
#include "core/DbError.h"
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

// A home-bank template row, not authorised, with its amount in cents.
BatchRow homeRow(Cents amount) {
    BatchRow r;
    r.Type = kBatchTemplate;
    r.AccountNumber2 = QStringLiteral("102900001234");
    r.amount = amount;
    r.BankCode = kHomeBankCode;
    r.BranchCode = QStringLiteral("029");
    r.TransPerticular = QStringLiteral("Nadia Ferrant");
    r.BankTransPerticular = QStringLiteral("Staff Salaries");
    r.SlipTransCode = QStringLiteral("05");
    return r;
}

// The home row made interbank by a destination account, another bank and branch, and already
// authorised.
BatchRow interbankRow(Cents amount) {
    BatchRow r = homeRow(amount);
    r.AccountNumber2 = QStringLiteral("100200300400");
    r.DestinationAccount2 = QStringLiteral("000077001122");
    r.BankCode = QStringLiteral("7010");
    r.BranchCode = QStringLiteral("014");
    r.Authorised = true;
    return r;
}

}  // namespace

TEST(PadAccount, TrimsAndPadsWithZerosButNeverCuts) {
    // Spaces are trimmed and zeros fill on the left up to twelve digits; an empty text gives
    // twelve zeros and a thirteen-digit account is kept whole.
    EXPECT_EQ(padAccount(QStringLiteral("  54321 ")), QStringLiteral("000000054321"));
    EXPECT_EQ(padAccount(QStringLiteral("102900001234")), QStringLiteral("102900001234"));
    EXPECT_EQ(padAccount(QString()), QStringLiteral("000000000000"));
    EXPECT_EQ(padAccount(QStringLiteral("1234567890123")), QStringLiteral("1234567890123"));
}

// Each column as stored: plain copies beside the enciphered columns, which decipher with "468";
// a home row leaves the destination columns null.
TEST(BatchWriter, WritesHomeAndInterbankRowsFieldByField) {
    TempProgram p;
    AddUPDate& db = p.db();
    {
        Transaction tx(db);
        BatchWriter w(db);
        // add returns the RecNo it gave the row, starting at 1 in an empty table.
        EXPECT_EQ(w.add(homeRow(150000)), 1);
        EXPECT_EQ(w.add(interbankRow(5)), 2);
        tx.commit();
    }
    // The enciphered account columns must read back as their plain copies under this key.
    const Cipher cipher(QStringLiteral("468"));
    auto rs = db.query(QStringLiteral("SELECT * FROM tbl_Transaction ORDER BY RecNo"));
    ASSERT_EQ(rs->RecordCount(), 2);

    EXPECT_EQ(rs->integer("RecNo"), 1);
    EXPECT_EQ(rs->text("Type"), "C");
    EXPECT_EQ(rs->text("AccountNumber2"), "102900001234");
    EXPECT_NE(rs->text("AccountNumber"), "102900001234");
    EXPECT_EQ(cipher.decipher(rs->text("AccountNumber")), "102900001234");
    EXPECT_TRUE(rs->field("DestinationAccount").isNull());
    EXPECT_TRUE(rs->field("DestinationAccount2").isNull());
    EXPECT_EQ(rs->text("DC"), "C");
    // Amount is stored in currency units: 150000 cents become 1500.0, and the 5 cents of the
    // second row become 0.05.
    EXPECT_DOUBLE_EQ(rs->number("Amount"), 1500.0);
    EXPECT_EQ(rs->text("BankCode"), "7913");
    EXPECT_EQ(rs->text("BranchCode"), "029");
    EXPECT_EQ(rs->text("TransPerticular"), "Nadia Ferrant");
    EXPECT_EQ(rs->text("BankTransPerticular"), "Staff Salaries");
    EXPECT_EQ(rs->text("SlipTransCode"), "05");
    EXPECT_FALSE(rs->flag("Authorised"));

    rs->MoveNext();
    EXPECT_EQ(rs->integer("RecNo"), 2);
    EXPECT_EQ(rs->text("AccountNumber2"), "100200300400");
    EXPECT_EQ(cipher.decipher(rs->text("AccountNumber")), "100200300400");
    EXPECT_EQ(rs->text("DestinationAccount2"), "000077001122");
    EXPECT_EQ(cipher.decipher(rs->text("DestinationAccount")), "000077001122");
    EXPECT_DOUBLE_EQ(rs->number("Amount"), 0.05);
    EXPECT_TRUE(rs->flag("Authorised"));

    // readBatch deciphers the accounts and turns Amount back into cents; a home row gives an empty
    // destination.
    const auto read = readBatch(db);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].AccountNumber, "102900001234");
    EXPECT_TRUE(read[0].DestinationAccount.isEmpty());
    EXPECT_EQ(read[1].DestinationAccount, "000077001122");
    EXPECT_EQ(read[1].amount, 5);
}

// RecNo continues after the highest number in the table (not after the row count), well past the
// 16-bit range, and the numbers of one writer are consecutive.
TEST(BatchWriter, RecNoContinuesAfterTheHighestExistingNumber) {
    TempProgram p;
    AddUPDate& db = p.db();
    // Rows put in by SQL with a gap: the count is 2 but the highest RecNo is 40000, above the
    // 16-bit range.
    db.exec(QStringLiteral("INSERT INTO tbl_Transaction (RecNo, Type, Amount, Authorised) VALUES (3, 'A', 1, 1)"));
    db.exec(QStringLiteral("INSERT INTO tbl_Transaction (RecNo, Type, Amount, Authorised) VALUES (40000, 'A', 1, 1)"));
    BatchTable batch(db);
    EXPECT_EQ(batch.count(), 2);
    EXPECT_EQ(batch.highestRecNo(), 40000);
    {
        Transaction tx(db);
        BatchWriter w(db);
        // The next number is the highest plus one, so addAll's three rows take 40001 to 40003.
        EXPECT_EQ(w.nextRecNo(), 40001);
        NullProgress progress;
        w.addAll(std::vector<BatchRow>(3, homeRow(100)), progress, QStringLiteral("Adding"));
        EXPECT_EQ(w.added(), 3);
        tx.commit();
    }
    EXPECT_EQ(batch.highestRecNo(), 40003);
    EXPECT_EQ(batch.count(), 5);

    // With the table cleared, numbering starts again at 1.
    batch.clear();
    EXPECT_EQ(batch.count(), 0);
    Transaction tx(db);
    EXPECT_EQ(BatchWriter(db).add(homeRow(1)), 1);
}

// Rows added inside a transaction that is not committed vanish with it.
TEST(BatchWriter, RowsGoWithTheCallersTransaction) {
    TempProgram p;
    AddUPDate& db = p.db();
    {
        // tx is never committed, so both rows go when it is destroyed at the end of the block.
        Transaction tx(db);
        BatchWriter w(db);
        w.add(homeRow(1));
        w.add(homeRow(2));
    }
    EXPECT_EQ(BatchTable(db).count(), 0);
}

TEST(BatchWriter, AnAccountTheCipherRefusesIsAnError) {
    TempProgram p;
    AddUPDate& db = p.db();
    Transaction tx(db);
    BatchWriter w(db);
    BatchRow r = homeRow(1);
    // A non-ASCII last character makes add throw std::invalid_argument instead of writing the row.
    r.AccountNumber2 = QStringLiteral("10290000123\u00e9");
    EXPECT_THROW(w.add(r), std::invalid_argument);
}

TEST(AskExistingBatch, AsksOnlyWhenRowsExistAndMapsTheAnswers) {
    TempProgram p;
    AddUPDate& db = p.db();
    BatchTable batch(db);
    // An empty batch gives Keep at once and shows no question.
    EXPECT_EQ(askExistingBatch(batch, p.prompt()), BatchChoice::Keep);
    EXPECT_TRUE(p.prompt().shown().empty());

    {
        Transaction tx(db);
        BatchWriter w(db);
        w.add(homeRow(1));
        w.add(homeRow(2));
        tx.commit();
    }
    const struct {
        Answer answer;
        BatchChoice choice;
    } cases[] = {{Answer::Yes, BatchChoice::Clear}, {Answer::No, BatchChoice::Keep}, {Answer::Cancel, BatchChoice::Cancel}};
    for (const auto& c : cases) {
        p.prompt().clear();
        p.prompt().answer(c.answer);
        EXPECT_EQ(askExistingBatch(batch, p.prompt()), c.choice);
        ASSERT_EQ(p.prompt().shown().size(), 1u);
        EXPECT_EQ(p.prompt().last(),
                  QStringLiteral("2   Payments allready made.....Do you want to Clear all Payments.."));
        EXPECT_EQ(p.prompt().shown()[0].buttons, Buttons::YesNoCancel);
    }
    // The question itself deletes nothing.
    EXPECT_EQ(batch.count(), 2);
}
