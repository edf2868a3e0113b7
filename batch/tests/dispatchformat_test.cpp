// The dispatch file's blocks, built and read back, and the checks of a whole file.
#include "batch/DispatchFormat.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/crypto/Cipher.h"

using namespace payments;
using namespace payments::dispatch;

namespace {

// Returns a string of n spaces, used to spell out the blank runs between fields in the expected
// blocks.
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// A payment to an account at the home bank: only the account, D/C letter, amount and bank
// particulars are set, so every interbank position is expected to be blank.
Payment homePayment() {
    Payment p;
    p.account = QStringLiteral("102900001234");
    p.dc = QStringLiteral("C");
    p.amount = 150000;
    p.bankTransPerticular = QStringLiteral("Staff Salaries");
    return p;
}

// An interbank payment that fills every field, so that each position of a block carries text. Its
// amount of 432150 cents plus the home payment's 150000 gives the 582150 total used below.
Payment interbankPayment() {
    Payment p;
    p.account = QStringLiteral("100200300400");
    p.dc = QStringLiteral("C");
    p.amount = 432150;
    p.interbank = true;
    p.slipTransCode = QStringLiteral("05");
    p.bankCode = QStringLiteral("7010");
    p.branchCode = QStringLiteral("014");
    p.transPerticular = QStringLiteral("Imogen O'Dare");
    p.originatingAccount = QStringLiteral("102900099999");
    p.destinationAccount = QStringLiteral("000077001122");
    p.bankTransPerticular = QStringLiteral("Staff Salaries");
    return p;
}

const QString kCode = QStringLiteral("3009291841");
const QString kOrigin = QStringLiteral("102900099999");

// A whole file: header, the payments and the closing blocks for their sum, enciphered with kCode.
QByteArray fileOf(const std::vector<Payment>& payments, Cents commission = 75000, const QString& code = kCode) {
    // The blocks are assembled in plain text first: the header, then one block per payment, while
    // their amounts are summed for the total-debit closing block.
    QStringList plain;
    plain << headerBlock(code, QStringLiteral("Demo Traders"));
    Cents total = 0;
    for (const Payment& p : payments) {
        plain << paymentBlock(p);
        total += p.amount;
    }
    // The three closing blocks always follow in this order: total debit, commission debit,
    // commission credit. The reader's layout check fails a file whose closings come in any other
    // order.
    plain << closingBlock(totalDebit(kOrigin, total)) << closingBlock(commissionDebit(kOrigin, commission))
          << closingBlock(commissionCredit(kOrigin, commission));
    const Cipher cipher(code);
    QByteArray bytes;
    // Each block is enciphered on its own and the results are concatenated. With two payments this
    // gives 6 blocks of 128 bytes, as the well-formed-file test asserts.
    for (const QString& b : plain) bytes += cipher.encipher(b).toLatin1();
    return bytes;
}

// Replaces one block of a file by another plain block, enciphered with kCode.
void replaceBlock(QByteArray& file, int index, const QString& plain) {
    // The block is enciphered alone, just as fileOf enciphers each block, so only the bytes at
    // index × kBlockLength change and the rest of the file still deciphers as before.
    file.replace(index * kBlockLength, kBlockLength, Cipher(kCode).encipher(plain).toLatin1());
}

}  // namespace

TEST(DispatchAmount, HasNoGroupingAndNoLeadingZero) {
    // Each case is checked both ways. Whole units carry no leading zero (5 cents gives ".05"), a
    // minus sign leads a negative amount, and 1234567890123456 cents gives 17 characters, which
    // fills the amount field exactly.
    const std::pair<Cents, const char*> cases[] = {
        {432150, "4321.50"},
        {50, ".50"},
        {5, ".05"},
        {0, ".00"},
        {150000, "1500.00"},
        {-250, "-2.50"},
        {1234567890123456LL, "12345678901234.56"},
    };
    for (const auto& [cents, text] : cases) {
        EXPECT_EQ(amountText(cents), QLatin1String(text)) << cents;
        // Three leading blanks are prefixed because amounts sit right-justified in their field, so
        // readAmount has to skip the padding.
        EXPECT_EQ(readAmount(QStringLiteral("   ") + QLatin1String(text)), cents) << text;
    }
    // readAmount refuses a single decimal digit, thousands grouping and an empty string alike.
    EXPECT_FALSE(readAmount(QStringLiteral("12.5")));
    EXPECT_FALSE(readAmount(QStringLiteral("1,500.00")));
    EXPECT_FALSE(readAmount(QString()));
}

// The plain blocks position by position.
TEST(DispatchBlocks, HomeAndInterbankPaymentsByteForByte) {
    // Layout of a payment block: account 12, blanks 4, D/C letter 1, amount 17 right-justified,
    // blanks 10, slip code 5, bank code 4, branch 3, other bank's particulars 20, originating
    // account 12, destination account 12, blanks 6, bank particulars 20, blanks 2.
    const QString home = QStringLiteral("102900001234") + blanks(4) + QStringLiteral("C") +
                         QStringLiteral("          1500.00") + blanks(10) + blanks(5) + blanks(4) + blanks(3) +
                         blanks(20) + blanks(12) + blanks(12) + blanks(6) + QStringLiteral("Staff Salaries      ") +
                         blanks(2);
    // This guards the expected string itself, so a miscounted run of blanks fails here rather than
    // as a confusing mismatch below.
    ASSERT_EQ(home.size(), 128);
    EXPECT_EQ(paymentBlock(homePayment()), home);

    // The two-character slip code "05" is right-justified into its five positions as "   05".
    const QString interbank = QStringLiteral("100200300400") + blanks(4) + QStringLiteral("C") +
                              QStringLiteral("          4321.50") + blanks(10) + QStringLiteral("   05") +
                              QStringLiteral("7010") + QStringLiteral("014") + QStringLiteral("Imogen O'Dare       ") +
                              QStringLiteral("102900099999") + QStringLiteral("000077001122") + blanks(6) +
                              QStringLiteral("Staff Salaries      ") + blanks(2);
    ASSERT_EQ(interbank.size(), 128);
    EXPECT_EQ(paymentBlock(interbankPayment()), interbank);

    // Header layout: the code in 10 positions, 4 blanks, then the customer name padded to 114.
    EXPECT_EQ(headerBlock(kCode, QStringLiteral("Demo Traders")),
              kCode + blanks(4) + QStringLiteral("Demo Traders").leftJustified(114, QLatin1Char(' ')));
    // A customer name longer than its 114 positions is cut at position 128.
    EXPECT_EQ(headerBlock(kCode, QString(120, QLatin1Char('N'))).size(), 128);

    // Closing layout: account 12, blanks 4, letter 1, amount 17, blanks 72, particulars 20, blanks
    // 2. Here 582150 cents reads as 5821.50.
    EXPECT_EQ(closingBlock(totalDebit(kOrigin, 582150)), kOrigin + blanks(4) + QStringLiteral("D") +
                                                             QStringLiteral("          5821.50") + blanks(72) +
                                                             QStringLiteral("MORV                ") + blanks(2));
    EXPECT_EQ(closingBlock(commissionDebit(kOrigin, 75000)), kOrigin + blanks(4) + QStringLiteral("D") +
                                                                 QStringLiteral("           750.00") + blanks(72) +
                                                                 QStringLiteral("MORV Commission     ") + blanks(2));
    // The commission credit goes to its own fixed account, not to the originating account passed
    // in.
    EXPECT_EQ(closingBlock(commissionCredit(kOrigin, 75000)),
              QStringLiteral("902908010086") + blanks(4) + QStringLiteral("C") + QStringLiteral("           750.00") +
                  blanks(72) + QStringLiteral("MORV Commission     ") + blanks(2));
}

// Fields that cannot fill their positions are refused, naming the field and the value.
TEST(DispatchBlocks, RefusesFieldsThatDoNotFit) {
    // change is a captureless lambda turned into a function pointer; says only has to appear
    // somewhere in the error message.
    struct Case {
        const char* name;
        void (*change)(Payment&);
        const char* says;
    };
    const Case cases[] = {
        {"particulars of 21", [](Payment& p) { p.bankTransPerticular = QString(21, QLatin1Char('x')); },
         "longer than 20"},
        {"other bank's particulars of 21", [](Payment& p) { p.transPerticular = QString(21, QLatin1Char('x')); },
         "longer than 20"},
        {"short account", [](Payment& p) { p.account = QStringLiteral("10290000123"); }, "must be 12"},
        {"long account", [](Payment& p) { p.account = QStringLiteral("1029000012345"); }, "must be 12"},
        {"empty D/C", [](Payment& p) { p.dc.clear(); }, "neither C nor D"},
        {"D/C X", [](Payment& p) { p.dc = QStringLiteral("X"); }, "neither C nor D"},
        {"lowercase c", [](Payment& p) { p.dc = QStringLiteral("c"); }, "neither C nor D"},
        {"negative amount", [](Payment& p) { p.amount = -5000; }, "-50.00 is negative"},
        {"three-character code", [](Payment& p) { p.slipTransCode = QStringLiteral("005"); }, "must be 2"},
        {"amount of 18", [](Payment& p) { p.amount = 12345678901234567LL; }, "longer than 17"},
        {"character a file cannot carry", [](Payment& p) { p.transPerticular = QStringLiteral("Jos\u00e9"); },
         "cannot carry"},
    };
    for (const Case& c : cases) {
        // Each case starts from the interbank payment, so that changes to interbank-only fields
        // such as the slip code or the other bank's particulars are really checked.
        Payment p = interbankPayment();
        c.change(p);
        try {
            paymentBlock(p);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const FormatError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << c.name << ": " << e.message().toStdString();
        }
    }
    // Home-bank payments ignore the interbank fields.
    Payment home = homePayment();
    // A 30-character value in an interbank field passes for a home payment, since those positions
    // are written blank.
    home.transPerticular = QString(30, QLatin1Char('x'));
    EXPECT_NO_THROW(paymentBlock(home));
}

TEST(DispatchBlocks, ParsersReadWhatTheBuildersWrite) {
    // Both kinds go through a build-and-parse round trip, so that blank interbank positions read
    // back as the home payment's empty fields.
    for (const Payment& p : {homePayment(), interbankPayment()}) {
        const Payment back = parsePayment(paymentBlock(p));
        EXPECT_EQ(back.account, p.account);
        EXPECT_EQ(back.dc, p.dc);
        EXPECT_EQ(back.amount, p.amount);
        EXPECT_EQ(back.interbank, p.interbank);
        EXPECT_EQ(back.slipTransCode, p.slipTransCode);
        EXPECT_EQ(back.bankCode, p.bankCode);
        EXPECT_EQ(back.branchCode, p.branchCode);
        EXPECT_EQ(back.transPerticular, p.transPerticular);
        EXPECT_EQ(back.originatingAccount, p.originatingAccount);
        EXPECT_EQ(back.destinationAccount, p.destinationAccount);
        EXPECT_EQ(back.bankTransPerticular, p.bankTransPerticular);
    }
}

TEST(ReadDispatch, AWellFormedFilePassesEveryCheck) {
    const QByteArray file = fileOf({homePayment(), interbankPayment()});
    // The six blocks are the header, two payments and three closing blocks.
    ASSERT_EQ(file.size(), 6 * 128);
    const ReadResult r = readDispatch(file, kCode);
    ASSERT_TRUE(r.ok()) << (r.failed() ? r.failed()->detail.toStdString() : std::string());
    QStringList names;
    for (const Check& c : r.checks) names << c.name;
    // The checks run and are reported in this fixed order. The tests below rely on it: for
    // example, layout is checked before total.
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("length,characters,code,layout,total,commission"));
    EXPECT_EQ(r.contents->header.customer, QStringLiteral("Demo Traders"));
    ASSERT_EQ(r.contents->payments.size(), 2u);
    EXPECT_EQ(r.contents->payments[1].destinationAccount, QStringLiteral("000077001122"));
    EXPECT_EQ(r.contents->totalDebit.amount, 582150);
    EXPECT_EQ(r.contents->commissionCredit.account, QStringLiteral("902908010086"));
    // The enciphered file is not the plain text.
    EXPECT_FALSE(file.contains("Staff Salaries"));

    // A file with no payments at all is still a file.
    EXPECT_TRUE(readDispatch(fileOf({}), kCode).ok());
}

// Each fault is caught by the check that names it.
TEST(ReadDispatch, NamesTheCheckThatFails) {
    const QByteArray good = fileOf({homePayment(), interbankPayment()});
    struct Case {
        const char* check;
        QByteArray file;
        // Cases that give only a check name and a file are read with kCode.
        QString code = kCode;
    };
    std::vector<Case> cases;
    cases.push_back({"length", good.left(good.size() - 1)});
    // 773 bytes is not a whole number of blocks.
    cases.push_back({"length", good + good.left(128 * 0 + 5)});
    // Three whole blocks still fail the length check. A file needs at least a header and three
    // closings, which is the four blocks of the empty file above.
    cases.push_back({"length", good.left(3 * 128)});
    {
        QByteArray f = good;
        // Byte 200 falls inside the second block; a newline there fails the characters check, not
        // the layout check.
        f[200] = '\n';
        cases.push_back({"characters", f});
    }
    // The file is untouched, so reading it under a different code is what has to fail the code
    // check.
    cases.push_back({"code", good, QStringLiteral("3009291842")});
    {
        QByteArray f = good;
        Payment p = homePayment();
        // One cent more than before, while the total-debit block still says 582150, so only the
        // total check can object.
        p.amount = 150001;
        replaceBlock(f, 1, paymentBlock(p));
        cases.push_back({"total", f});
    }
    {
        QByteArray f = good;
        // A commission credit of 75001 against a commission debit of 75000 passes layout and total
        // but not the commission check.
        replaceBlock(f, 5, closingBlock(commissionCredit(kOrigin, 75001)));
        cases.push_back({"commission", f});
    }
    {
        QByteArray f = good;
        QString block = paymentBlock(homePayment());
        block[20] = QLatin1Char('x');  // inside the amount
        replaceBlock(f, 1, block);
        cases.push_back({"layout", f});
    }
    {
        QByteArray f = good;
        // The total-debit position now holds a commission debit of the same amount, so the sum
        // still matches; only the order of the closing blocks is wrong.
        replaceBlock(f, 3, closingBlock(commissionDebit(kOrigin, 582150)));  // closing blocks out of order
        cases.push_back({"layout", f});
    }
    {
        QByteArray f = good;
        Closing c = commissionCredit(kOrigin, 75000);
        // Any other commission-credit account is a layout fault, which shows that this account is
        // fixed.
        c.account = QStringLiteral("903008010086");
        replaceBlock(f, 5, closingBlock(c));
        cases.push_back({"layout", f});
    }
    for (const Case& c : cases) {
        const ReadResult r = readDispatch(c.file, c.code);
        ASSERT_NE(r.failed(), nullptr) << c.check;
        EXPECT_EQ(r.failed()->name, QLatin1String(c.check)) << r.failed()->detail.toStdString();
        EXPECT_FALSE(r.ok());
    }
}

// A payment never lowers the total debit, and its D/C letter is C or D: a file that adds up but
// holds a negative payment or another letter fails its layout check.
TEST(ReadDispatch, FailsANegativePaymentOrAnotherLetter) {
    const Payment home = homePayment();
    const Payment interbank = interbankPayment();
    // The block is taken by value, so replace edits a copy. Positions 17 to 33 are the amount
    // field.
    auto withAmount = [](QString block, const QString& field) {
        return block.replace(17, kAmountLength, field.rightJustified(kAmountLength, QLatin1Char(' ')));
    };
    // Builds a file whose first payment is given as raw text and whose total is given directly.
    // This lets a case make the sum match, so that the layout check alone rejects it.
    auto file = [&](const QString& first, Cents total) {
        QStringList plain;
        plain << headerBlock(kCode, QStringLiteral("Demo Traders")) << first << paymentBlock(interbank)
              << closingBlock(totalDebit(kOrigin, total)) << closingBlock(commissionDebit(kOrigin, 75000))
              << closingBlock(commissionCredit(kOrigin, 75000));
        QByteArray bytes;
        for (const QString& b : plain) bytes += Cipher(kCode).encipher(b).toLatin1();
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray file;
        const char* says;
    } cases[] = {
        {"negative", file(withAmount(paymentBlock(home), QStringLiteral("-50.00")), interbank.amount - 5000),
         "-50.00 is negative"},
        {"letter X", file(QString(paymentBlock(home)).replace(16, 1, QLatin1Char('X')), home.amount + interbank.amount),
         "\"X\", neither C nor D"},
        {"lowercase c", file(QString(paymentBlock(home)).replace(16, 1, QLatin1Char('c')), home.amount + interbank.amount),
         "\"c\", neither C nor D"},
    };
    for (const auto& c : cases) {
        const ReadResult r = readDispatch(c.file, kCode);
        ASSERT_NE(r.failed(), nullptr) << c.name;
        EXPECT_EQ(r.failed()->name, QStringLiteral("layout")) << c.name;
        EXPECT_TRUE(r.failed()->detail.contains(QLatin1String(c.says))) << r.failed()->detail.toStdString();
    }
    // A debit payment is a payment like any other.
    EXPECT_TRUE(readDispatch(file(QString(paymentBlock(home)).replace(16, 1, QLatin1Char('D')),
                                  home.amount + interbank.amount),
                             kCode)
                    .ok());
}

// Enough payments of the largest amount a block holds add up past 64 bits: the total check fails
// naming that, instead of comparing a wrapped sum.
TEST(ReadDispatch, ASumBeyondAnyTotalFailsTheTotalCheck) {
    QString largest = paymentBlock(homePayment());
    // 99999999999999.99 is 17 characters, the largest amount the field can hold.
    largest.replace(17, kAmountLength, QStringLiteral("99999999999999.99").rightJustified(kAmountLength, QLatin1Char(' ')));
    const Cipher cipher(kCode);
    QByteArray bytes = cipher.encipher(headerBlock(kCode, QStringLiteral("Demo Traders"))).toLatin1();
    const QByteArray payment = cipher.encipher(largest).toLatin1();
    // 1000 payments of 9999999999999999 cents come to about 10^19, beyond the 2^63 − 1 that a
    // signed 64-bit total holds.
    for (int i = 0; i < 1000; ++i) bytes += payment;  // 1000 x 10^16 cents > 2^63
    // The closing blocks are otherwise well formed, so that the overflow itself is what the total
    // check reports.
    bytes += cipher.encipher(closingBlock(totalDebit(kOrigin, 150000))).toLatin1();
    bytes += cipher.encipher(closingBlock(commissionDebit(kOrigin, 75000))).toLatin1();
    bytes += cipher.encipher(closingBlock(commissionCredit(kOrigin, 75000))).toLatin1();

    // This overload of readDispatch takes the Cipher object rather than the code string.
    const ReadResult r = readDispatch(bytes, cipher);
    ASSERT_NE(r.failed(), nullptr);
    EXPECT_EQ(r.failed()->name, QStringLiteral("total"));
    EXPECT_TRUE(r.failed()->detail.contains(QLatin1String("more than any total can hold"))) << r.failed()->detail.toStdString();
}

// The dispatch-reader program: 0 when every check passes, 1 naming the failed check, 2 for a
// wrong call.
TEST(DispatchReaderProgram, ExitStatusNamesTheFailedCheck) {
    // The program is looked up in the directory named by the PAYMENTS_PROGRAM_DIR environment
    // variable.
    const QString program = qEnvironmentVariable("PAYMENTS_PROGRAM_DIR") + QStringLiteral("/dispatch-reader");
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    QByteArray file = fileOf({homePayment(), interbankPayment()});
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    {
        Payment p = homePayment();
        // One cent more than the total-debit block states, so bad.txt fails only its total check.
        p.amount += 1;
        replaceBlock(file, 1, paymentBlock(p));
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // Each run waits up to 60 seconds and returns the exit code. Standard output and error are
    // captured only when a place to store them is passed in.
    auto run = [&](const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
        if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    };
    QString out, err;
    EXPECT_EQ(run({good, kCode}, &out), 0);
    // A passing run prints the payments it read, including the other bank's particulars of the
    // interbank payment, as well as the final confirmation.
    EXPECT_TRUE(out.contains(QLatin1String("Imogen O'Dare"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("All checks passed."))) << out.toStdString();
    EXPECT_EQ(run({bad, kCode}, &out, &err), 1);
    // Failure messages go to standard error, starting with the program name, then the name of the
    // failed check.
    EXPECT_TRUE(err.startsWith(QLatin1String("dispatch-reader: check failed: total:"))) << err.toStdString();
    EXPECT_EQ(run({good, QStringLiteral("3009291842")}, &out, &err), 1);
    EXPECT_TRUE(err.contains(QLatin1String("check failed: code:"))) << err.toStdString();
    // A call without the code, or naming a file that does not exist, gives status 2 rather than a
    // check failure.
    EXPECT_EQ(run({good}), 2);
    EXPECT_EQ(run({dir.filePath(QStringLiteral("none.txt")), kCode}), 2);
}
