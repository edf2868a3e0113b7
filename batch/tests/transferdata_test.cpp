// Copying ticked payees from one template to another, and its window on the offscreen platform.
#include "batch/TransferData.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include "batch/TransferDataWindow.h"
#include "core/AddUPDate.h"
#include "payees/PayeeStore.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

class TransferDataTest : public ::testing::Test {
protected:
    // Adds template CD named "Bonus", with an existing payee CD002, and gives A003 an amount. A
    // payee code is the template code followed by the payee's own code. The fixture members, which
    // this relies on, are built before SetUp runs.
    void SetUp() override {
        db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('CD', 'Bonus')"));
        // CD already holds own code 002, with its own details.
        db.exec(
            QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, "
                           "BranchName, AccountNo, Amount) VALUES ('CD002', 'Kept As Is', '7913', 'Kelvara Bank', "
                           "'001', 'Head Office', '100100000002', 75)"));
        db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 1500 WHERE TeacherCode = 'A003'"));
    }
    TempProgram p;
    // Declared after `p`, so the reference binds to an already built database.
    AddUPDate& db = p.db();
    TransferData data{db, p.prompt()};
    PayeeStore store{db};
};

TEST_F(TransferDataTest, ListsPayeesByTheirOwnCode) {
    // Payees come back in own-code order, so index 2 is 003. An empty template code lists nobody.
    const auto rows = data.payees(QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].ownCode, QStringLiteral("003"));
    EXPECT_EQ(rows[2].name, QStringLiteral("Imogen O'Dare"));
    EXPECT_EQ(rows[2].accountNo, QStringLiteral("000077001122"));
    EXPECT_TRUE(data.payees(QString()).empty());
}

TEST_F(TransferDataTest, CopiesTickedPayeesAndSkipsExistingOnes) {
    p.prompt().answer(Answer::Yes);
    // 002 is skipped because CD002 already exists. 003 is copied as CD003 after the "Are You
    // Sure......" question is answered Yes.
    const auto out =
        data.transfer(QStringLiteral("A"), QStringLiteral("CD"), {QStringLiteral("002"), QStringLiteral("003")});
    EXPECT_EQ(out.copied, 1);
    EXPECT_EQ(out.skipped, 1);
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Are You Sure......"));
    const auto copied = store.find(QStringLiteral("CD003"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->name, QStringLiteral("Imogen O'Dare"));
    EXPECT_EQ(copied->bankCode, QStringLiteral("7010"));
    EXPECT_EQ(copied->branchName, QStringLiteral("North Gate"));
    EXPECT_EQ(copied->accountNo, QStringLiteral("000077001122"));
    // The copy takes the bank details but not the amount, which starts at 0.
    EXPECT_EQ(copied->amount, 0);
    const auto kept = store.find(QStringLiteral("CD002"));
    EXPECT_EQ(kept->name, QStringLiteral("Kept As Is"));
    EXPECT_EQ(kept->amount, 75);
    EXPECT_EQ(store.find(QStringLiteral("A003"))->amount, 1500);  // the source stays
    EXPECT_FALSE(store.exists(QStringLiteral("CD001")));          // not ticked
}

TEST_F(TransferDataTest, NoOrNoNewTemplateCopiesNothing) {
    p.prompt().answer(Answer::No);
    EXPECT_EQ(data.transfer(QStringLiteral("A"), QStringLiteral("CD"), {QStringLiteral("001")}).copied, 0);
    p.prompt().answer(Answer::Yes);
    // Even with Yes, an empty target copies nothing and creates no code without a prefix.
    EXPECT_EQ(data.transfer(QStringLiteral("A"), QString(), {QStringLiteral("001")}).copied, 0);
    EXPECT_FALSE(store.exists(QStringLiteral("CD001")));
    EXPECT_FALSE(store.exists(QStringLiteral("001")));
}

TEST_F(TransferDataTest, WindowTicksTransfersAndShowsTheResult) {
    FormTransferData w(db, &p.prompt());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Transfer Payee Data"));
    // The controls are found by object name, so renaming them in the window breaks these lookups.
    auto* current = w.findChild<QComboBox*>(QStringLiteral("cmbCurrType"));
    auto* target = w.findChild<QComboBox*>(QStringLiteral("cmdNewType"));
    auto* grid1 = w.findChild<QTableWidget*>(QStringLiteral("MSGrid1"));
    auto* grid2 = w.findChild<QTableWidget*>(QStringLiteral("MSGrid2"));
    ASSERT_TRUE(current && target && grid1 && grid2);
    // Opening shows (and searches) the first template in both lists.
    EXPECT_EQ(current->currentText(), QStringLiteral("Staff Salaries"));
    EXPECT_EQ(grid1->rowCount(), 3);
    // The first grid has four columns, with the tick box in column 3; the second grid has three.
    EXPECT_EQ(grid1->columnCount(), 4);
    EXPECT_EQ(grid2->columnCount(), 3);
    EXPECT_EQ(grid1->horizontalHeaderItem(1)->text(), QStringLiteral("Payee Name"));

    // Choosing the target template refills the second grid with its payees, here only 002.
    target->setCurrentIndex(target->findText(QStringLiteral("Bonus")));
    ASSERT_EQ(grid2->rowCount(), 1);
    EXPECT_EQ(grid2->item(0, 0)->text(), QStringLiteral("002"));

    w.findChild<QPushButton*>(QStringLiteral("cmdSelectAll"))->click();
    for (int r = 0; r < grid1->rowCount(); ++r) EXPECT_EQ(grid1->item(r, 3)->checkState(), Qt::Checked);
    grid1->item(0, 3)->setCheckState(Qt::Unchecked);  // not 001
    // No changes nothing: the ticks stay, so a later Yes copies what was ticked.
    p.prompt().answer(Answer::No);
    w.findChild<QPushButton*>(QStringLiteral("cmdTransfer"))->click();
    EXPECT_EQ(grid2->rowCount(), 1);
    EXPECT_EQ(grid1->item(0, 3)->checkState(), Qt::Unchecked);
    for (int r = 1; r < grid1->rowCount(); ++r) EXPECT_EQ(grid1->item(r, 3)->checkState(), Qt::Checked);
    p.prompt().answer(Answer::Yes);
    // The ticked rows are 002 and 003. 002 already exists in CD, so only 003 is added, and the
    // second grid then lists two rows.
    w.findChild<QPushButton*>(QStringLiteral("cmdTransfer"))->click();

    ASSERT_EQ(grid2->rowCount(), 2);
    EXPECT_EQ(grid2->item(0, 0)->text(), QStringLiteral("002"));
    EXPECT_EQ(grid2->item(0, 1)->text(), QStringLiteral("Kept As Is"));
    EXPECT_EQ(grid2->item(1, 0)->text(), QStringLiteral("003"));
    EXPECT_FALSE(store.exists(QStringLiteral("CD001")));
    // Every row starts unticked again.
    for (int r = 0; r < grid1->rowCount(); ++r) EXPECT_EQ(grid1->item(r, 3)->checkState(), Qt::Unchecked);
}
