// The payee and template windows on the offscreen platform, driven by object name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/AddUPDate.h"
#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"
#include "payees/PayeeStore.h"
#include "payees/PayeeWindows.h"
#include "payees/Register.h"
#include "payees/TemplateWindows.h"
#include "payees/Templates.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {
// Looks a control up by object name among all descendants. A missing control records a non-fatal
// failure naming it and returns null, so the run carries on and is reported failed.
template <typename T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) ADD_FAILURE() << "no control " << name;
    return c;
}

// Selects an entry by its visible text, as a user would. ASSERT_GE is fatal, so it returns from
// this helper only and leaves the combo unchanged when the text is absent.
void pick(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand to run the window's handlers for a picked entry.
    emit combo->activated(i);
}

void enter(QLineEdit* box, const QString& text) {
    box->setText(text);
    // setText does not raise returnPressed, so the signal is emitted to run what the window does
    // when Enter is pressed in this box.
    emit box->returnPressed();
}
}  // namespace

class PayeeWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the temporary program, then the reference to its
    // database, then the store reading it. Reordering them would bind db or store to an
    // unconstructed object.
    TempProgram p;
    AddUPDate& db = p.db();
    PayeeStore store{db};
};

TEST_F(PayeeWindowTest, NewPayeeOpensOnTheFirstTemplateAndTheHomeBank) {
    FormNewPayee w(db, &p.prompt());
    EXPECT_EQ(w.objectName(), QStringLiteral("FormNewPayee"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Add New Payee"));
    // On opening, the first template and the home bank are selected. The home bank's code 7913 is
    // shown read-only, together with its branch 029.
    EXPECT_EQ(child<QComboBox>(w, "cmbPerticular")->currentText(), QStringLiteral("Staff Salaries"));
    EXPECT_EQ(child<QComboBox>(w, "ComboBankName")->currentText(), QStringLiteral("Kelvara Bank"));
    EXPECT_EQ(child<QComboBox>(w, "ComboBankName")->count(), 4);
    EXPECT_EQ(child<QLineEdit>(w, "txtBankCode")->text(), QStringLiteral("7913"));
    EXPECT_FALSE(child<QLineEdit>(w, "txtBankCode")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, "txtBranchCode")->text(), QStringLiteral("029"));
    EXPECT_EQ(child<QLineEdit>(w, "txtTeachCode")->maxLength(), 10);
    EXPECT_EQ(child<QLineEdit>(w, "txtTeachName")->maxLength(), 50);
    EXPECT_EQ(child<QLineEdit>(w, "txtBankAccNumb")->maxLength(), 12);
    EXPECT_EQ(child<QPushButton>(w, "CommandSave")->text(), QStringLiteral("&Save"));
    // The new-payee window has no delete button; the modify window below has one.
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("CommandDelete")), nullptr);
}

TEST_F(PayeeWindowTest, KeyboardFlowSavesAPayeeAndStartsAfresh) {
    FormNewPayee w(db, &p.prompt());
    w.show();
    pick(child<QComboBox>(w, "cmbPerticular"), QStringLiteral("Casual Wages"));
    // 010 is a new code under Casual Wages, so Enter on it raises no message.
    enter(child<QLineEdit>(w, "txtTeachCode"), QStringLiteral("010"));
    EXPECT_TRUE(p.prompt().shown().empty());
    enter(child<QLineEdit>(w, "txtTeachName"), QStringLiteral("Ruth O'Connell"));
    enter(child<QLineEdit>(w, "txtBankAccNumb"), QStringLiteral("104500004711"));
    // For the home bank the branch follows the account number: 045 is the second to fourth digits
    // of 104500004711.
    EXPECT_EQ(child<QLineEdit>(w, "txtBranchCode")->text(), QStringLiteral("045"));
    EXPECT_EQ(child<QComboBox>(w, "ComboBranchName")->currentText(), QStringLiteral("Harbour Road"));
    child<QPushButton>(w, "CommandSave")->click();

    // The stored key is the template code W of Casual Wages followed by the typed 010.
    const auto saved = store.find(QStringLiteral("W010"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("Ruth O'Connell"));
    EXPECT_EQ(saved->branchCode, QStringLiteral("045"));
    // The window is as newly opened.
    EXPECT_TRUE(child<QLineEdit>(w, "txtTeachCode")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(w, "txtTeachName")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(w, "txtBankAccNumb")->text().isEmpty());
    // After a save the window returns to its opening state, with the first template and home
    // branch 029, ready for the next payee.
    EXPECT_EQ(child<QComboBox>(w, "cmbPerticular")->currentText(), QStringLiteral("Staff Salaries"));
    EXPECT_EQ(child<QLineEdit>(w, "txtBranchCode")->text(), QStringLiteral("029"));
}

// The branch follows an account number that was typed without Enter.
TEST_F(PayeeWindowTest, HomeBranchFollowsTheAccountAlsoWithoutEnter) {
    FormNewPayee w(db, &p.prompt());
    // Nothing here presses Enter, so the save itself must derive branch 102 from 110200000042 and
    // store A011 under the first template, Staff Salaries.
    child<QLineEdit>(w, "txtTeachCode")->setText(QStringLiteral("011"));
    child<QLineEdit>(w, "txtTeachName")->setText(QStringLiteral("Ada Wren"));
    child<QLineEdit>(w, "txtBankAccNumb")->setText(QStringLiteral("110200000042"));
    child<QPushButton>(w, "CommandSave")->click();
    const auto saved = store.find(QStringLiteral("A011"));
    // On failure, the last prompt shown tells why the save was refused.
    ASSERT_TRUE(saved) << p.prompt().last().toStdString();
    EXPECT_EQ(saved->branchCode, QStringLiteral("102"));
    EXPECT_EQ(saved->branchName, QStringLiteral("Hill Street"));
}

TEST_F(PayeeWindowTest, EnterOnAnExistingCodeWarnsAndClearsIt) {
    FormNewPayee w(db, &p.prompt());
    // 001 under the first template gives A001, which the seeded data already holds.
    enter(child<QLineEdit>(w, "txtTeachCode"), QStringLiteral("001"));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("This Customer Code Allready Entered"));
    EXPECT_TRUE(child<QLineEdit>(w, "txtTeachCode")->text().isEmpty());
}

TEST_F(PayeeWindowTest, AnotherBankListsItsBranchesAndTheShownOneIsTaken) {
    FormNewPayee w(db, &p.prompt());
    // Choosing a bank refills its code, 7135, and the branch list. The branch shown first,
    // Riverside with code 007, is taken without a further pick.
    pick(child<QComboBox>(w, "ComboBankName"), QStringLiteral("Plains Agricultural Bank"));
    EXPECT_EQ(child<QLineEdit>(w, "txtBankCode")->text(), QStringLiteral("7135"));
    auto* branches = child<QComboBox>(w, "ComboBranchName");
    ASSERT_EQ(branches->count(), 2);
    EXPECT_EQ(branches->currentText(), QStringLiteral("Riverside"));
    EXPECT_EQ(child<QLineEdit>(w, "txtBranchCode")->text(), QStringLiteral("007"));
    pick(branches, QStringLiteral("Station Road"));
    EXPECT_EQ(child<QLineEdit>(w, "txtBranchCode")->text(), QStringLiteral("011"));
}

TEST_F(PayeeWindowTest, ModifyLoadsUpdatesAndStartsAfresh) {
    FormModifyPayee w(db, &p.prompt());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Modify Payee Data"));
    // The modify window names its code box txtTechCode, not txtTeachCode as in the new-payee
    // window.
    auto* code = child<QLineEdit>(w, "txtTechCode");
    enter(code, QStringLiteral("003"));
    // Once a payee is loaded the code box is disabled, so the key cannot change during the edit.
    EXPECT_FALSE(code->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, "txtTeachName")->text(), QStringLiteral("Imogen O'Dare"));
    EXPECT_EQ(child<QLineEdit>(w, "txtBankAccNumb")->text(), QStringLiteral("000077001122"));
    EXPECT_EQ(child<QComboBox>(w, "ComboBankName")->currentText(), QStringLiteral("Northern Commercial Bank"));
    EXPECT_EQ(child<QComboBox>(w, "ComboBranchName")->currentText(), QStringLiteral("North Gate"));
    EXPECT_EQ(child<QLineEdit>(w, "txtBranchCode")->text(), QStringLiteral("014"));

    child<QLineEdit>(w, "txtTeachName")->setText(QStringLiteral("Imogen O'Dare-Lyle"));
    child<QPushButton>(w, "CommandSave")->click();
    EXPECT_EQ(store.find(QStringLiteral("A003"))->name, QStringLiteral("Imogen O'Dare-Lyle"));
    // Branch 014 survives the save although the account's second to fourth digits are 000; this
    // bank is not the home bank.
    EXPECT_EQ(store.find(QStringLiteral("A003"))->branchCode, QStringLiteral("014"));
    // The save empties and re-enables the code box for the next payee.
    EXPECT_TRUE(code->isEnabled());
    EXPECT_TRUE(code->text().isEmpty());
}

TEST_F(PayeeWindowTest, DeleteAnsweredNoKeepsThePayeeAndEmptiesTheWindow) {
    FormModifyPayee w(db, &p.prompt());
    enter(child<QLineEdit>(w, "txtTechCode"), QStringLiteral("002"));
    // The answer is queued before the click, because the scripted prompt takes it from its queue
    // when the question is asked and fails the test if none is waiting.
    p.prompt().answer(Answer::No);
    child<QPushButton>(w, "CommandDelete")->click();
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Are you sure.........."));
    EXPECT_TRUE(store.exists(QStringLiteral("A002")));
    // Even when the answer is No, the window is emptied and the code box is enabled again.
    EXPECT_TRUE(child<QLineEdit>(w, "txtTeachName")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(w, "txtTechCode")->isEnabled());
}

TEST_F(PayeeWindowTest, TemplateListAddsAndRemovesWithItsGuards) {
    FormPerticular w(db, &p.prompt());
    auto* grid = child<QTableWidget>(w, "MSGrid1");
    // The header text is matched letter for letter, spelling included.
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Particuler / Tempalte"));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("Casual Wages"));

    // Code C is new and overlaps neither A nor W. It is therefore added silently as the third row,
    // and the boxes are cleared.
    child<QLineEdit>(w, "txtCode")->setText(QStringLiteral("C"));
    child<QLineEdit>(w, "txtPerticular")->setText(QStringLiteral("Bob's list"));
    child<QPushButton>(w, "cmdAdd")->click();
    EXPECT_TRUE(p.prompt().shown().empty());
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("Bob's list"));
    EXPECT_TRUE(child<QLineEdit>(w, "txtCode")->text().isEmpty());

    // CA begins with the just-added C, so it is refused and no row is added.
    child<QLineEdit>(w, "txtCode")->setText(QStringLiteral("CA"));
    child<QLineEdit>(w, "txtPerticular")->setText(QStringLiteral("Overlap"));
    child<QPushButton>(w, "cmdAdd")->click();
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("The code CA overlaps the code C")));
    EXPECT_EQ(grid->rowCount(), 3);

    // Selecting a row copies its code into txtCode, which is what cmdRemove acts on.
    grid->selectRow(0);
    EXPECT_EQ(child<QLineEdit>(w, "txtCode")->text(), QStringLiteral("A"));
    child<QPushButton>(w, "cmdRemove")->click();
    // A still has its three seeded payees, so its removal is refused with their count.
    EXPECT_EQ(p.prompt().last(), QStringLiteral("There are 3 Payees under this template...Remove Payees..!!"));
    EXPECT_EQ(grid->rowCount(), 3);

    // Row 2 is the new template C, which has no payees, so it is removed.
    grid->selectRow(2);
    child<QPushButton>(w, "cmdRemove")->click();
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_F(PayeeWindowTest, AddRemoveCustomersCountsDeletesAndCopies) {
    // The template is inserted straight into the table before any window opens, so both copy
    // combos list it; no payee begins with CD yet.
    db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('CD', 'Copy of wages')"));
    {
        FormAddRemoveCustomer w(db, &p.prompt());
        EXPECT_EQ(child<QComboBox>(w, "cmbPerticulars")->currentText(), QStringLiteral("Staff Salaries"));
        // Staff Salaries, shown first, counts its three seeded payees A001 to A003.
        EXPECT_EQ(child<QLineEdit>(w, "txtNoRecords")->text(), QStringLiteral("3"));
        pick(child<QComboBox>(w, "cmbPericularsChange"), QStringLiteral("Casual Wages"));
        pick(child<QComboBox>(w, "cmbPerticularsNew"), QStringLiteral("Copy of wages"));
        // Casual Wages' W001 and W002 are copied as CD001 and CD002, and the sources stay, as the
        // checks after this block show.
        child<QPushButton>(w, "cmdAdd")->click();
        EXPECT_EQ(p.prompt().last(), QStringLiteral("Data Saved"));
    }
    EXPECT_TRUE(store.exists(QStringLiteral("CD001")));
    EXPECT_TRUE(store.exists(QStringLiteral("CD002")));
    EXPECT_TRUE(store.exists(QStringLiteral("W001")));

    FormAddRemoveCustomer w(db, &p.prompt());
    // The delete row deletes the template it shows, whatever the copy row shows.
    pick(child<QComboBox>(w, "cmbPerticulars"), QStringLiteral("Copy of wages"));
    // A second window, opened after the copy, counts the two copied payees under Copy of wages.
    EXPECT_EQ(child<QLineEdit>(w, "txtNoRecords")->text(), QStringLiteral("2"));
    // The copy row is set to Staff Salaries only to show the delete ignores it; A's three payees
    // survive, as the last check shows.
    pick(child<QComboBox>(w, "cmbPerticularsNew"), QStringLiteral("Staff Salaries"));
    // Yes is queued for the confirmation that the delete asks.
    p.prompt().answer(Answer::Yes);
    child<QPushButton>(w, "cmdDelete")->click();
    EXPECT_EQ(p.prompt().last(), QStringLiteral("All Records Deleted............."));
    // The count box is refreshed to 0 after the deletion.
    EXPECT_EQ(child<QLineEdit>(w, "txtNoRecords")->text(), QStringLiteral("0"));
    EXPECT_FALSE(store.exists(QStringLiteral("CD001")));
    EXPECT_EQ(countTemplatePayees(db, QStringLiteral("A")), 3);
}

TEST_F(PayeeWindowTest, WindowsOpenByTheirClassNames) {
    registerPayeesWindows();
    // The run state's database object points at this fixture's database while the registry builds
    // windows. It is reset afterwards so it is not left pointing at a destroyed database.
    runState().DBObject = &db;
    for (const char* name :
         {"FormNewPayee", "FormModifyPayee", "FormPerticular", "FormAddRemoveCustomer", "FormPrintTeachers"}) {
        // Each window is built from its class name with no parent and is owned by the unique_ptr,
        // which destroys it at the end of each pass.
        std::unique_ptr<QWidget> w(createWindow(QString::fromLatin1(name), nullptr));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
    }
    runState().DBObject = nullptr;
}
