// The road of a payment batch from end to end, through the same operations the windows call:
// payees entered, amounts uploaded from a customer-format file, the template added to the batch,
// authorised, slip rows loaded beside it, the dispatch file written; then the file is read back
// with its file code, block by block, and every check passes.
#include "batch/tests/paymentroad.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "batch/AddToBatch.h"
#include "batch/Authorisation.h"
#include "batch/BatchTable.h"
#include "batch/Dispatch.h"
#include "batch/DispatchFormat.h"
#include "batch/SlipUpload.h"
#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/Progress.h"
#include "tests/TempProgram.h"
#include "upload/SalaryUpload.h"

using namespace payments;
using payments::testing::enterPayees;
using payments::testing::TempProgram;

TEST(PaymentRoad, FromPayeeEntryToACheckedDispatchFile) {
    TempProgram p;
    AddUPDate& db = p.db();
    auto& prompt = p.prompt();
    NullProgress progress;
    QTemporaryDir home;
    FixedClock fixed(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)));
    setClock(&fixed);

    // 1. Two more payees under template "A" (Staff Salaries): one at the home bank, one elsewhere.
    ASSERT_TRUE(
        enterPayees(db, prompt, QStringLiteral("A"),
                    {{QStringLiteral("004"), QStringLiteral("Ruth Calloway"), QStringLiteral("102900004444"), {}, {}},
                     {QStringLiteral("005"), QStringLiteral("Oskar Lindqvist-Moreau"), QStringLiteral("56020077"),
                      QStringLiteral("Harbour Savings Bank"), QStringLiteral("Market Square")}}))
        << prompt.last().toStdString();

    // 2. Amounts from the customer's file: code in columns 1-8, amount in 9-20. Payee A002 is not
    //    in the file and keeps amount 0.
    const QByteArray amounts =
        "001          1500.00\r\n"
        "003           250.75\r\n"
        "004          1000.10\r\n"
        "005           333.33\r\n";
    const SalaryUploadResult up =
        SalaryUpload(db, prompt, progress)
            .uploadText(QStringLiteral("A"), p.writeFile(QStringLiteral("infiles/a.txt"), amounts));
    ASSERT_TRUE(up.completed) << prompt.last().toStdString();
    EXPECT_EQ(up.updated, 4);

    // 3. The template's payees into the batch, unauthorised, type "C" (A001 to A005, A002 at 0).
    const AddToBatchResult added =
        addTemplatesToBatch(db, prompt, progress, {{QStringLiteral("A"), QStringLiteral("Staff Salaries")}});
    ASSERT_EQ(added.outcome, AddToBatchResult::Outcome::Added) << prompt.last().toStdString();
    EXPECT_EQ(added.rowsAdded, 5);

    // 4. Authorised: every listed (non-zero) row ticked and stored.
    Authorisation auth(db);
    auth.load();
    ASSERT_EQ(auth.rows().size(), 4u);
    auth.selectAll();
    auth.store(progress);

    // 5. Slip rows beside the kept batch: a home and an interbank payment.
    auto slipLine = [](const char* account, const char* amount, const char* bank, const char* branch,
                       const char* otherParticulars) {
        return (QString(QLatin1String(account)).rightJustified(12) + QStringLiteral("C") +
                QString(QLatin1String(amount)).rightJustified(13) + QLatin1String(bank) + QLatin1String(branch) +
                QStringLiteral("Bonus").leftJustified(20) + QString(QLatin1String(otherParticulars)).leftJustified(20) +
                QStringLiteral("20260314\r\n"))
            .toLatin1();
    };
    const QByteArray slips = slipLine("102900001234", "12.34", "7913", "029", "") +
                             slipLine("77001122", "100.00", "7010", "014", "Imogen O'Dare");
    prompt.answer(Answer::No);
    const SlipResult slip = SlipUpload(db, prompt, progress)
                                .UploadText(p.writeFile(QStringLiteral("infiles/slips.txt"), slips),
                                            {QStringLiteral("Staff Salaries"), DecimalPlaces::With});
    ASSERT_TRUE(slip.completed) << prompt.last().toStdString();
    EXPECT_EQ(slip.firstRecNo, 6);
    EXPECT_EQ(slip.added, 2);

    // 6. The dispatch file of both batch types.
    Dispatch dispatch(db, prompt, progress);
    dispatch.setPrinter([](const QString&, const QStringList&) { return QString(); });
    DispatchOptions o;
    o.slipFormat = true;
    o.special = true;
    o.originatingAccount = dispatch.originatingAccounts().value(0);
    o.copyFolder = home.path();
    const DispatchOutcome out = dispatch.Salary(o);
    setClock(nullptr);
    ASSERT_TRUE(out.written) << prompt.last().toStdString();
    EXPECT_EQ(out.fileCode, QStringLiteral("3009291841"));

    // 7. Read back: every block deciphered and every check passed.
    QFile file(out.dispatchFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const dispatch::ReadResult r = dispatch::readDispatch(file.readAll(), out.fileCode);
    ASSERT_TRUE(r.ok()) << (r.failed() ? (r.failed()->name + QStringLiteral(": ") + r.failed()->detail).toStdString()
                                       : std::string("not read"));
    const dispatch::Contents& c = *r.contents;
    EXPECT_EQ(c.header.customer, QStringLiteral("Demo Traders"));

    // Record order: the four authorised non-zero template rows, then the two slip rows.
    struct Expected {
        const char* account;
        Cents amount;
        bool interbank;
        const char* destination;
        const char* particulars;
    };
    const Expected expected[] = {
        {"102900001234", 150000, false, "", "Staff Salaries"},
        {"100200300400", 25075, true, "000077001122", "Staff Salaries"},
        {"102900004444", 100010, false, "", "Staff Salaries"},
        {"100200300400", 33333, true, "000056020077", "Staff Salaries"},
        {"102900001234", 1234, false, "", "Bonus"},
        {"100200300400", 10000, true, "000077001122", "Bonus"},
    };
    ASSERT_EQ(c.payments.size(), std::size(expected));
    Cents sum = 0;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const dispatch::Payment& pay = c.payments[i];
        EXPECT_EQ(pay.account, QLatin1String(expected[i].account)) << i;
        EXPECT_EQ(pay.amount, expected[i].amount) << i;
        EXPECT_EQ(pay.interbank, expected[i].interbank) << i;
        EXPECT_EQ(pay.destinationAccount, QLatin1String(expected[i].destination)) << i;
        EXPECT_EQ(pay.bankTransPerticular, QLatin1String(expected[i].particulars)) << i;
        EXPECT_EQ(pay.dc, QStringLiteral("C"));
        if (pay.interbank) {
            EXPECT_EQ(pay.slipTransCode, QStringLiteral("05"));
            EXPECT_EQ(pay.originatingAccount, QStringLiteral("102900099999"));
        }
        sum += pay.amount;
    }
    // The payee name, cut to 20 characters, is the particulars for the other bank.
    EXPECT_EQ(c.payments[3].transPerticular, QStringLiteral("Oskar Lindqvist-More"));
    EXPECT_EQ(c.totalDebit.amount, sum);
    EXPECT_EQ(c.totalDebit.account, QStringLiteral("102900099999"));
    EXPECT_EQ(c.commissionDebit.amount, 75000);
    EXPECT_EQ(c.commissionCredit.account, QStringLiteral("902908010086"));
    EXPECT_EQ(out.total, sum);
    EXPECT_EQ(out.payments, 6);
    EXPECT_EQ(out.interbank, 3);

    // The copy holds the same bytes, and the batch is still there for another run.
    QFile copy(out.copyFile);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    file.seek(0);
    EXPECT_EQ(copy.readAll(), file.readAll());
    EXPECT_EQ(BatchTable(db).count(), 7);
}
