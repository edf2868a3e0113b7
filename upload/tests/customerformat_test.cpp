// The customer's settings: start/end conversions, checks before anything is written, enciphered
// originating accounts, and the window on the offscreen platform.
#include "upload/CustomerFormat.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/AddUPDate.h"
#include "core/Recordset.h"
#include "core/crypto/Cipher.h"
#include "tests/TempProgram.h"
#include "upload/CustomerFormatWindow.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {
// The column name is spliced into the query as text, so only the fixed names used by these tests
// are passed.
QVariant parameter(AddUPDate& db, const char* column) {
    return db.scalar(QStringLiteral("SELECT %1 FROM tbl_CustomerParameter").arg(QLatin1String(column)));
}

// Returns the stored, enciphered account numbers in query order, for comparing the table before
// and after a save.
QStringList storedAccounts(AddUPDate& db) {
    QStringList out;
    for (auto rs = db.query(QStringLiteral("SELECT AccountNumber FROM tbl_OriginatigAcc")); !rs->isEOF();
         rs->MoveNext())
        out << rs->text(QStringLiteral("AccountNumber"));
    return out;
}

// An unknown caption records a non-fatal failure and returns 0, so the test goes on using the
// first slip field.
size_t slipIndex(const char* caption) {
    for (size_t i = 0; i < kSlipFields.size(); ++i)
        if (QLatin1String(kSlipFields[i].caption) == QLatin1String(caption)) return i;
    ADD_FAILURE() << "no slip field " << caption;
    return 0;
}
}  // namespace

// slipEndText gives start plus length minus one, e.g. 10 and 5 give 14; a start of 0 means not in
// the file and shows 0 whatever the length. slipLength goes back: 10 to 14 is 5, 0 to 0 is 0; an
// end before the start or an end past 999 gives no length.
TEST(CustomerFormatRules, SlipFieldsAreShownAsStartAndEndAndStoredAsStartAndLength) {
    EXPECT_EQ(slipEndText(10, 5), QStringLiteral("14"));
    EXPECT_EQ(slipEndText(1, 12), QStringLiteral("12"));
    EXPECT_EQ(slipEndText(13, 1), QStringLiteral("13"));
    EXPECT_EQ(slipEndText(0, 0), QStringLiteral("0"));
    EXPECT_EQ(slipEndText(0, 7), QStringLiteral("0"));

    EXPECT_EQ(slipLength(10, 14), 5);
    EXPECT_EQ(slipLength(13, 13), 1);
    EXPECT_EQ(slipLength(0, 0), 0);
    EXPECT_EQ(slipLength(14, 10), std::nullopt);  // an end before the start has no length
    EXPECT_EQ(slipLength(1, 1000), std::nullopt);
}

// An empty letter counts as Manual and an unknown one has no caption; the loop checks that every
// caption in kUserTypes survives the trip to a letter and back.
TEST(CustomerFormatRules, UserTypeLettersAndCaptions) {
    EXPECT_EQ(userTypeCaption(QStringLiteral("A")), QStringLiteral("Manual"));
    EXPECT_EQ(userTypeCaption(QString()), QStringLiteral("Manual"));
    EXPECT_EQ(userTypeCaption(QStringLiteral("B")), QStringLiteral("Slip Formated"));
    EXPECT_EQ(userTypeCaption(QStringLiteral("C")), QStringLiteral("All"));
    EXPECT_EQ(userTypeCaption(QStringLiteral("X")), QString());
    for (const QString& caption : kUserTypes) EXPECT_EQ(userTypeCaption(userTypeLetter(caption)), caption);
    EXPECT_EQ(userTypeLetter(QString()), QString());
}

// Each test gets a fresh TempProgram with its own database and recording prompt; members
// initialise in declaration order, so db and format see p already built.
class CustomerFormatTest : public ::testing::Test {
protected:
    TempProgram p;
    AddUPDate& db = p.db();
    CustomerFormat format{db, p.prompt()};
};

// Expected values are those of the seeded parameter row; the one account comes back deciphered,
// and loading shows no message.
TEST_F(CustomerFormatTest, LoadsTheParameterRowAndDeciphersTheAccounts) {
    const CustomerFormatValues v = format.load();
    EXPECT_EQ(v.codeStart, QStringLiteral("1"));
    EXPECT_EQ(v.codeLength, QStringLiteral("8"));
    EXPECT_EQ(v.amountStart, QStringLiteral("9"));
    EXPECT_EQ(v.amountLength, QStringLiteral("12"));
    EXPECT_EQ(v.slip[slipIndex("Account Number")].start, QStringLiteral("1"));
    EXPECT_EQ(v.slip[slipIndex("Account Number")].end, QStringLiteral("12"));
    EXPECT_EQ(v.slip[slipIndex("Amount")].start, QStringLiteral("14"));
    EXPECT_EQ(v.slip[slipIndex("Amount")].end, QStringLiteral("26"));
    EXPECT_EQ(v.slip[slipIndex("Value Date")].end, QStringLiteral("81"));
    EXPECT_EQ(v.originatCustomer, QStringLiteral("Demo Traders"));
    EXPECT_EQ(v.glAccount, QStringLiteral("100200300400"));
    EXPECT_EQ(v.commission, QStringLiteral("7.50991599"));
    EXPECT_EQ(v.slipTransCode, QStringLiteral("05"));
    EXPECT_EQ(v.userType, QStringLiteral("All"));
    EXPECT_EQ(v.accounts, QStringList{QStringLiteral("102900099999")});
    EXPECT_TRUE(p.prompt().shown().empty());
}

// Changes slip positions, code start, a name holding both quote kinds, commission and type, and
// adds an account through checkNewAccount, which trims " 4711 " and pads it to 12 digits. Amount
// 10 to 14 is stored as length 5, the 0/0 Bank Code stays 0/0, and the caption Slip Formated is
// stored as B.
TEST_F(CustomerFormatTest, SavesEverythingAndKeepsAccountsEnciphered) {
    CustomerFormatValues v = format.load();
    v.slip[slipIndex("Amount")] = {QStringLiteral("10"), QStringLiteral("14")};
    v.slip[slipIndex("Bank Code")] = {QStringLiteral("0"), QStringLiteral("0")};  // not in the file
    v.codeStart = QStringLiteral("3");
    v.originatCustomer = QStringLiteral("O'Hara \"Best\" Ltd");
    v.commission = QStringLiteral("12.5");
    v.userType = QStringLiteral("Slip Formated");
    const auto added = format.checkNewAccount(QStringLiteral(" 4711 "), v.accounts);
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, QStringLiteral("000000004711"));
    v.accounts << *added;
    ASSERT_TRUE(format.save(v)) << p.prompt().last().toStdString();

    EXPECT_EQ(parameter(db, "AmountSt").toInt(), 10);
    EXPECT_EQ(parameter(db, "AmountLen").toInt(), 5);
    EXPECT_EQ(parameter(db, "BankCodeSt").toInt(), 0);
    EXPECT_EQ(parameter(db, "BankCodeLen").toInt(), 0);
    EXPECT_EQ(parameter(db, "CodeStart").toInt(), 3);
    EXPECT_EQ(parameter(db, "OriginatCustomer").toString(), QStringLiteral("O'Hara \"Best\" Ltd"));
    EXPECT_DOUBLE_EQ(parameter(db, "Commision").toDouble(), 12.5);
    EXPECT_EQ(parameter(db, "Type").toString(), QStringLiteral("B"));

    // The table never holds a plain account number; deciphered, it holds exactly the list.
    const QStringList stored = storedAccounts(db);
    // Each stored entry is 12 characters long and holds neither plain number; deciphered with
    // kAccountKey the entries give the list in its order.
    ASSERT_EQ(stored.size(), 2);
    Cipher cipher(kAccountKey);
    QStringList deciphered;
    for (const QString& s : stored) {
        EXPECT_FALSE(s.contains(QStringLiteral("4711"))) << s.toStdString();
        EXPECT_FALSE(s.contains(QStringLiteral("102900099999"))) << s.toStdString();
        EXPECT_EQ(s.size(), 12);
        deciphered << cipher.decipher(s);
    }
    EXPECT_EQ(deciphered, (QStringList{QStringLiteral("102900099999"), QStringLiteral("000000004711")}));

    // Reloading turns start and length back into the end shown and returns the same account list
    // and type.
    const CustomerFormatValues again = format.load();
    EXPECT_EQ(again.slip[slipIndex("Amount")].end, QStringLiteral("14"));
    EXPECT_EQ(again.slip[slipIndex("Bank Code")].end, QStringLiteral("0"));
    EXPECT_EQ(again.accounts, v.accounts);
    EXPECT_EQ(again.userType, QStringLiteral("Slip Formated"));
}

// A G.L. account of 0 no longer hides the row from later saves.
TEST_F(CustomerFormatTest, AGlAccountOfZeroStillLetsLaterSavesThrough) {
    // Two saves in a row; the second one must still reach the row, shown by OriginateBranch, while
    // the G.L. account stays 0.
    CustomerFormatValues v = format.load();
    v.glAccount = QStringLiteral("0");
    ASSERT_TRUE(format.save(v));
    v.originateBranch = QStringLiteral("Harbour");
    ASSERT_TRUE(format.save(v));
    EXPECT_EQ(parameter(db, "OriginateBranch").toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(parameter(db, "GLAccount").toString(), QStringLiteral("0"));
}

// An empty list is a valid save and deletes every stored account.
TEST_F(CustomerFormatTest, SavingAnEmptyListEmptiesTheAccounts) {
    CustomerFormatValues v = format.load();
    v.accounts.clear();
    ASSERT_TRUE(format.save(v));
    EXPECT_TRUE(storedAccounts(db).isEmpty());
}

// Each case breaks one value on top of two real changes; a refused save must show exactly its own
// message and leave CodeLength at 8 and the accounts unchanged, so every check comes before any
// write. The messages show the ranges: required starts 1 to 999, optional starts 0 to 999, ends
// from the start to 999.
TEST_F(CustomerFormatTest, ABadBoxIsNamedAndNothingIsSaved) {
    const QStringList before = storedAccounts(db);
    const struct {
        void (*change)(CustomerFormatValues&);
        const char* message;
    } cases[] = {
        {[](CustomerFormatValues& v) { v.codeStart.clear(); }, "Code Start must be a whole number from 1 to 999."},
        {[](CustomerFormatValues& v) { v.amountLength = QStringLiteral("0"); },
         "Amount Length must be a whole number from 1 to 999."},
        {[](CustomerFormatValues& v) {
             // An end before the start is refused, and the message names the start.
             v.slip[slipIndex("Amount")] = {QStringLiteral("14"), QStringLiteral("10")};
         },
         "Amount: the end must be a whole number from the start (14) to 999."},
        {[](CustomerFormatValues& v) { v.slip[slipIndex("Branch Code")].end.clear(); },
         "Branch Code: the end must be a whole number from the start (31) to 999."},
        {[](CustomerFormatValues& v) {
             // Account Number may not start at 0, unlike D/C Indicator, whose message allows 0 for
             // a field not in the file.
             v.slip[slipIndex("Account Number")] = {QStringLiteral("0"), QStringLiteral("0")};
         },
         "Account Number: the start must be a whole number from 1 to 999."},
        {[](CustomerFormatValues& v) { v.slip[slipIndex("D/C Indicator")].start = QStringLiteral("x"); },
         "D/C Indicator: the start must be a whole number from 0 to 999 (0: not in the file)."},
        {[](CustomerFormatValues& v) { v.commission = QStringLiteral("7,5"); }, "Commission must be a number."},
        {[](CustomerFormatValues& v) { v.glAccount = QStringLiteral("1002-300"); },
         "G.L. Account No. must be a number of 1 to 12 digits."},
        {[](CustomerFormatValues& v) { v.originatCustomer = QStringLiteral(" "); },
         "Originate Customer must not be empty: it names the dispatch file."},
        {[](CustomerFormatValues& v) { v.transPerticula = QString::fromUtf8("Gehalt M\xc3\xa4rz"); },
         "Transaction Particulars holds the character \"\xc3\xa4\", which the bank file cannot carry."},
        {[](CustomerFormatValues& v) { v.slipTransCode.clear(); },
         "SLIPS Transaction Code must be a number of 1 to 5 digits."},
        {[](CustomerFormatValues& v) { v.accounts << QStringLiteral("102900099999"); },
         "The originating account 102900099999 is listed twice."},
    };
    // Every case reloads fresh values and clears the prompt, so last() and the count of shown
    // messages belong to this save alone.
    for (const auto& c : cases) {
        CustomerFormatValues v = format.load();
        v.accounts << QStringLiteral("000000004711");  // would replace the accounts if anything were written
        v.codeLength = QStringLiteral("9");            // would change the row
        c.change(v);
        p.prompt().clear();
        EXPECT_FALSE(format.save(v)) << c.message;
        EXPECT_EQ(p.prompt().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(p.prompt().shown().size(), 1u);
        EXPECT_EQ(parameter(db, "CodeLength").toInt(), 8) << c.message;
        EXPECT_EQ(storedAccounts(db), before) << c.message;
    }
}

// Refused entries return nothing and name their reason in the prompt: empty or blank, a non-digit,
// more than 12 digits, or a number already listed after trimming.
TEST_F(CustomerFormatTest, NewAccountsAreCheckedBeforeTheyAreListed) {
    const QStringList listed{QStringLiteral("102900099999")};
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"", "Type the account number first."},
        {"   ", "Type the account number first."},
        {"12a4", "An account number holds digits only: 12a4"},
        {"1029000999991", "An account number has at most 12 digits: 1029000999991"},
        {" 102900099999", "The account 102900099999 is listed already."},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(format.checkNewAccount(QString::fromLatin1(c.typed), listed), std::nullopt) << c.typed;
        EXPECT_EQ(p.prompt().last(), QString::fromLatin1(c.message));
    }
    // 4711 pads to 000000004711, so it is refused as a duplicate of that entry; accepted, the
    // padded form is returned.
    EXPECT_EQ(format.checkNewAccount(QStringLiteral("4711"), {QStringLiteral("000000004711")}), std::nullopt);
    EXPECT_EQ(format.checkNewAccount(QStringLiteral("4711"), listed), QStringLiteral("000000004711"));
}

TEST(CustomerFormatEmpty, AMissingParameterRowIsReportedAndNothingIsWritten) {
    // Without a parameter row, load() still gives the Manual type.
    TempProgram p(false);
    AddUPDate& db = p.db();
    CustomerFormat format(db, p.prompt());
    CustomerFormatValues v = format.load();
    EXPECT_EQ(v.userType, QStringLiteral("Manual"));
    // Every value is set valid, so the missing row is the only refusal left, and no account may be
    // written.
    v.codeStart = v.codeLength = v.amountStart = v.amountLength = QStringLiteral("1");
    for (auto& s : v.slip) s = {QStringLiteral("1"), QStringLiteral("1")};
    v.originatCustomer = QStringLiteral("Someone");
    v.glAccount = QStringLiteral("1");
    v.commission = QStringLiteral("1");
    v.slipTransCode = QStringLiteral("1");
    v.accounts << QStringLiteral("000000004711");
    EXPECT_FALSE(format.save(v));
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("The customer parameter row is missing")));
    EXPECT_TRUE(storedAccounts(db).isEmpty());
}

// Drives the window offscreen through object names: the Amount boxes show start 14 and end 26, end
// boxes take at most three characters, and combo and list show the loaded values.
TEST_F(CustomerFormatTest, WindowShowsAddsAndSaves) {
    FormCustomerFormat w(db, &p.prompt());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Customer Format"));
    auto box = [&w](const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    ASSERT_TRUE(box("txtAmoEnd"));
    EXPECT_EQ(box("txtAmoSt")->text(), QStringLiteral("14"));
    EXPECT_EQ(box("txtAmoEnd")->text(), QStringLiteral("26"));
    EXPECT_EQ(box("txtAmoEnd")->maxLength(), 3);
    EXPECT_EQ(box("txtCommission")->text(), QStringLiteral("7.50991599"));
    auto* type = w.findChild<QComboBox*>(QStringLiteral("cmdUserType"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->currentText(), QStringLiteral("All"));
    auto* list = w.findChild<QListWidget*>(QStringLiteral("lstOrgAccount"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("102900099999"));

    box("txtOrgiAccount")->setText(QStringLiteral("4711"));
    // Add pads the typed 4711 and appends it after the existing entry.
    w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("000000004711"));

    // A bad end box: its message, and nothing saved.
    box("txtAmoEnd")->setText(QString());
    // Saving with the empty end is refused with the Amount message, and the table still holds one
    // account.
    w.findChild<QPushButton*>(QStringLiteral("cmdSaveAll"))->click();
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Amount: the end must be a whole number from the start (14) to 999."));
    EXPECT_EQ(storedAccounts(db).size(), 1);

    // End 25 from start 14 is stored as length 12 (25 − 14 + 1); combo index 0 is Manual, stored
    // as A; boxes and list keep their values after the save.
    box("txtAmoEnd")->setText(QStringLiteral("25"));
    type->setCurrentIndex(0);
    w.findChild<QPushButton*>(QStringLiteral("cmdSaveAll"))->click();
    EXPECT_EQ(parameter(db, "AmountLen").toInt(), 12);
    EXPECT_EQ(parameter(db, "Type").toString(), QStringLiteral("A"));
    EXPECT_EQ(storedAccounts(db).size(), 2);
    EXPECT_EQ(box("txtAmoEnd")->text(), QStringLiteral("25"));
    EXPECT_EQ(list->count(), 2);

    // Double-clicking a selected entry takes it off the list.
    list->setCurrentRow(0);
    // The double-click signal is emitted directly, and the entry it names leaves the list.
    emit list->itemDoubleClicked(list->item(0));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("000000004711"));
}
