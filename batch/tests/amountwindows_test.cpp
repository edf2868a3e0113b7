// The manual amount, add-to-batch and authorisation windows, driven by object name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "batch/AmountWindows.h"
#include "batch/BatchTable.h"
#include "core/AddUPDate.h"
#include "tests/TempProgram.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace payments;
using payments::testing::TempProgram;

namespace {

// Looks a child widget up by object name; a missing one fails the test without stopping it,
// reports the name, and comes back as null.
template <typename T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Delivers a press and then a release straight to the widget with no modifier; sendEvent is
// synchronous, so the widget has acted on the key when this returns.
void key(QWidget* target, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

double amountOf(AddUPDate& db, const QString& payee) {
    return db.scalar(QStringLiteral("SELECT Amount FROM tbl_Customer WHERE TeacherCode = ?"), {payee}).toDouble();
}

// Opens the edit box on a row with Enter, types the text and leaves with the given key.
void typeAmount(QTableWidget* grid, int row, const QString& text, int leaveKey = Qt::Key_Return) {
    // Makes the row current and gives the grid focus, so the Enter that follows goes to the grid
    // and opens the edit box on that row.
    grid->setCurrentCell(row, 1);
    grid->setFocus();
    key(grid, Qt::Key_Return);
    auto* box = grid->findChild<QLineEdit*>(QStringLiteral("TextB"));
    // An ASSERT here returns only from this helper, not from the calling test.
    ASSERT_NE(box, nullptr) << "no edit box on row " << row;
    box->setText(text);
    key(box, leaveKey);
    // Runs pending events and then deferred deletes, so a box closed with deleteLater is really
    // gone and a later findChild for it returns null.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// 1500 shows 1,500.00 and is saved as 1500; an emptied box shows 0.00; a text that is no amount is
// refused and the cell keeps its amount.
TEST(FormAddSpAmount, EditsAmountsInPlaceAndSavesPlainNumbers) {
    TempProgram p;
    AddUPDate& db = p.db();
    // Every payee starts at 25, so the first template's three payees give the 75.00 shown in the
    // Total row and in Label1.
    db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 25"));
    FormAddSpAmount w(db, &p.prompt());
    w.show();
    auto* grid = child<QTableWidget>(&w, "MSGrid1");
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->item(0, 0)->text(), "001");
    EXPECT_EQ(grid->item(0, 1)->text(), "Nadia Ferrant");
    EXPECT_EQ(grid->item(3, 0)->text(), "Total");
    EXPECT_EQ(grid->item(3, 5)->text(), "75.00");
    EXPECT_EQ(child<QLabel>(&w, "Label1")->text(), "75.00");

    // Return keeps 1500 and shows it with a thousands separator; the edit box is then gone from
    // the grid.
    typeAmount(grid, 0, QStringLiteral("1500"));
    EXPECT_EQ(grid->item(0, 5)->text(), "1,500.00");
    EXPECT_EQ(grid->findChild<QLineEdit*>(QStringLiteral("TextB")), nullptr);
    // An emptied box left with Down counts as zero.
    typeAmount(grid, 1, QString(), Qt::Key_Down);
    EXPECT_EQ(grid->item(1, 5)->text(), "0.00");
    // "12x" left with Up is refused with one Critical message, and row 2 keeps its 25.00.
    typeAmount(grid, 2, QStringLiteral("12x"), Qt::Key_Up);
    EXPECT_EQ(grid->item(2, 5)->text(), "25.00");
    ASSERT_EQ(p.prompt().shown().size(), 1u);
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("Invalid Amount"))) << p.prompt().last().toStdString();
    EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Critical);
    // Negative, or 16 significant digits: refused the same way, the cell keeps its amount.
    for (const char* typed : {"-50.00", "99,999,999,999,999.99"}) {
        typeAmount(grid, 2, QLatin1String(typed), Qt::Key_Up);
        EXPECT_EQ(grid->item(2, 5)->text(), "25.00") << typed;
        EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("Invalid Amount\n\n\"%1\"").arg(QLatin1String(typed))))
            << p.prompt().last().toStdString();
    }
    // Clears the recorded messages so the Save checks below start from none.
    p.prompt().clear();
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 25.0);  // nothing written before Save

    // Answering No to the confirmation leaves every stored amount at 25.
    p.prompt().answer(Answer::No);
    child<QPushButton>(&w, "CommandSave")->click();
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 25.0);

    // With Yes the edits reach tbl_Customer, and the total becomes 1500 + 0 + 25 = 1,525.00.
    p.prompt().answer(Answer::Yes);
    child<QPushButton>(&w, "CommandSave")->click();
    EXPECT_EQ(p.prompt().last(), "Are You Sure......");
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 1500.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A002"), 0.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A003"), 25.0);
    EXPECT_EQ(grid->item(3, 5)->text(), "1,525.00");
    EXPECT_EQ(child<QLabel>(&w, "Label1")->text(), "1,525.00");
    // A screen reader reads the total itself; the caption beside it names it.
    EXPECT_EQ(child<QLabel>(&w, "Label1")->accessibleName(), "1,525.00");
    bool captioned = false;
    // Finds the label whose buddy is Label1; its text must be the caption Total Amount.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->buddy() == child<QLabel>(&w, "Label1")) captioned = l->text() == QStringLiteral("Total Amount");
    EXPECT_TRUE(captioned);

    // Clearing touches only the shown template's payees: A001 drops to 0 while W001 of the other
    // template keeps 25.
    p.prompt().answer(Answer::Yes);
    child<QPushButton>(&w, "cmdClear")->click();
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 0.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "W001"), 25.0);
    EXPECT_EQ(child<QLabel>(&w, "Label1")->text(), "0.00");
}

// Choosing another template shows its payees and a total of its own.
TEST(FormAddSpAmount, TheTotalStartsAgainForEachTemplate) {
    TempProgram p;
    AddUPDate& db = p.db();
    // The three A payees at 1000 give 3,000.00 for the first template; the W payees at 0.5 give
    // the second template two rows plus a Total row of 1.00.
    db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 1000 WHERE TeacherCode LIKE 'A%'"));
    db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 0.5 WHERE TeacherCode LIKE 'W%'"));
    FormAddSpAmount w(db, &p.prompt());
    EXPECT_EQ(child<QLabel>(&w, "Label1")->text(), "3,000.00");
    child<QComboBox>(&w, "cmbPerticular")->setCurrentIndex(1);
    auto* grid = child<QTableWidget>(&w, "MSGrid1");
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), "001");
    EXPECT_EQ(grid->item(2, 5)->text(), "1.00");
    EXPECT_EQ(child<QLabel>(&w, "Label1")->text(), "1.00");
}

// cmdAdd copies List1's current template into List2 once only, List2 keeps the order of adding,
// Command1 removes List2's current entry, and cmdSave writes the batch for what is left and hides
// the window.
TEST(FormAddDownTable, ChosenTemplatesGoToTheBatch) {
    TempProgram p;
    AddUPDate& db = p.db();
    FormAddDownTable w(db, &p.prompt());
    w.show();
    auto* list1 = child<QListWidget>(&w, "List1");
    auto* list2 = child<QListWidget>(&w, "List2");
    ASSERT_EQ(list1->count(), 2);
    EXPECT_EQ(list1->item(0)->text(), "Staff Salaries");
    auto* add = child<QPushButton>(&w, "cmdAdd");
    list1->setCurrentRow(1);
    add->click();
    add->click();  // once only
    list1->setCurrentRow(0);
    add->click();
    ASSERT_EQ(list2->count(), 2);
    // Casual Wages was added first, so it is first in List2 and is the one Command1 removes,
    // leaving Staff Salaries with three rows saved.
    EXPECT_EQ(list2->item(0)->text(), "Casual Wages");
    list2->setCurrentRow(0);
    child<QPushButton>(&w, "Command1")->click();
    ASSERT_EQ(list2->count(), 1);

    child<QPushButton>(&w, "cmdSave")->click();
    EXPECT_TRUE(p.prompt().shown().empty()) << p.prompt().last().toStdString();
    const auto rows = readBatch(db);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].BankTransPerticular, "Staff Salaries");
    EXPECT_FALSE(w.isVisible());
}

// Saving with an empty List2 shows one message and keeps the window open.
TEST(FormAddDownTable, SavingWithNothingChosenSaysSo) {
    TempProgram p;
    FormAddDownTable w(p.db(), &p.prompt());
    w.show();
    child<QPushButton>(&w, "cmdSave")->click();
    EXPECT_EQ(p.prompt().texts(), QStringList{"Empty Selection...."});
    EXPECT_TRUE(w.isVisible());
}

namespace {
// Four rows in one committed transaction: RecNo 1 a template row of 1,500.00, 2 the same at 0, 3 a
// slip row, 4 a manual interbank row; the reused row carries Authorised true from row 3 into row
// 4.
void fillBatch(AddUPDate& db) {
    Transaction tx(db);
    BatchWriter w(db);
    BatchRow r;
    r.Type = kBatchTemplate;
    r.AccountNumber2 = QStringLiteral("102900001234");
    r.BankCode = kHomeBankCode;
    r.BranchCode = QStringLiteral("029");
    r.TransPerticular = QStringLiteral("Nadia Ferrant");
    r.BankTransPerticular = QStringLiteral("Staff Salaries");
    r.amount = 150000;
    w.add(r);  // 1
    r.amount = 0;
    w.add(r);  // 2: not listed
    r.Type = kBatchSlip;
    r.amount = 500;
    r.Authorised = true;
    w.add(r);  // 3: not listed
    r.Type = kBatchManual;
    r.AccountNumber2 = QStringLiteral("100200300400");
    r.DestinationAccount2 = QStringLiteral("000077001122");
    r.BankCode = QStringLiteral("7010");
    r.amount = 2550;
    w.add(r);  // 4: authorised already
    tx.commit();
}
QList<bool> flags(AddUPDate& db) {
    QList<bool> out;
    for (const auto& r : readBatch(db)) out << r.Authorised;
    return out;
}
}  // namespace

// The grid lists RecNo 1 and 4 only, shows the destination account for the interbank row, ticks
// column 7 from the stored flag, and adds a Total row of the amounts authorised at opening, here
// RecNo 4's 25.50.
TEST(FormAuthorized, ListsTicksAndStores) {
    TempProgram p;
    AddUPDate& db = p.db();
    fillBatch(db);
    FormAuthorized w(db, &p.prompt());
    w.show();
    auto* grid = child<QTableWidget>(&w, "MSGrid1");
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), "1");
    EXPECT_EQ(grid->item(0, 3)->text(), "102900001234");
    EXPECT_EQ(grid->item(0, 6)->text(), "1,500.00");
    EXPECT_EQ(grid->item(0, 7)->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid->item(1, 0)->text(), "4");
    EXPECT_EQ(grid->item(1, 3)->text(), "000077001122");
    EXPECT_EQ(grid->item(1, 7)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(2, 0)->text(), "Total");
    EXPECT_EQ(grid->item(2, 6)->text(), "25.50");

    // Emits cellClicked as a click would; a click in column 7 toggles that row's tick, a click
    // elsewhere changes nothing.
    QMetaObject::invokeMethod(grid, "cellClicked", Q_ARG(int, 0), Q_ARG(int, 7));
    QMetaObject::invokeMethod(grid, "cellClicked", Q_ARG(int, 1), Q_ARG(int, 7));
    QMetaObject::invokeMethod(grid, "cellClicked", Q_ARG(int, 1), Q_ARG(int, 3));  // not the tick column
    EXPECT_EQ(grid->item(0, 7)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(1, 7)->checkState(), Qt::Unchecked);
    // Ticking does not move the total, which stays the amount authorised when the window opened.
    EXPECT_EQ(grid->item(2, 6)->text(), "25.50");  // the total as at opening

    // cmdClearAll stores the ticks and closes: RecNo 1 becomes true and 4 false, while the
    // unlisted RecNo 2 and 3 keep false and true.
    child<QPushButton>(&w, "cmdClearAll")->click();
    EXPECT_TRUE(p.prompt().shown().empty()) << p.prompt().last().toStdString();
    EXPECT_EQ(flags(db), (QList<bool>{true, false, true, false}));
    EXPECT_FALSE(w.isVisible());
}

// cmdDelete ticks every listed row; cmdExit closes without storing, so the flags stay false,
// false, true, true.
TEST(FormAuthorized, ExitDiscardsTheTicks) {
    TempProgram p;
    AddUPDate& db = p.db();
    fillBatch(db);
    FormAuthorized w(db, &p.prompt());
    w.show();
    child<QPushButton>(&w, "cmdDelete")->click();
    auto* grid = child<QTableWidget>(&w, "MSGrid1");
    EXPECT_EQ(grid->item(0, 7)->checkState(), Qt::Checked);
    child<QPushButton>(&w, "cmdExit")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(flags(db), (QList<bool>{false, false, true, true}));
}
