// The payee register: codes, account numbers, the home-bank branch rule, and what the add and
// modify windows do, against a real database.
#include <gtest/gtest.h>

#include "core/AddUPDate.h"
#include "core/Recordset.h"
#include "payees/PayeeEntry.h"
#include "payees/PayeeStore.h"
#include "payees/Templates.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {
// Counts every payee row, whatever its template.
long long payeeCount(AddUPDate& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer")).toLongLong();
}
}  // namespace

// "102900001234" gives 029 from characters two to four. "1045" gives 045. "" and "1" fall back to
// 029. "45" gives only "5". " 4711 " is trimmed first, giving 471.
TEST(PayeeCodes, HomeBranchComesFromCharactersTwoToFourOfTheAccountBox) {
    const struct {
        const char* account;
        const char* branch;
    } cases[] = {
        {"102900001234", "029"}, {"1045", "045"},   {"", "029"}, {"1", "029"}, {"45", "5"},
        {"104", "04"},           {" 4711 ", "471"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(homeBranchFromAccount(QString::fromLatin1(c.account)), QString::fromLatin1(c.branch)) << c.account;
}

// " 4711 " is trimmed to four digits and padded with eight leading zeros to twelve. An empty
// account becomes twelve zeros.
TEST(PayeeCodes, AccountNumbersAreTrimmedAndPaddedToTwelve) {
    EXPECT_EQ(padAccountNo(QStringLiteral(" 4711 ")), QStringLiteral("000000004711"));
    EXPECT_EQ(padAccountNo(QString()), QStringLiteral("000000000000"));
    EXPECT_EQ(padAccountNo(QStringLiteral("102900001234")), QStringLiteral("102900001234"));

    EXPECT_TRUE(isValidAccountNo(QStringLiteral(" 4711 ")));
    EXPECT_TRUE(isValidAccountNo(QStringLiteral("102900001234")));
    // Refused are empty and blank-only input, an inner blank, a letter, thirteen digits and a
    // sign.
    for (const char* bad : {"", "   ", "47 11", "12a4", "1029000012345", "-4711"})
        EXPECT_FALSE(isValidAccountNo(QString::fromLatin1(bad))) << bad;
}

TEST(PayeeCodes, OwnCodeIsThePayeeCodeWithoutItsTemplateCodeWhateverItsLength) {
    EXPECT_EQ(makePayeeCode(QStringLiteral("AB"), QStringLiteral("  001")), QStringLiteral("AB001"));
    EXPECT_EQ(makePayeeCode(QString(), QStringLiteral("7")), QStringLiteral("7"));
    EXPECT_EQ(ownCodeOf(QStringLiteral("A001"), QStringLiteral("A")), QStringLiteral("001"));
    EXPECT_EQ(ownCodeOf(QStringLiteral("AB001"), QStringLiteral("AB")), QStringLiteral("001"));
    EXPECT_EQ(ownCodeOf(QStringLiteral("CD"), QStringLiteral("CD")), QString());
    EXPECT_EQ(ownCodeOf(QStringLiteral("X01"), QStringLiteral("A")), QStringLiteral("X01"));
    // Comparison keeps case, so "a001" does not belong to template A and is returned whole.
    EXPECT_EQ(ownCodeOf(QStringLiteral("a001"), QStringLiteral("A")), QStringLiteral("a001"));
}

// A new TempProgram per test, so each test starts from the same seeded payees and an empty message
// list.
class PayeeEntryTest : public ::testing::Test {
protected:
    TempProgram p;
    AddUPDate& db = p.db();
    PayeeEntry entry{db, p.prompt()};
    PayeeStore store{db};

    // Fills a fresh form and then runs the bank step, so the branch is derived from the account as
    // it would be in the window.
    PayeeForm form(const char* templateCode, const char* own, const char* name, const char* account) {
        PayeeForm f = entry.freshForm(QString::fromLatin1(templateCode));
        f.ownCode = QString::fromLatin1(own);
        f.name = QString::fromUtf8(name);
        f.account = QString::fromLatin1(account);
        entry.pickBank(f);
        return f;
    }
};

TEST_F(PayeeEntryTest, FreshFormShowsTheHomeBankAndItsDefaultBranch) {
    const PayeeForm f = entry.freshForm(QStringLiteral("A"));
    // The home bank's default branch is 029, City Branch, and it is the only branch offered.
    EXPECT_EQ(f.bankName, kHomeBankName);
    EXPECT_EQ(f.bankCode, kHomeBankCode);
    EXPECT_EQ(f.branchCode, QStringLiteral("029"));
    EXPECT_EQ(f.branchNames, QStringList{QStringLiteral("City Branch")});
    EXPECT_EQ(f.branchName, QStringLiteral("City Branch"));
}

TEST_F(PayeeEntryTest, SavesANewHomeBankPayeeWithDerivedBranchAndPaddedAccount) {
    // The leading blank of " 010" is dropped, giving A010. Account 104500004711 gives branch 045,
    // Harbour Road.
    PayeeForm f = form("A", " 010", "Ruth O'Connell", "104500004711");
    EXPECT_EQ(f.branchCode, QStringLiteral("045"));
    EXPECT_EQ(f.branchName, QStringLiteral("Harbour Road"));
    ASSERT_EQ(entry.save(f), PayeeEntry::Result::Written);
    const auto saved = store.find(QStringLiteral("A010"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("Ruth O'Connell"));
    EXPECT_EQ(saved->bankCode, QStringLiteral("7913"));
    EXPECT_EQ(saved->bankName, QStringLiteral("Kelvara Bank"));
    EXPECT_EQ(saved->branchCode, QStringLiteral("045"));
    EXPECT_EQ(saved->branchName, QStringLiteral("Harbour Road"));
    EXPECT_EQ(saved->accountNo, QStringLiteral("104500004711"));
    EXPECT_EQ(saved->amount, 0);
    // A successful save shows no message.
    EXPECT_TRUE(p.prompt().shown().empty());
}

TEST_F(PayeeEntryTest, AnotherBankShowsAllBranchesByNameAndTakesTheFirst) {
    // For another bank the branch list is every branch by name, the first one is taken, and the
    // account is not used to find the branch.
    PayeeForm f = form("W", "010", "Leo Kask", " 4711 ");
    f.bankName = QStringLiteral("Harbour Savings Bank");
    entry.pickBank(f);
    EXPECT_EQ(f.bankCode, QStringLiteral("7056"));
    EXPECT_EQ(f.branchNames, (QStringList{QStringLiteral("Dockside"), QStringLiteral("Market Square")}));
    EXPECT_EQ(f.branchName, QStringLiteral("Dockside"));
    EXPECT_EQ(f.branchCode, QStringLiteral("003"));
    f.branchName = QStringLiteral("Market Square");
    // Choosing a branch by name sets its code: Market Square gives 020.
    entry.pickBranch(f);
    EXPECT_EQ(f.branchCode, QStringLiteral("020"));
    ASSERT_EQ(entry.save(f), PayeeEntry::Result::Written);
    const auto saved = store.find(QStringLiteral("W010"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->branchCode, QStringLiteral("020"));
    EXPECT_EQ(saved->branchName, QStringLiteral("Market Square"));
    // " 4711 " is stored trimmed and padded to twelve digits.
    EXPECT_EQ(saved->accountNo, QStringLiteral("000000004711"));
}

// Own code 003 exists under template A (A003); under W it is a different payee.
TEST_F(PayeeEntryTest, AnOwnCodeThatExistsUnderAnotherTemplateIsANewPayee) {
    PayeeForm f = form("W", "003", "Mara Quist", "102900000001");
    EXPECT_TRUE(entry.checkNewCode(f));
    EXPECT_EQ(entry.save(f), PayeeEntry::Result::Written);
    EXPECT_TRUE(store.exists(QStringLiteral("W003")));
    EXPECT_EQ(store.find(QStringLiteral("A003"))->name, QStringLiteral("Imogen O'Dare"));
}

TEST_F(PayeeEntryTest, SavingAnExistingCodeWritesNothing) {
    const long long before = payeeCount(db);
    // W001 exists. checkNewCode clears the own code and shows a critical message.
    PayeeForm f = form("W", "001", "Someone Else", "102900000001");
    EXPECT_FALSE(entry.checkNewCode(f));
    EXPECT_TRUE(f.ownCode.isEmpty());
    EXPECT_EQ(p.prompt().last(), kMsgCodeExists);
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Critical);

    // The code is put back to show that save refuses the existing code too and leaves the stored
    // payee unchanged.
    f.ownCode = QStringLiteral("001");
    EXPECT_EQ(entry.save(f), PayeeEntry::Result::Stay);
    EXPECT_EQ(payeeCount(db), before);
    EXPECT_EQ(store.find(QStringLiteral("W001"))->name, QStringLiteral("Piet Rasmund"));
}

// Each case is refused with Stay and its own message. A null message means the name is empty or
// blank, which expects kMsgNoPayeeName.
TEST_F(PayeeEntryTest, RefusesDetailsThatCannotBePaid) {
    const struct {
        const char* own;
        const char* name;
        const char* account;
        const char* message;
    } cases[] = {
        {"  ", "No Code", "102900000001", "Invalid Code.............."},
        {"020", "Bad Account", "10290a000001", "Invalid Account Number-     10290a000001"},
        {"021", "No Account", "", "Invalid Account Number-     "},
        // A two-character home-bank account gives branch 5, which the bank does not have.
        {"022", "Short Account", "45", "Invalid Bank Or Branch Code-     7913   5"},
        {"024", "", "102900000001", nullptr},
        {"025", "   ", "102900000001", nullptr},
    };
    const long long before = payeeCount(db);
    for (const auto& c : cases) {
        PayeeForm f = form("A", c.own, c.name, c.account);
        EXPECT_EQ(entry.save(f), PayeeEntry::Result::Stay) << c.own;
        EXPECT_EQ(p.prompt().last(), c.message ? QString::fromLatin1(c.message) : kMsgNoPayeeName) << c.own;
    }
    // A name with a character beyond printable ASCII is refused, and the message quotes that
    // character.
    PayeeForm f = form("A", "023", "Zo\xc3\xab Ar", "102900000001");
    EXPECT_EQ(entry.save(f), PayeeEntry::Result::Stay);
    EXPECT_TRUE(p.prompt().last().contains(QStringLiteral("\"\u00eb\""))) << p.prompt().last().toStdString();
    // None of the refused saves wrote a row.
    EXPECT_EQ(payeeCount(db), before);
}

// Loading A003 fills every box from the stored row, including the branch list of its bank.
TEST_F(PayeeEntryTest, ModifyLoadsUpdatesAndNeverRewritesTheCode) {
    PayeeForm f = entry.freshForm(QStringLiteral("A"));
    f.ownCode = QStringLiteral("003");
    ASSERT_TRUE(entry.load(f));
    EXPECT_EQ(f.loadedCode, QStringLiteral("A003"));
    EXPECT_EQ(f.name, QStringLiteral("Imogen O'Dare"));
    EXPECT_EQ(f.account, QStringLiteral("000077001122"));
    EXPECT_EQ(f.bankName, QStringLiteral("Northern Commercial Bank"));
    EXPECT_EQ(f.branchName, QStringLiteral("North Gate"));
    EXPECT_EQ(f.branchCode, QStringLiteral("014"));
    EXPECT_TRUE(f.branchNames.contains(QStringLiteral("Main Street")));
    // Enter in the account box runs the bank step again; the branch shown stays.
    f.account = QStringLiteral("77001123");
    entry.pickBank(f);
    // The bank step after loading keeps the loaded branch rather than taking the first one.
    EXPECT_EQ(f.branchName, QStringLiteral("North Gate"));
    EXPECT_EQ(f.branchCode, QStringLiteral("014"));

    // Changing the template after loading does not move the update to another payee.
    f.templateCode = QStringLiteral("W");
    f.name = QStringLiteral("Imogen O'Dare-Lyle");
    // The update goes to the loaded code A003, not to the template and own code now in the form.
    EXPECT_EQ(entry.update(f), PayeeEntry::Result::Written);
    EXPECT_EQ(store.find(QStringLiteral("A003"))->name, QStringLiteral("Imogen O'Dare-Lyle"));
    EXPECT_EQ(store.find(QStringLiteral("W003")), std::nullopt);

    // Update refuses a blank name and keeps the stored one.
    f.name = QStringLiteral("  ");
    EXPECT_EQ(entry.update(f), PayeeEntry::Result::Stay);
    EXPECT_EQ(p.prompt().last(), kMsgNoPayeeName);
    EXPECT_EQ(store.find(QStringLiteral("A003"))->name, QStringLiteral("Imogen O'Dare-Lyle"));
}

TEST_F(PayeeEntryTest, UpdateWithoutALoadedPayeeLoadsItAndWritesNothing) {
    PayeeForm f = entry.freshForm(QStringLiteral("A"));
    f.ownCode = QStringLiteral("001");
    // With no payee loaded, update only loads it: the first click shows the payee and writes
    // nothing.
    EXPECT_EQ(entry.update(f), PayeeEntry::Result::Stay);
    EXPECT_EQ(f.loadedCode, QStringLiteral("A001"));
    EXPECT_EQ(f.name, QStringLiteral("Nadia Ferrant"));
    EXPECT_EQ(store.find(QStringLiteral("A001"))->name, QStringLiteral("Nadia Ferrant"));
}

TEST_F(PayeeEntryTest, LoadingAnUnknownCodeClearsTheBoxes) {
    PayeeForm f = entry.freshForm(QStringLiteral("A"));
    f.ownCode = QStringLiteral("999");
    f.name = QStringLiteral("left over");
    f.account = QStringLiteral("1");
    // A code that is not found clears the boxes from the last load and any text left in them.
    EXPECT_FALSE(entry.load(f));
    EXPECT_EQ(p.prompt().last(), kMsgInvalidCode);
    EXPECT_TRUE(f.name.isEmpty());
    EXPECT_TRUE(f.account.isEmpty());
    EXPECT_TRUE(f.bankCode.isEmpty());
    EXPECT_TRUE(f.loadedCode.isEmpty());
}

TEST_F(PayeeEntryTest, DeleteAsksAndNoKeepsThePayee) {
    PayeeForm f = entry.freshForm(QStringLiteral("A"));
    f.ownCode = QStringLiteral("002");
    ASSERT_TRUE(entry.load(f));
    p.prompt().answer(Answer::No);
    // On No, the question has Yes and No buttons and no icon, and the payee stays.
    EXPECT_EQ(entry.remove(f), PayeeEntry::Result::NothingWritten);
    EXPECT_EQ(p.prompt().last(), kMsgAreYouSure);
    EXPECT_EQ(p.prompt().shown().back().buttons, Buttons::YesNo);
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::None);
    EXPECT_TRUE(store.exists(QStringLiteral("A002")));

    p.prompt().answer(Answer::Yes);
    // On Yes, only A002 is deleted.
    EXPECT_EQ(entry.remove(f), PayeeEntry::Result::Written);
    EXPECT_FALSE(store.exists(QStringLiteral("A002")));
    EXPECT_TRUE(store.exists(QStringLiteral("A001")));
}

TEST_F(PayeeEntryTest, DeleteOfACodeThatIsNotThereAsksNothing) {
    PayeeForm f = entry.freshForm(QStringLiteral("A"));
    f.ownCode = QStringLiteral("999");
    // For an unknown code no question is asked; the invalid-code message is shown and Stay is
    // returned.
    EXPECT_EQ(entry.remove(f), PayeeEntry::Result::Stay);
    EXPECT_EQ(p.prompt().last(), kMsgInvalidCode);
}
