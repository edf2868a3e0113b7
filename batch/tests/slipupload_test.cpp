// The slip-format upload: the checking pass refuses a bad line and changes nothing; the loading
// pass adds authorised rows of batch type "A" in one transaction.
//
// The seed layout: account 1-12, D/C 13, amount 14-26, bank 27-30, branch 31-33, home-bank
// particulars 34-53, other-bank particulars 54-73.
#include "batch/SlipUpload.h"

#include <gtest/gtest.h>

#include "batch/BatchTable.h"
#include "core/AddUPDate.h"
#include "core/Progress.h"
#include "core/TextFile.h"
#include "core/crypto/Cipher.h"
#include "tests/TempProgram.h"
#include "tests/TextFileCases.h"

using namespace payments;
using payments::testing::TempProgram;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Builds one fixed-width slip line in the seed layout. Every field is padded and also truncated to
// its width (the `true` argument), so an over-long value cannot push later columns out of place.
// For example, account "77001122" fills columns 1-12 as "77001122" plus four blanks. The amount is
// right-justified in 13 columns, and an 8-character field follows column 73.
QByteArray line(const QString& account, const QString& dc, const QString& amount, const QString& bank,
                const QString& branch, const QString& home = QStringLiteral("Staff Salaries"),
                const QString& slip = QString()) {
    const QString l = account.leftJustified(12, QLatin1Char(' '), true) + dc.leftJustified(1, QLatin1Char(' '), true) +
                      amount.rightJustified(13, QLatin1Char(' '), true) +
                      bank.leftJustified(4, QLatin1Char(' '), true) + branch.leftJustified(3, QLatin1Char(' '), true) +
                      home.leftJustified(20, QLatin1Char(' '), true) + slip.leftJustified(20, QLatin1Char(' '), true) +
                      QStringLiteral("20260314");
    // Latin-1 keeps one byte per character, so a line carrying an accented particular still keeps
    // every column in place. Each line ends in CR LF.
    return l.toLatin1() + "\r\n";
}

// A credit with bank 7913 and branch 029, which the loader treats as a home-bank payment. Pass a
// different amount to make a bad-amount line from an otherwise good one.
QByteArray homeLine(const QString& amount = QStringLiteral("1500.00")) {
    return line(QStringLiteral("102900001234"), QStringLiteral("C"), amount, QStringLiteral("7913"),
                QStringLiteral("029"));
}

// A credit with bank 7010 and branch 014 that fills the other-bank particulars, so it is loaded as
// an interbank payment.
QByteArray interbankLine() {
    return line(QStringLiteral("77001122"), QStringLiteral("C"), QStringLiteral("4321.50"), QStringLiteral("7010"),
                QStringLiteral("014"), QStringLiteral("Staff Salaries"), QStringLiteral("Imogen O'Dare"));
}

// Each test builds a fresh fixture, so the database, batch and prompt answers start anew. `upload`
// is declared after `p` and `progress` because members are built in declaration order, and it
// binds to both.
struct Fixture {
    TempProgram p;
    NullProgress progress;
    SlipUpload upload{p.db(), p.prompt(), progress};

    // Overwrites the same input file on each call. It then uploads with the "Staff Salaries"
    // template and the given decimal mode.
    SlipResult text(const QByteArray& content, DecimalPlaces d = DecimalPlaces::With) {
        const QString path = p.writeFile(QStringLiteral("infiles/slips.txt"), content);
        return upload.UploadText(path, {QStringLiteral("Staff Salaries"), d});
    }
    std::vector<StoredBatchRow> batch() { return readBatch(p.db()); }
    // RecNo and amount of every row, to see that a refused upload changed nothing.
    QStringList snapshot() {
        QStringList s;
        for (const StoredBatchRow& r : batch()) s << QStringLiteral("%1:%2:%3").arg(r.RecNo).arg(r.amount).arg(r.Type);
        return s;
    }
    void setParameter(const QString& column, const QVariant& value) {
        // The column name is spliced into the SQL because identifiers cannot be bound. There is no
        // WHERE clause, so every parameter row takes the value.
        p.db().exec(QStringLiteral("UPDATE tbl_CustomerParameter SET %1=?").arg(column), {value});
    }
    // Adds n template rows in one transaction, with amounts 100, 200, and so on. They read back
    // with Type "C", as the kept-batch test shows.
    void addTemplateRows(int n) {
        Transaction tx(p.db());
        BatchWriter w(p.db());
        for (int i = 0; i < n; ++i) {
            BatchRow r;
            r.Type = kBatchTemplate;
            r.AccountNumber2 = QStringLiteral("104500005678");
            r.amount = 100 * (i + 1);
            r.BankCode = kHomeBankCode;
            r.BranchCode = QStringLiteral("045");
            w.add(r);
        }
        tx.commit();
    }
};

// Resolves a fixture under batch/tests in the source tree named by PAYMENTS_SOURCE_DIR.
QString sourceFile(const QString& relative) {
    return qEnvironmentVariable("PAYMENTS_SOURCE_DIR") + QStringLiteral("/batch/tests/") + relative;
}

}  // namespace

// A home-bank and an interbank line, every column as stored.
TEST(SlipUpload, LoadsHomeAndInterbankLinesAsAuthorisedTypeA) {
    Fixture f;
    const SlipResult r = f.text(homeLine() + interbankLine());
    // Streaming the last prompt text means a refusal prints its reason instead of just failing.
    ASSERT_TRUE(r.completed) << f.p.prompt().last().toStdString();
    // With an empty batch there is nothing to keep or clear, so no question is asked at all.
    EXPECT_TRUE(f.p.prompt().shown().empty());
    EXPECT_EQ(r.added, 2);

    auto rs = f.p.db().query(QStringLiteral("SELECT * FROM tbl_Transaction ORDER BY RecNo"));
    // AccountNumber and DestinationAccount are stored enciphered, and their "2" twins hold the
    // plain text. Both copies are checked.
    const Cipher& cipher = accountCipher();
    // Home bank: the payee's account in AccountNumber, no destination.
    EXPECT_EQ(rs->integer(QStringLiteral("RecNo")), 1);
    EXPECT_EQ(rs->text(QStringLiteral("Type")), QStringLiteral("A"));
    EXPECT_EQ(rs->text(QStringLiteral("AccountNumber2")), QStringLiteral("102900001234"));
    EXPECT_EQ(cipher.decipher(rs->text(QStringLiteral("AccountNumber"))), QStringLiteral("102900001234"));
    EXPECT_TRUE(rs->field(QStringLiteral("DestinationAccount2")).isNull());
    EXPECT_EQ(rs->number(QStringLiteral("Amount")), 1500.0);
    EXPECT_EQ(rs->text(QStringLiteral("BankCode")), QStringLiteral("7913"));
    EXPECT_EQ(rs->text(QStringLiteral("BranchCode")), QStringLiteral("029"));
    EXPECT_EQ(rs->text(QStringLiteral("BankTransPerticular")), QStringLiteral("Staff Salaries"));
    EXPECT_EQ(rs->text(QStringLiteral("SlipTransCode")), QStringLiteral("05"));
    EXPECT_EQ(rs->text(QStringLiteral("DC")), QStringLiteral("C"));
    EXPECT_TRUE(rs->flag(QStringLiteral("Authorised")));
    // Interbank: the GL account in AccountNumber, the payee's account (leading zeros) in
    // DestinationAccount, both 12 characters.
    rs->MoveNext();
    // For an interbank row the file's account becomes the destination, and AccountNumber takes the
    // fixed account 100200300400 rather than anything read from the line.
    EXPECT_EQ(rs->text(QStringLiteral("AccountNumber2")), QStringLiteral("100200300400"));
    EXPECT_EQ(cipher.decipher(rs->text(QStringLiteral("AccountNumber"))), QStringLiteral("100200300400"));
    // The eight-digit payee account is left-padded with zeros to 12 characters: "77001122" becomes
    // "000077001122".
    EXPECT_EQ(rs->text(QStringLiteral("DestinationAccount2")), QStringLiteral("000077001122"));
    EXPECT_EQ(cipher.decipher(rs->text(QStringLiteral("DestinationAccount"))), QStringLiteral("000077001122"));
    EXPECT_EQ(rs->text(QStringLiteral("TransPerticular")), QStringLiteral("Imogen O'Dare"));
    EXPECT_EQ(rs->text(QStringLiteral("BankCode")), QStringLiteral("7010"));
    EXPECT_EQ(rs->number(QStringLiteral("Amount")), 4321.5);
    EXPECT_TRUE(rs->flag(QStringLiteral("Authorised")));
}

TEST(SlipUpload, AmountsAndAccountsAsRead) {
    struct Case {
        const char* account;
        const char* amount;
        DecimalPlaces decimals;
        const char* stored;
        Cents cents;
    };
    // With Without, the amount is read as cents: "654320" gives 654320, that is 6543.20. With
    // With, it is read in whole units: "6543.2" gives 654320 too. Blanks in the account are
    // removed before padding: "1029 0000 12" becomes "1029000012", then "001029000012". "12.499"
    // Without rounds once to 12; rounding first to 12.50 would wrongly give 13. "1.005" rounds up
    // to 101 as a decimal value. A 13-digit whole amount still fits in Cents.
    const Case cases[] = {
        {"102900001234", "654320", DecimalPlaces::Without, "102900001234", 654320},
        {"102900001234", "6543.20", DecimalPlaces::With, "102900001234", 654320},
        {"102900001234", "6543.2", DecimalPlaces::With, "102900001234", 654320},
        {"  54321 ", "1", DecimalPlaces::With, "000000054321", 100},
        {"1029 0000 12", "50", DecimalPlaces::Without, "001029000012", 50},
        // One rounding, on the digit after the cent: never twice.
        {"102900001234", "12.499", DecimalPlaces::Without, "102900001234", 12},
        {"102900001234", "1.005", DecimalPlaces::With, "102900001234", 101},
        {"102900001234", "9999999999999", DecimalPlaces::With, "102900001234", 999999999999900},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, so each one checks exactly one stored row.
        Fixture f;
        ASSERT_TRUE(f.text(line(QLatin1String(c.account), QStringLiteral("C"), QLatin1String(c.amount),
                                QStringLiteral("7913"), QStringLiteral("029")),
                           c.decimals)
                        .completed)
            << c.amount << ": " << f.p.prompt().last().toStdString();
        const auto rows = f.batch();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].AccountNumber, QLatin1String(c.stored));
        EXPECT_EQ(rows[0].amount, c.cents) << c.amount;
    }
}

// Every refusal names the bad value and its line; the batch, kept or about to be cleared, is
// exactly as it was.
TEST(SlipUpload, ACheckingFailureChangesNothing) {
    struct Case {
        const char* name;
        QByteArray content;
        QString says;
    };
    // Each expected text is the message, five spaces, then the field as read, padding and all. The
    // bad-bank and negative-amount cases follow a good first line, which proves the whole file is
    // checked before anything is written. Bank 7913 with branch 014 fails because the pair is
    // checked together. A lowercase "c" and a blank indicator are refused, so D/C is matched
    // exactly. The short line yields an empty amount.
    const Case cases[] = {
        {"unknown bank and branch on the second line",
         homeLine() + line(QStringLiteral("77001122"), QStringLiteral("C"), QStringLiteral("10.00"),
                           QStringLiteral("7999"), QStringLiteral("001")),
         QStringLiteral("Invalid Bank Or Branch Code-     7999   001\nLine 2 of the file.")},
        {"branch of another bank",
         homeLine() + line(QStringLiteral("77001122"), QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("7913"),
                           QStringLiteral("014")),
         QStringLiteral("Invalid Bank Or Branch Code-     7913   014")},
        {"line too short to reach the amount", homeLine() + QByteArray("102900001234C\r\n"),
         QStringLiteral("Invalid Amount-     \nLine 2 of the file.")},
        {"amount not a number", homeLine(QStringLiteral("12x.00")), QStringLiteral("Invalid Amount-     12x.00")},
        {"negative amount", homeLine() + homeLine(QStringLiteral("-50.00")),
         QStringLiteral("Invalid Amount-     -50.00\nLine 2 of the file.")},
        {"D/C X",
         line(QStringLiteral("102900001234"), QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("7913"),
              QStringLiteral("029")),
         QStringLiteral("Invalid D/C Indicator-     X\nLine 1 of the file.")},
        {"lowercase c",
         line(QStringLiteral("102900001234"), QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("7913"),
              QStringLiteral("029")),
         QStringLiteral("Invalid D/C Indicator-     c\nLine 1 of the file.")},
        {"empty account",
         line(QString(), QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("7913"), QStringLiteral("029")),
         QStringLiteral("Invalid Account Number-     ") + QString(12, QLatin1Char(' '))},
        {"letters in the account",
         line(QStringLiteral("10290000123A"), QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("7913"),
              QStringLiteral("029")),
         QStringLiteral("Invalid Account Number-     10290000123A")},
        {"blank D/C indicator",
         line(QStringLiteral("102900001234"), QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("7913"),
              QStringLiteral("029")),
         QStringLiteral("Invalid D/C Indicator-      ")},
        {"particulars the dispatch file cannot carry",
         line(QStringLiteral("77001122"), QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("7010"),
              QStringLiteral("014"), QStringLiteral("Staff Salaries"), QStringLiteral("Jos\u00e9 Ferrant")),
         QStringLiteral("Invalid Particulars-     Jos\u00e9 Ferrant")},
    };
    // Two template rows make the keep-or-clear question appear before checking. That is why
    // exactly two prompts are expected. Under both No and Yes the batch must be untouched, so
    // clearing can only happen after the file passes.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        for (const Case& c : cases) {
            Fixture f;
            f.addTemplateRows(2);
            const QStringList before = f.snapshot();
            f.p.prompt().answer(answer);
            const SlipResult r = f.text(c.content);
            EXPECT_FALSE(r.completed) << c.name;
            ASSERT_EQ(f.p.prompt().shown().size(), 2u) << c.name;  // the question, then the refusal
            const auto& shown = f.p.prompt().shown()[1];
            EXPECT_EQ(shown.icon, Icon::Critical);
            EXPECT_TRUE(shown.text.startsWith(c.says)) << c.name << ": " << shown.text.toStdString();
            EXPECT_TRUE(shown.text.endsWith(kMsgSlipNothingAdded)) << c.name;
            EXPECT_EQ(f.snapshot(), before) << c.name;
        }
    }
}

// Without a bank code field every line is a home-bank payment, whose branch must be a home branch.
TEST(SlipUpload, BankCodeStartZeroMeansTheHomeBank) {
    Fixture f;
    // With no bank field, the file's 7010 is ignored and the row is stored under 7913 with no
    // destination. Branch 029 is accepted as a home branch.
    f.setParameter(QStringLiteral("BankCodeSt"), 0);
    ASSERT_TRUE(f.text(line(QStringLiteral("102900001234"), QStringLiteral("C"), QStringLiteral("1"),
                            QStringLiteral("7010"), QStringLiteral("029")))
                    .completed)
        << f.p.prompt().last().toStdString();
    const auto rows = f.batch();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].BankCode, QStringLiteral("7913"));
    EXPECT_TRUE(rows[0].DestinationAccount.isEmpty());

    Fixture g;
    g.setParameter(QStringLiteral("BankCodeSt"), 0);
    // The interbank line now fails: its branch 014 is checked against bank 7913, and the message
    // shows 7913 rather than the 7010 in the file.
    EXPECT_FALSE(g.text(interbankLine()).completed);
    EXPECT_TRUE(g.p.prompt().last().startsWith(QStringLiteral("Invalid Bank Or Branch Code-     7913   014")));
}

// Absent fields take their defaults: D/C "C", particulars from the template and TransPerticula.
TEST(SlipUpload, AbsentFieldsTakeTheirDefaults) {
    Fixture f;
    // With these starts zeroed, the file's "D", "x" and "y" are never read.
    f.setParameter(QStringLiteral("DCIndicatorSt"), 0);
    f.setParameter(QStringLiteral("TransPertiKelvaraSt"), 0);
    f.setParameter(QStringLiteral("TransPertiSlipSt"), 0);
    const QString path =
        f.p.writeFile(QStringLiteral("infiles/slips.txt"),
                      line(QStringLiteral("77001122"), QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("7010"),
                           QStringLiteral("014"), QStringLiteral("x"), QStringLiteral("y")));
    // The template name passed here, not the file, becomes BankTransPerticular.
    ASSERT_TRUE(f.upload.UploadText(path, {QStringLiteral("Casual Wages"), DecimalPlaces::With}).completed);
    const auto rows = f.batch();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].DC, QStringLiteral("C"));
    EXPECT_EQ(rows[0].BankTransPerticular, QStringLiteral("Casual Wages"));
    EXPECT_EQ(rows[0].TransPerticular, QStringLiteral("SALARY"));
}

// Rows added beside a kept batch continue after its highest RecNo; "clear" empties it first,
// inside the same transaction.
TEST(SlipUpload, KeepOrClearTheBatch) {
    {
        Fixture f;
        f.addTemplateRows(3);
        // Answering No keeps the three template rows. New rows are numbered from the highest RecNo
        // plus one: 3 + 1 = 4.
        f.p.prompt().answer(Answer::No);
        const SlipResult r = f.text(homeLine() + interbankLine());
        ASSERT_TRUE(r.completed);
        EXPECT_EQ(f.p.prompt().shown()[0].text,
                  QStringLiteral("3   Payments allready made.....Do you want to Clear all Payments.."));
        EXPECT_EQ(r.firstRecNo, 4);
        QStringList recNos;
        for (const auto& row : f.batch()) recNos << QString::number(row.RecNo) + row.Type;
        EXPECT_EQ(recNos.join(QLatin1Char(',')), QStringLiteral("1C,2C,3C,4A,5A"));
    }
    {
        Fixture f;
        f.addTemplateRows(3);
        // Answering Yes empties the batch within the loading transaction, so numbering restarts at
        // 1.
        f.p.prompt().answer(Answer::Yes);
        const SlipResult r = f.text(homeLine());
        ASSERT_TRUE(r.completed);
        EXPECT_TRUE(r.cleared);
        const auto rows = f.batch();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].RecNo, 1);
        EXPECT_EQ(rows[0].Type, QStringLiteral("A"));
    }
    {
        Fixture f;
        f.addTemplateRows(1);
        // Cancel stops before loading and sets `cancelled`; the single template row stays.
        f.p.prompt().answer(Answer::Cancel);
        const SlipResult r = f.text(homeLine());
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(f.batch().size(), 1u);
    }
}

// A file without a payment line is refused, so answering Clear never empties the batch for it.
TEST(SlipUpload, AFileWithoutPaymentLinesIsRefused) {
    // An empty file, and one holding only an empty line and a blank line, have no payment line.
    // Yes is answered, yet the batch must stay as it was.
    for (const QByteArray& content : {QByteArray(), QByteArray("\r\n   \r\n")}) {
        Fixture f;
        f.addTemplateRows(2);
        f.p.prompt().answer(Answer::Yes);  // clear the batch
        const QStringList before = f.snapshot();
        const SlipResult r = f.text(content);
        EXPECT_FALSE(r.completed);
        EXPECT_TRUE(f.p.prompt().last().startsWith(kMsgNoPaymentLines)) << f.p.prompt().last().toStdString();
        EXPECT_EQ(f.snapshot(), before);
    }
}

TEST(SlipUpload, MissingFile) {
    Fixture f;
    // Empty options are enough, because the upload refuses the missing path with "Invalid File
    // name".
    EXPECT_FALSE(f.upload.UploadText(f.p.path(QStringLiteral("infiles/none.txt")), {}).completed);
    EXPECT_TRUE(f.p.prompt().last().startsWith(QStringLiteral("Invalid File name")));
}

// The workbook upload: cells by column, the list ends at the first empty account cell, blanks
// inside the account are removed and numeric codes get their leading zeros back.
TEST(SlipUpload, Workbook) {
    // For workbooks these parameters give column numbers (1 to 6), not character positions.
    auto layout = [](Fixture& f) {
        const std::pair<const char*, int> starts[] = {{"AccountNoSt", 1},         {"AmountSt", 2},
                                                      {"BankCodeSt", 3},          {"BranchCodeSt", 4},
                                                      {"TransPertiKelvaraSt", 5}, {"TransPertiSlipSt", 6}};
        for (const auto& [column, start] : starts) f.setParameter(QLatin1String(column), start);
    };
    const QString book = sourceFile(QStringLiteral("slips.xls"));
    {
        Fixture f;
        layout(f);
        const SlipResult r = f.upload.UploadExcell(book, QStringLiteral("1"), QStringLiteral("2"),
                                                   {QStringLiteral("Staff Salaries"), DecimalPlaces::With});
        ASSERT_TRUE(r.completed) << f.p.prompt().last().toStdString();
        const auto rows = f.batch();
        // Only two rows are loaded, because the list stops at the first empty account cell. 150050
        // cents is 1500.50.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].AccountNumber, QStringLiteral("102900001234"));
        EXPECT_EQ(rows[0].BranchCode, QStringLiteral("029"));
        EXPECT_EQ(rows[0].amount, 150050);
        EXPECT_EQ(rows[0].DC, QStringLiteral("C"));
        EXPECT_EQ(rows[1].AccountNumber, QStringLiteral("100200300400"));
        EXPECT_EQ(rows[1].DestinationAccount, QStringLiteral("000077001122"));
        EXPECT_EQ(rows[1].amount, 432150);
        EXPECT_EQ(rows[1].TransPerticular, QStringLiteral("Imogen O'Dare"));
    }
    {
        Fixture f;
        layout(f);
        EXPECT_FALSE(f.upload.UploadExcell(book, QStringLiteral("2"), QStringLiteral("2"), {}).completed);
        // The workbook message has a space before the dash ("Invalid Amount -") and names a
        // worksheet row, unlike the text upload's "Invalid Amount-" and file line.
        EXPECT_TRUE(f.p.prompt().last().startsWith(QStringLiteral("Invalid Amount -     abc\nRow 3 of the worksheet.")))
            << f.p.prompt().last().toStdString();
        EXPECT_TRUE(f.batch().empty());
    }
    {
        Fixture f;
        layout(f);
        // Sheet 3 read Without gives 654320 cents.
        ASSERT_TRUE(f.upload
                        .UploadExcell(book, QStringLiteral("3"), QStringLiteral("2"),
                                      {QStringLiteral("Staff Salaries"), DecimalPlaces::Without})
                        .completed);
        EXPECT_EQ(f.batch().at(0).amount, 654320);
    }
    {
        // Binary cell values arrive as the spreadsheet shows them: 1.005 is 1.01.
        Fixture f;
        layout(f);
        ASSERT_TRUE(f.upload.UploadExcell(book, QStringLiteral("4"), QStringLiteral("2"), {}).completed)
            << f.p.prompt().last().toStdString();
        std::vector<Cents> amounts;
        for (const auto& row : f.batch()) amounts.push_back(row.amount);
        EXPECT_EQ(amounts, (std::vector<Cents>{101, 29, 126, 402, 268, 13}));
    }
    // A negative amount, or one of 16 significant digits, is refused naming its row; nothing added.
    for (const auto& [sheet, says] :
         {std::pair{"5", "Invalid Amount -     -5\nRow 3 of the worksheet."},
          std::pair{"6", "Invalid Amount -     10000000000000\nRow 3 of the worksheet."}}) {
        Fixture f;
        layout(f);
        EXPECT_FALSE(f.upload.UploadExcell(book, QLatin1String(sheet), QStringLiteral("2"), {}).completed);
        EXPECT_TRUE(f.p.prompt().last().startsWith(QLatin1String(says))) << f.p.prompt().last().toStdString();
        EXPECT_TRUE(f.batch().empty());
    }
    {
        Fixture f;
        layout(f);
        // One fixture serves both refusals because neither adds a row.
        EXPECT_FALSE(f.upload.UploadExcell(book, QStringLiteral("9"), QStringLiteral("2"), {}).completed);
        EXPECT_TRUE(f.p.prompt().last().startsWith(QStringLiteral("Invalid Sheet Index-     9")));
        EXPECT_FALSE(
            f.upload.UploadExcell(f.p.path(QStringLiteral("none.xls")), QStringLiteral("1"), QStringLiteral("2"), {})
                .completed);
        EXPECT_TRUE(f.p.prompt().last().startsWith(QStringLiteral("Invalid File name")));
    }
}

// A slip workbook saved by LibreOffice Calc (and by Gnumeric as Excel 5/95) whose amounts are
// formulas and a text with a thousands separator loads every row, from every format.
TEST(SlipUpload, WorkbookSavedByASpreadsheetProgram) {
    // The same slips in four file formats. SCOPED_TRACE tags each failure with its format.
    for (const char* format : {".xls", ".b5.xls", ".xlsx", ".ods"}) {
        SCOPED_TRACE(format);
        Fixture f;
        const std::pair<const char*, int> starts[] = {{"AccountNoSt", 1},         {"AmountSt", 2},
                                                      {"BankCodeSt", 3},          {"BranchCodeSt", 4},
                                                      {"TransPertiKelvaraSt", 5}, {"TransPertiSlipSt", 6}};
        for (const auto& [column, start] : starts) f.setParameter(QLatin1String(column), start);
        const QString book =
            qEnvironmentVariable("PAYMENTS_SOURCE_DIR") + QStringLiteral("/core/xls/tests/calc/slips") + format;
        const SlipResult r = f.upload.UploadExcell(book, QStringLiteral("1"), QStringLiteral("2"),
                                                   {QStringLiteral("Staff Salaries"), DecimalPlaces::With});
        ASSERT_TRUE(r.completed) << f.p.prompt().last().toStdString();
        const auto rows = f.batch();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].AccountNumber, QStringLiteral("102900001234"));
        // The cell formula is evaluated: 1000 + 500.5 = 1500.50, giving 150050 cents.
        EXPECT_EQ(rows[0].amount, 150050);  // =1000+500.5
        EXPECT_EQ(rows[1].DestinationAccount, QStringLiteral("000077001122"));
        EXPECT_EQ(rows[1].amount, 432150);  // "4,321.50"
        EXPECT_EQ(rows[2].AccountNumber, QStringLiteral("102900005678"));
        EXPECT_EQ(rows[2].amount, 10000);   // =ROUND(99.999;2)
    }
}

// Line numbers, counts and RecNo are not bound to 16 bits.
TEST(SlipUpload, MoreThan32767Lines) {
    Fixture f;
    f.addTemplateRows(1);
    QByteArray content;
    // 33000 lines go past 32767, the largest signed 16-bit value.
    for (int i = 0; i < 33000; ++i) content += homeLine(QStringLiteral("1.00"));
    f.p.prompt().answer(Answer::No);
    const SlipResult r = f.text(content);
    ASSERT_TRUE(r.completed) << f.p.prompt().last().toStdString();
    EXPECT_EQ(r.added, 33000);
    // One kept template row plus 33000 added rows makes the highest RecNo 1 + 33000 = 33001.
    EXPECT_EQ(BatchTable(f.p.db()).highestRecNo(), 33001);
}

// Files as customers' tools write them: every kind adds the three payments exactly, or is refused
// naming the line and leaves the batch as it was (here with Clear answered, so a refusal that
// emptied the batch would show).
TEST(SlipUpload, EveryKindOfTextFileLoadsExactlyOrIsRefusedWithNothingChanged) {
    // Each case either loads or carries the reason it must be refused and, when known, its line.
    for (const auto& c : payments::testing::textFileCases()) {
        Fixture f;
        // The fixture layout: account 1-12, amount 33-42, bank 43-46, branch 47-49; the rest absent.
        f.p.db().exec(QStringLiteral(
            "UPDATE tbl_CustomerParameter SET AccountNoSt=1, AccountNoLen=12, DCIndicatorSt=0, DCIndicatorLen=0, "
            "AmountSt=33, AmountLen=10, BankCodeSt=43, BankCodeLen=4, BranchCodeSt=47, BranchCodeLen=3, "
            "TransPertiKelvaraSt=0, TransPertiKelvaraLen=0, TransPertiSlipSt=0, TransPertiSlipLen=0"));
        f.addTemplateRows(1);
        // Answering Yes means any refusal that cleared the batch would show up in the snapshot.
        f.p.prompt().answer(Answer::Yes);
        const QStringList before = f.snapshot();
        const SlipResult r = f.text(c.content);
        if (c.loads) {
            EXPECT_TRUE(r.completed) << c.name << ": " << f.p.prompt().last().toStdString();
            QStringList rows;
            // Only slip rows are listed, so the template row is left out. Accounts come back
            // zero-padded to 12 characters.
            for (const StoredBatchRow& row : f.batch())
                if (row.Type == kBatchSlip) rows << QStringLiteral("%1=%2").arg(row.AccountNumber).arg(row.amount);
            EXPECT_EQ(rows, (QStringList{"000000000001=123400", "000000000002=250000", "000000000003=31000"}))
                << c.name;
        } else {
            EXPECT_FALSE(r.completed) << c.name;
            const QString shown = f.p.prompt().last();
            EXPECT_TRUE(shown.contains(c.reason)) << c.name << ": " << shown.toStdString();
            if (c.line > 0) {
                EXPECT_TRUE(shown.contains(QStringLiteral("\nLine %1 of the file.").arg(c.line)))
                    << c.name << ": " << shown.toStdString();
            }
            EXPECT_EQ(f.snapshot(), before) << c.name;
        }
    }
}
