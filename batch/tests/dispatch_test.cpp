// Making the dispatch file from the batch: the rules (selection, commission, file stem and code,
// internal account) and whole runs against a temporary program folder with a fixed clock.
#include "batch/Dispatch.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "batch/BatchTable.h"
#include "batch/DispatchFormat.h"
#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/Progress.h"
#include "core/crypto/Cipher.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

// PrintTo sits in QString's namespace so gtest finds it and prints a failing QString as quoted
// text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// 14 March 2026, 09:30:15 gives the file code 30 09 29 18 41.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30, 15));
// kCode is fileCode(kNow), and it is also the key that deciphers the file's blocks in plainBlocks.
const QString kCode = QStringLiteral("3009291841");
const QString kOrigin = QStringLiteral("102900099999");  // the seed customer's originating account

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// A home template row in cents, authorised unless the caller says otherwise.
BatchRow homeRow(Cents amount, bool authorised = true) {
    BatchRow r;
    r.Type = kBatchTemplate;
    r.AccountNumber2 = QStringLiteral("102900001234");
    r.amount = amount;
    r.BankCode = kHomeBankCode;
    r.BranchCode = QStringLiteral("029");
    r.TransPerticular = QStringLiteral("Nadia Ferrant");
    r.BankTransPerticular = QStringLiteral("Staff Salaries");
    r.SlipTransCode = QStringLiteral("05");
    r.Authorised = authorised;
    return r;
}

// The interbank variant, with its own payee name so that its particulars differ from the home
// rows.
BatchRow interbankRow(Cents amount) {
    BatchRow r = homeRow(amount);
    r.AccountNumber2 = QStringLiteral("100200300400");
    r.DestinationAccount2 = QStringLiteral("000077001122");
    r.BankCode = QStringLiteral("7010");
    r.BranchCode = QStringLiteral("014");
    r.TransPerticular = QStringLiteral("Imogen O'Dare");
    return r;
}

// Writes all rows in one committed transaction, so their RecNo follow the order of the vector.
void addRows(AddUPDate& db, const std::vector<BatchRow>& rows) {
    Transaction tx(db);
    BatchWriter w(db);
    for (const BatchRow& r : rows) w.add(r);
    tx.commit();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, which then differs from any earlier file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Cuts the file into 128-byte blocks and deciphers each with the file code; a trailing part
// shorter than 128 bytes is dropped.
QStringList plainBlocks(const QByteArray& file, const QString& code) {
    const Cipher cipher(code);
    QStringList out;
    for (qsizetype i = 0; i + 128 <= file.size(); i += 128)
        out << cipher.decipher(QString::fromLatin1(file.mid(i, 128)));
    return out;
}

// A program folder, a fixed clock, a copy folder and a dispatch whose summary printing is recorded.
struct Fixture {
    // Members are built in declaration order, so dispatch gets the program's database, its prompt
    // and progress only after they exist.
    TempProgram p;
    QTemporaryDir home;
    FixedClock fixed{kNow};
    NullProgress progress;
    Dispatch dispatch{p.db(), p.prompt(), progress};
    std::vector<QStringList> printed;

    Fixture() {
        // Every fileCode taken during the test comes from the fixed clock; the destructor puts
        // nullptr back so later tests do not keep it.
        setClock(&fixed);
        // No summary is printed: each call records the template name followed by its parameters
        // and returns a file name.
        dispatch.setPrinter([this](const QString& templateName, const QStringList& params) {
            printed.push_back(QStringList{templateName} + params);
            return QStringLiteral("summary.pdf");
        });
    }
    ~Fixture() { setClock(nullptr); }

    // a, b and c set the slip, manual and special boxes in the order Selection takes them; the
    // originating account and the copy folder are the same for every run.
    DispatchOptions options(bool a, bool b, bool c) const {
        DispatchOptions o;
        o.slipFormat = a;
        o.manual = b;
        o.special = c;
        o.originatingAccount = kOrigin;
        o.copyFolder = home.path();
        return o;
    }
    void setParameter(const QString& column, const QVariant& value) {
        // Sets the column on every parameter row; the column name is spliced into the SQL and the
        // value is bound.
        p.db().exec(QStringLiteral("UPDATE tbl_CustomerParameter SET %1=?").arg(column), {value});
    }
    // The dispatch file lies in the program's Down folder under the stem of the customer name; the
    // copy has the same name in the copy folder.
    QString dispatchFile() const { return p.path(QStringLiteral("Down/Demo.txt")); }
    QString copyFile() const { return home.path() + QStringLiteral("/Demo.txt"); }
};

}  // namespace

// Each case lists the three letters expected for one combination of ticks; only all three ticked
// gives ABC, and none ticked gives XYZ.
TEST(DispatchRules, SelectionLettersForEveryCombinationOfTicks) {
    struct Case {
        bool a, b, c;
        const char* letters;
    };
    const Case cases[] = {
        {true, false, false, "AAA"}, {false, true, false, "BBB"},  {false, false, true, "CCC"},
        {true, true, false, "ABA"},  {false, true, true, "CBB"},   {true, false, true, "ACC"},
        {true, true, true, "ABC"},   {false, false, false, "XYZ"},
    };
    for (const Case& c : cases) {
        const auto l = Selection(c.a, c.b, c.c);
        EXPECT_EQ(l[0] + l[1] + l[2], QLatin1String(c.letters));
    }
}

// Each stored Commision is expected to give readable rates or not; an unreadable one such as
// 7.59912 expects empty rates.
TEST(DispatchRules, CommissionRatesAndCommission) {
    struct Case {
        double commision;
        bool readable;
        Decimal home, interbank;
    };
    const Case cases[] = {
        {7.5, true, {75, 1}, {10, 0}},         {7.5991299, true, {75, 1}, {12, 0}},
        {7.59912, false, {}, {}},              {7.50991599, true, {75, 1}, {15, 0}},
        {750, true, {750, 0}, {10, 0}},        {0, true, {0, 0}, {10, 0}},
        {1.005, true, {1005, 3}, {10, 0}},     {1.0059912599, true, {1005, 3}, {125, 0}},
    };
    for (const Case& c : cases) {
        const CommissionRates r = commissionRates(c.commision);
        EXPECT_EQ(r.readable, c.readable) << c.commision;
        EXPECT_EQ(r.home, c.home) << c.commision;
        EXPECT_EQ(r.interbank, c.interbank) << c.commision;
    }
    // commisionText writes the stored value back in full and drops a zero fraction: 750 stays 750.
    EXPECT_EQ(commisionText(7.5991299), QStringLiteral("7.5991299"));
    EXPECT_EQ(commisionText(750), QStringLiteral("750"));

    const CommissionRates rates = commissionRates(7.5991299);
    // Below 100 payments the commission is the flat 75000 cents whatever the interbank count, even
    // with no payment at all.
    EXPECT_EQ(commissionFor(99, 40, rates), 75000);
    // At 100 payments the 60 home ones are charged 750 cents each and the 40 interbank ones 1200,
    // so interbank payments count toward the 100.
    EXPECT_EQ(commissionFor(100, 40, rates), 60 * 750 + 40 * 1200);
    EXPECT_EQ(commissionFor(0, 0, rates), 75000);
    // Below 100 payments the flat commission needs no rates; from 100 on unreadable rates give none.
    EXPECT_EQ(commissionFor(99, 0, commissionRates(7.59912)), 75000);
    EXPECT_EQ(commissionFor(100, 0, commissionRates(7.59912)), std::nullopt);
    // Counts far beyond 16 bits.
    EXPECT_EQ(commissionFor(40000, 0, commissionRates(7.5)), 40000LL * 750);

    // Exact decimal products, rounded half away from zero: never a cent low at three decimals.
    const struct {
        long long payments, interbank;
        double commision;
        Cents commission;
    } exact[] = {
        {999, 0, 1.005, 100400},            // 1003.995
        {101, 0, 1.015, 10252},             // 102.515
        {100, 0, 1.005, 10050},             // the first count charged by the rates
        {99, 0, 1.005, 75000},              // the last flat one
        {1001, 1, 1.0059912599, 100500 + 12500},  // 1000 x 1.005 + 1 x 125
        {333, 0, 0.015, 500},               // 4.995
    };
    // Every case recomputes the rates from the stored value, so reading the rates and rounding the
    // product are checked together.
    for (const auto& c : exact)
        EXPECT_EQ(commissionFor(c.payments, c.interbank, commissionRates(c.commision)), c.commission)
            << c.payments << " x " << c.commision;
}

TEST(DispatchRules, FileStemAndFileCode) {
    // The stem is the first word of the name, with leading spaces skipped; an empty name gives an
    // empty stem.
    EXPECT_EQ(fileStem(QStringLiteral("Demo Traders Ltd")), QStringLiteral("Demo"));
    EXPECT_EQ(fileStem(QStringLiteral("Demo")), QStringLiteral("Demo"));
    EXPECT_EQ(fileStem(QStringLiteral(" Demo Traders")), QStringLiteral("Demo"));
    EXPECT_EQ(fileStem(QString()), QString());

    // The expected codes fit minute, hour, then day, month and two-digit year each raised by the
    // second: 30, 09, 14+15=29, 3+15=18, 26+15=41; in the 2045 case 45+59=104 keeps its last two
    // digits, 04.
    EXPECT_EQ(fileCode(kNow), kCode);
    // Second 0: the date parts as they are.
    EXPECT_EQ(fileCode(QDateTime(QDate(2026, 1, 2), QTime(23, 5, 0))), QStringLiteral("0523020126"));
    // Year - 2000 + second reaching 100 keeps the code at ten digits.
    EXPECT_EQ(fileCode(QDateTime(QDate(2045, 12, 31), QTime(0, 0, 59))), QStringLiteral("0000907104"));
}

TEST(DispatchRules, InternalAccountOnlyWhileGLAccountIsZero) {
    // With GLAccount "0", empty or "000" this account becomes 902904070145; a nonzero GLAccount,
    // or the account ending in 146, is left as given.
    const QString account = QStringLiteral("000104070145");
    EXPECT_EQ(internalAccount(account, QStringLiteral("0"), kOrigin), QStringLiteral("902904070145"));
    EXPECT_EQ(internalAccount(account, QString(), kOrigin), QStringLiteral("902904070145"));
    EXPECT_EQ(internalAccount(account, QStringLiteral("000"), kOrigin), QStringLiteral("902904070145"));
    EXPECT_EQ(internalAccount(account, QStringLiteral("100200300400"), kOrigin), account);
    EXPECT_EQ(internalAccount(QStringLiteral("000104070146"), QStringLiteral("0"), kOrigin),
              QStringLiteral("000104070146"));
}

// Home and interbank payments, a row that is not authorised and one of amount 0: both files, the
// blocks byte for byte, the checks of the reader, and the summary's seven parameters.
TEST(DispatchRun, WritesTheAuthorisedNonZeroRowsInRecordOrder) {
    // Rows 1 and 3 are written; row 2 is unauthorised and row 4 is 0. Total 150000 + 432150 =
    // 582150 cents, and two payments pay the flat 75000.
    Fixture f;
    addRows(f.p.db(), {homeRow(150000), homeRow(1000, false), interbankRow(432150), homeRow(0)});

    // Only the third box is ticked, and it selects the template rows these all are.
    const DispatchOutcome out = f.dispatch.Salary(f.options(false, false, true));
    ASSERT_TRUE(out.written) << f.p.prompt().last().toStdString();
    EXPECT_TRUE(f.p.prompt().shown().empty()) << f.p.prompt().last().toStdString();
    EXPECT_EQ(out.fileCode, kCode);
    EXPECT_EQ(out.payments, 2);
    EXPECT_EQ(out.interbank, 1);
    EXPECT_EQ(out.total, 582150);
    EXPECT_EQ(out.commission, 75000);
    EXPECT_EQ(out.dispatchFile, f.dispatchFile());
    EXPECT_EQ(out.copyFile, f.copyFile());

    const QByteArray file = readAll(f.dispatchFile());
    // Six blocks of 128 bytes: the header, two payments, the debit total and two commission
    // blocks.
    ASSERT_EQ(file.size(), 6 * 128);
    EXPECT_EQ(readAll(f.copyFile()), file);
    // Nothing but the two files is left behind (no temporary files).
    EXPECT_EQ(QDir(f.p.path(QStringLiteral("Down"))).entryList(QDir::Files), QStringList{QStringLiteral("Demo.txt")});

    const QStringList blocks = plainBlocks(file, kCode);
    // The header: code, four blanks and the customer name padded to 114, which makes 128.
    EXPECT_EQ(blocks[0], kCode + blanks(4) + QStringLiteral("Demo Traders").leftJustified(114, QLatin1Char(' ')));
    // A home payment: account, four blanks, C, the amount right-aligned in 17, 72 blanks,
    // particulars padded to 20 and two blanks: 12+4+1+17+72+20+2 = 128.
    EXPECT_EQ(blocks[1], QStringLiteral("102900001234") + blanks(4) + QStringLiteral("C") +
                             QStringLiteral("          1500.00") + blanks(72) + QStringLiteral("Staff Salaries      ") +
                             blanks(2));
    // An interbank payment fills the middle with slip code, bank and branch, payee name,
    // originating account and destination account.
    EXPECT_EQ(blocks[2], QStringLiteral("100200300400") + blanks(4) + QStringLiteral("C") +
                             QStringLiteral("          4321.50") + blanks(10) + QStringLiteral("   05") +
                             QStringLiteral("7010014") + QStringLiteral("Imogen O'Dare       ") + kOrigin +
                             QStringLiteral("000077001122") + blanks(6) + QStringLiteral("Staff Salaries      ") +
                             blanks(2));
    // The debit block takes the originating account for 5821.50, the sum of the payments without
    // the commission.
    EXPECT_EQ(blocks[3], kOrigin + blanks(4) + QStringLiteral("D          5821.50") + blanks(72) +
                             QStringLiteral("MORV").leftJustified(20, QLatin1Char(' ')) + blanks(2));
    // The last block is a C line of the 750.00 commission, its amount in the same 17-character
    // field.
    EXPECT_EQ(blocks[5].left(34), QStringLiteral("902908010086    C           750.00"));

    // readDispatch deciphers and checks the whole file with the code; on failure its detail is
    // printed.
    const dispatch::ReadResult r = dispatch::readDispatch(file, kCode);
    EXPECT_TRUE(r.ok()) << (r.failed() ? r.failed()->detail.toStdString() : std::string());

    ASSERT_EQ(f.printed.size(), 1u);
    // Seven parameters, each as name;value;true: file code, a blank for each unticked type,
    // originating account, commission in currency units, and the debit total as its 17-character
    // amount field.
    EXPECT_EQ(f.printed[0],
              (QStringList{QStringLiteral("\\SlaryDownRepo.rpt"), QStringLiteral("EncrCode;3009291841;true"),
                           QStringLiteral("TypeA; ;true"), QStringLiteral("TypeB; ;true"),
                           QStringLiteral("TypeC;C;true"), QStringLiteral("DebAcc;102900099999;true"),
                           QStringLiteral("Commision;750;true"), QStringLiteral("DrTotal;          5821.50;true")}));

    // The batch is left as it was: the same batch can be dispatched again.
    EXPECT_EQ(BatchTable(f.p.db()).count(), 4);
}

// The dispatch file and its copy carry the payments and are read with the printed code: they are
// the owner's alone, even under a permissive umask and over an older copy that others could read.
TEST(DispatchRun, FilesAreReadableByTheirOwnerOnly) {
    // Under umask 022 new files would get 0644, and the older copy is set to 0644 too, so 0600
    // afterwards shows the run set both modes.
    const mode_t old = ::umask(022);
    Fixture f;
    addRows(f.p.db(), {homeRow(150000)});
    QFile older(f.copyFile());
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.close();
    ::chmod(QFile::encodeName(f.copyFile()).constData(), 0644);

    // The umask is put back right after the run, before any ASSERT could leave the test early.
    const DispatchOutcome out = f.dispatch.Salary(f.options(false, false, true));
    ::umask(old);
    ASSERT_TRUE(out.written) << f.p.prompt().last().toStdString();
    for (const QString& path : {f.dispatchFile(), f.copyFile()}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 0777U, 0600U) << path.toStdString();
    }
}

TEST(DispatchRun, OnlyTheChosenBatchTypes) {
    Fixture f;
    BatchRow slip = homeRow(100);
    slip.Type = kBatchSlip;
    addRows(f.p.db(), {slip, homeRow(200)});
    // The slip box alone gives only the slip's 100; adding the template box adds its 200.
    EXPECT_EQ(f.dispatch.Salary(f.options(true, false, false)).total, 100);
    EXPECT_EQ(f.dispatch.Salary(f.options(true, false, true)).total, 300);
}

// A file without a payment would debit the commission for nothing: no box ticked, or only zero
// or unauthorised rows, is refused and the earlier file stays as it was.
TEST(DispatchRun, NothingToDispatchWritesNothing) {
    Fixture f;
    // A good first run writes the earlier file; the batch is then replaced by rows that give no
    // payment and the clock moves 60 seconds, so any rewrite would differ from the earlier bytes.
    addRows(f.p.db(), {homeRow(100), homeRow(0), homeRow(700, false)});
    ASSERT_TRUE(f.dispatch.Salary(f.options(false, false, true)).written);
    const QByteArray earlier = readAll(f.dispatchFile());
    const auto printed = f.printed.size();
    BatchTable(f.p.db()).clear();
    addRows(f.p.db(), {homeRow(0), homeRow(700, false)});
    f.fixed.set(kNow.addSecs(60));
    // false ticks no box at all; true ticks the template box, which still finds only the zero and
    // unauthorised rows.
    for (const bool ticked : {false, true}) {
        f.p.prompt().clear();
        const DispatchOutcome out = f.dispatch.Salary(f.options(false, false, ticked));
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.payments, 0);
        ASSERT_EQ(f.p.prompt().shown().size(), 1u);
        EXPECT_TRUE(f.p.prompt().last().startsWith(kMsgNothingToDispatch)) << f.p.prompt().last().toStdString();
        EXPECT_TRUE(f.p.prompt().last().contains(QLatin1String("The earlier file")));
        EXPECT_EQ(readAll(f.dispatchFile()), earlier);
        EXPECT_EQ(f.printed.size(), printed);
    }
}

// 99 payments pay the flat commission; 100 pay by the rates held in Commision, and a Commision
// that holds no readable rates stops the run before anything is written.
TEST(DispatchRun, CommissionByCountAndRates) {
    struct Case {
        int payments;
        int interbank;
        double commision;
        std::optional<Cents> commission;
    };
    const Case cases[] = {
        {99, 40, 7.5991299, 75000},           {100, 40, 7.5991299, 60 * 750 + 40 * 1200},
        {100, 40, 7.5, 60 * 750 + 40 * 1000}, {99, 0, 7.59912, 75000},
        {100, 0, 7.59912, std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.setParameter(QStringLiteral("Commision"), c.commision);
        std::vector<BatchRow> rows;
        // The interbank rows come first, and every payment is 100 cents.
        for (int i = 0; i < c.payments; ++i) rows.push_back(i < c.interbank ? interbankRow(100) : homeRow(100));
        addRows(f.p.db(), rows);
        const DispatchOutcome out = f.dispatch.Salary(f.options(false, false, true));
        if (c.commission) {
            ASSERT_TRUE(out.written) << f.p.prompt().last().toStdString();
            EXPECT_EQ(out.commission, *c.commission) << c.payments << " " << c.commision;
            const QStringList blocks = plainBlocks(readAll(f.dispatchFile()), kCode);
            // The second-last block carries the commission in characters 17 to 33, read back with
            // readAmount.
            EXPECT_EQ(dispatch::readAmount(blocks[blocks.size() - 2].mid(17, 17)), *c.commission);
        } else {
            // Unreadable rates with 100 payments: the message quotes the stored value, and neither
            // file nor a summary exists.
            EXPECT_FALSE(out.written);
            EXPECT_TRUE(f.p.prompt().last().contains(QLatin1String("7.59912"))) << f.p.prompt().last().toStdString();
            EXPECT_TRUE(f.p.prompt().last().contains(QLatin1String("No dispatch file was written.")));
            EXPECT_FALSE(QFile::exists(f.dispatchFile()));
            EXPECT_FALSE(QFile::exists(f.copyFile()));
            EXPECT_TRUE(f.printed.empty());
        }
    }
}

TEST(DispatchRun, InternalAccountRuleFollowsTheGLAccount) {
    // GLAccount "0" turns the payee account into the internal form; a nonzero one leaves it as
    // stored.
    for (const char* gl : {"0", "100200300400"}) {
        Fixture f;
        f.setParameter(QStringLiteral("GLAccount"), QLatin1String(gl));
        BatchRow r = homeRow(500);
        r.AccountNumber2 = QStringLiteral("000104070145");
        addRows(f.p.db(), {r});
        ASSERT_TRUE(f.dispatch.Salary(f.options(false, false, true)).written);
        const QStringList blocks = plainBlocks(readAll(f.dispatchFile()), kCode);
        EXPECT_EQ(blocks[1].left(12), QLatin1String(gl) == QLatin1String("0") ? QStringLiteral("902904070145")
                                                                              : QStringLiteral("000104070145"));
    }
}

// A row whose fields cannot fill their positions, an amount too wide, or no originating account:
// the run stops with a message naming the cause, and an earlier complete file stays as it was.
TEST(DispatchRun, RefusesBeforeWritingAnything) {
    struct Case {
        const char* name;
        // Each case edits the second row or the options before they are used.
        void (*change)(BatchRow&, DispatchOptions&);
        const char* says;
    };
    const Case cases[] = {
        {"particulars of 21",
         [](BatchRow& r, DispatchOptions&) { r.BankTransPerticular = QString(21, QLatin1Char('p')); },
         "Payment record 2 cannot be written: The particulars is longer than 20"},
        // Stored amounts the program cannot carry to the cent are refused, never rounded.
        {"amount of 18 characters", [](BatchRow& r, DispatchOptions&) { r.amount = 12345678901234567LL; },
         "cannot be carried to the cent (an amount has at most 15 significant digits). (payment record 2)"},
        {"amount of 16 digits", [](BatchRow& r, DispatchOptions&) { r.amount = 1234567890123456LL; },
         "cannot be carried to the cent (an amount has at most 15 significant digits). (payment record 2)"},
        {"negative amount", [](BatchRow& r, DispatchOptions&) { r.amount = -5000; },
         "Payment record 2 cannot be written: the amount -50.00 is negative"},
        {"D/C X", [](BatchRow& r, DispatchOptions&) { r.DC = QStringLiteral("X"); },
         "Payment record 2 cannot be written: the D/C indicator \"X\" is neither C nor D"},
        {"branch code of 4",
         [](BatchRow& r, DispatchOptions&) {
             // A four-character branch code on a row made interbank, where the branch code goes
             // into the block.
             r.BankCode = QStringLiteral("7010");
             r.DestinationAccount2 = QStringLiteral("000077001122");
             r.BranchCode = QStringLiteral("0140");
         },
         "Payment record 2 cannot be written: The branch code must be 3"},
        {"no originating account", [](BatchRow&, DispatchOptions& o) { o.originatingAccount.clear(); },
         "No originating account is chosen"},
        {"originating account of 13",
         [](BatchRow&, DispatchOptions& o) { o.originatingAccount = QStringLiteral("1029000999991"); },
         "Invalid originating account-     1029000999991"},
    };
    for (const Case& c : cases) {
        Fixture f;
        addRows(f.p.db(), {homeRow(100)});
        // A good first run leaves one recorded summary, and a refused second run must not add
        // another.
        ASSERT_TRUE(f.dispatch.Salary(f.options(false, false, true)).written);
        const QByteArray earlier = readAll(f.dispatchFile());
        // A later clock gives a different code, so a rewritten file could not equal the earlier
        // one.
        f.fixed.set(kNow.addSecs(60));

        BatchRow row = homeRow(200);
        DispatchOptions o = f.options(false, false, true);
        c.change(row, o);
        // The row added after the first run is the batch's second, which is why the messages name
        // payment record 2.
        addRows(f.p.db(), {row});
        f.p.prompt().clear();
        const DispatchOutcome out = f.dispatch.Salary(o);
        EXPECT_FALSE(out.written) << c.name;
        ASSERT_EQ(f.p.prompt().shown().size(), 1u) << c.name;
        const QString text = f.p.prompt().last();
        EXPECT_TRUE(text.contains(QLatin1String(c.says))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("No dispatch file was written. The earlier file")))
            << text.toStdString();
        EXPECT_EQ(readAll(f.dispatchFile()), earlier) << c.name;
        EXPECT_EQ(f.printed.size(), 1u) << c.name;
    }
}

// The copy's folder cannot be written: the error, then the drive-error question. Yes goes on
// without the copy; No ends the run and leaves no dispatch file.
TEST(DispatchRun, CopyFolderNotWritable) {
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        Fixture f;
        addRows(f.p.db(), {homeRow(100)});
        // A plain file named file stands in the copy folder, so no folder can be made below it.
        const QString blocker = f.home.path() + QStringLiteral("/file");
        QFile(blocker).open(QIODevice::WriteOnly);
        DispatchOptions o = f.options(false, false, true);
        o.copyFolder = blocker + QStringLiteral("/copies");  // below a plain file: cannot exist
        // The queued answer goes to the drive-error question, the second message shown.
        f.p.prompt().answer(answer);

        const DispatchOutcome out = f.dispatch.Salary(o);
        const auto& shown = f.p.prompt().shown();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_TRUE(shown[0].text.contains(QLatin1String("copies"))) << shown[0].text.toStdString();
        EXPECT_EQ(shown[1].text, QStringLiteral("Floppy Drive Error!!!!....Continue..????"));
        EXPECT_EQ(shown[1].buttons, Buttons::YesNo);
        if (answer == Answer::Yes) {
            EXPECT_TRUE(out.written);
            // With Yes the run ends without a copy: copyFile is empty and the dispatch file still
            // reads back.
            EXPECT_TRUE(out.copyFile.isEmpty());
            EXPECT_TRUE(dispatch::readDispatch(readAll(f.dispatchFile()), kCode).ok());
            EXPECT_EQ(f.printed.size(), 1u);
        } else {
            EXPECT_FALSE(out.written);
            EXPECT_FALSE(QFile::exists(f.dispatchFile()));
            // With No the Down folder holds no file at all, so nothing partial is left behind.
            EXPECT_TRUE(QDir(f.p.path(QStringLiteral("Down"))).entryList(QDir::Files).isEmpty());
            EXPECT_EQ(f.p.prompt().last(), QStringLiteral("No dispatch file was written."));
            EXPECT_TRUE(f.printed.empty());
        }
    }
}

TEST(DispatchRun, OriginatingAccountsAreDeciphered) {
    Fixture f;
    // originatingAccounts reads the seed customer's stored account and deciphers it to kOrigin.
    EXPECT_EQ(f.dispatch.originatingAccounts(), QStringList{kOrigin});
}

// The counts and the total are not bound to 16 bits.
TEST(DispatchRun, MoreThan32767Payments) {
    Fixture f;
    // 33000 payments of 1,000.01 make 3,300,033,000 cents, more than a 32-bit signed integer
    // holds.
    std::vector<BatchRow> rows(33000, homeRow(100001));
    addRows(f.p.db(), rows);
    const DispatchOutcome out = f.dispatch.Salary(f.options(false, false, true));
    ASSERT_TRUE(out.written) << f.p.prompt().last().toStdString();
    EXPECT_EQ(out.payments, 33000);
    EXPECT_EQ(out.total, 33000LL * 100001);
    const dispatch::ReadResult r = dispatch::readDispatch(readAll(f.dispatchFile()), kCode);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.contents->payments.size(), 33000u);
    EXPECT_EQ(r.contents->totalDebit.amount, 33000LL * 100001);
}

// Amounts stored as binary numbers (1.005 is 1.00499999999999989...) are written as the cents
// their decimal reading gives, and the total is the sum of what was written.
TEST(DispatchRun, StoredBinaryAmountsAreExactToTheCent) {
    Fixture f;
    const double stored[] = {1.005, 0.285, 1.255, 4.015, 2.675, 0.125};
    const Cents cents[] = {101, 29, 126, 402, 268, 13};
    // Rows are written at 1 cent and then given the binary values by SQL in RecNo order, so
    // payment i holds stored[i].
    std::vector<BatchRow> rows(std::size(stored), homeRow(1));
    addRows(f.p.db(), rows);
    auto recNos = f.p.db().query(QStringLiteral("SELECT RecNo FROM tbl_Transaction ORDER BY RecNo"));
    for (const double value : stored) {
        f.p.db().exec(QStringLiteral("UPDATE tbl_Transaction SET Amount = ? WHERE RecNo = ?"),
                      {value, recNos->field(QStringLiteral("RecNo"))});
        recNos->MoveNext();
    }
    const DispatchOutcome out = f.dispatch.Salary(f.options(false, false, true));
    ASSERT_TRUE(out.written) << f.p.prompt().last().toStdString();
    // 101 + 29 + 126 + 402 + 268 + 13 = 939 cents, the sum of the amounts as written.
    EXPECT_EQ(out.total, 939);
    const QStringList blocks = plainBlocks(readAll(f.dispatchFile()), kCode);
    // The payments plus the header, the debit total and the two commission blocks.
    ASSERT_EQ(blocks.size(), static_cast<qsizetype>(std::size(stored)) + 4);
    for (size_t i = 0; i < std::size(cents); ++i)
        EXPECT_EQ(dispatch::readAmount(blocks[static_cast<qsizetype>(i) + 1].mid(17, 17)), cents[i]) << stored[i];
    // The debit block, third from last, shows the 939 cents as 9.39 in its 17-character field.
    EXPECT_EQ(blocks[blocks.size() - 3].mid(17, 17), QStringLiteral("             9.39"));
}
