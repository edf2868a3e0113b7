// A payment batch's road survives the program being killed at any moment. Each action (upload of
// amounts, add to batch, authorisation, slip upload, dispatch) runs in a child process (this test
// program again, test KillChild.RunAction) on a program folder the parent prepared; the child is
// killed with SIGKILL at each of its progress steps in turn (it stops itself there) and at random
// moments. Afterwards the parent checks the database's integrity, that the batch and the amounts
// are wholly as before the action or wholly as after it, and that a dispatch file under its final
// name is complete and passes every check of the dispatch reader.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <cstdio>

#include "batch/AddToBatch.h"
#include "batch/Authorisation.h"
#include "batch/Dispatch.h"
#include "batch/DispatchFormat.h"
#include "batch/SlipUpload.h"
#include "batch/tests/paymentroad.h"
#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/Progress.h"
#include "core/Recordset.h"
#include "tests/ScriptedPrompt.h"
#include "tests/TempProgram.h"
#include "upload/SalaryUpload.h"

using namespace payments;
using payments::testing::ScriptedPrompt;
using payments::testing::TempProgram;

namespace {

enum class Action { Upload, AddToBatch, Authorise, Slip, Dispatch };
const char* const kActionNames[] = {"upload", "add to batch", "authorisation", "slip upload", "dispatch"};
constexpr Action kActions[] = {Action::Upload, Action::AddToBatch, Action::Authorise, Action::Slip, Action::Dispatch};

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30, 15));

// Stops the process with SIGKILL at its Nth progress call (start, step or finish), as a crash or a
// power cut would; 0 never.
class KillingProgress final : public Progress {
public:
    explicit KillingProgress(long long killAt) : killAt_(killAt) {}
    void start(const QString&, long long) override { tick(); }
    void step(long long) override { tick(); }
    void finish() override { tick(); }

private:
    void tick() {
        if (++calls_ == killAt_) std::raise(SIGKILL);
    }
    long long killAt_;
    long long calls_ = 0;
};

QByteArray amountsFile() {
    QByteArray out;
    // Template A's payees and a dozen codes no payee has, so the upload has lines to step over.
    for (const char* line : {"001          1500.00", "003           250.75", "004          1000.10", "005           333.33"})
        out += QByteArray(line) + "\r\n";
    for (int i = 0; i < 12; ++i) out += QByteArray("9") + QByteArray::number(10 + i) + "           10.00\r\n";
    return out;
}

QByteArray slipFile() {
    auto line = [](const QString& account, const char* amount, const char* bank, const char* branch,
                   const char* otherParticulars) {
        return (account.rightJustified(12) + QStringLiteral("C") + QString(QLatin1String(amount)).rightJustified(13) +
                QLatin1String(bank) + QLatin1String(branch) + QStringLiteral("Bonus").leftJustified(20) +
                QString(QLatin1String(otherParticulars)).leftJustified(20) + QStringLiteral("20260314\r\n"))
            .toLatin1();
    };
    QByteArray out;
    for (int i = 0; i < 10; ++i) {
        out += line(QStringLiteral("102900001234"), "12.34", "7913", "029", "");
        out += line(QStringLiteral("77001122"), "100.00", "7010", "014", "Imogen O'Dare");
    }
    return out;
}

// Runs one action on the program folder's database through the operations the windows call; for
// the dispatch, returns the file code of the file written.
QString runAction(Action action, AddUPDate& db, ScriptedPrompt& prompt, Progress& progress, const QString& folder) {
    switch (action) {
    case Action::Upload: {
        const QString path = folder + QStringLiteral("/infiles/a.txt");
        QFile f(path);
        if (!f.exists() && f.open(QIODevice::WriteOnly)) f.write(amountsFile());
        f.close();
        SalaryUpload(db, prompt, progress).uploadText(QStringLiteral("A"), path);
        break;
    }
    case Action::AddToBatch:
        addTemplatesToBatch(db, prompt, progress, {{QStringLiteral("A"), QStringLiteral("Staff Salaries")}});
        break;
    case Action::Authorise: {
        Authorisation auth(db);
        auth.load(progress);
        auth.selectAll();
        auth.store(progress);
        break;
    }
    case Action::Slip: {
        const QString path = folder + QStringLiteral("/infiles/slips.txt");
        QFile f(path);
        if (!f.exists() && f.open(QIODevice::WriteOnly)) f.write(slipFile());
        f.close();
        prompt.answer(Answer::No);
        SlipUpload(db, prompt, progress).UploadText(path, {QStringLiteral("Staff Salaries"), DecimalPlaces::With});
        break;
    }
    case Action::Dispatch: {
        QDir().mkpath(folder + QStringLiteral("/copies"));
        Dispatch dispatch(db, prompt, progress);
        dispatch.setPrinter([](const QString&, const QStringList&) { return QString(); });
        DispatchOptions o;
        o.slipFormat = true;
        o.special = true;
        o.originatingAccount = dispatch.originatingAccounts().value(0);
        o.copyFolder = folder + QStringLiteral("/copies");
        o.printSummary = false;
        return dispatch.Salary(o).fileCode;
    }
    }
    return QString();
}

// A program folder with every action before the given one done.
void prepare(TempProgram& p, Action upTo) {
    AddUPDate& db = p.db();
    ASSERT_TRUE(payments::testing::enterPayees(
        db, p.prompt(), QStringLiteral("A"),
        {{QStringLiteral("004"), QStringLiteral("Ruth Calloway"), QStringLiteral("102900004444"), {}, {}},
         {QStringLiteral("005"), QStringLiteral("Oskar Lindqvist-Moreau"), QStringLiteral("56020077"),
          QStringLiteral("Harbour Savings Bank"), QStringLiteral("Market Square")}}));
    NullProgress none;
    for (Action a : kActions) {
        if (a == upTo) break;
        runAction(a, db, p.prompt(), none, p.folder().root());
    }
}

// The rows the actions write, in stored order, as one text.
QString snapshot(AddUPDate& db) {
    QString out;
    for (const char* table : {"tbl_Customer", "tbl_Transaction", "tbl_Invalid"}) {
        const auto rs = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
        out += QLatin1String(table) + QLatin1Char('\n');
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            for (const QString& c : rs->columns()) out += rs->text(c) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// The dispatch files under their final names (stem.txt) in the dispatch and copy folders.
QStringList dispatchFiles(const QString& folder) {
    QStringList out;
    for (const char* sub : {"Down", "copies"}) {
        const QDir dir(folder + QLatin1Char('/') + QLatin1String(sub));
        for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files))
            out << dir.filePath(name);
    }
    return out;
}

struct ChildRun {
    bool killed = false;  // ended by SIGKILL (not by finishing)
    qint64 ms = 0;
};

// Runs the action in a child process on the folder: killed at its Nth progress call (killAt > 0),
// or after killAfterMs milliseconds (>= 0), or let finish.
ChildRun runChild(Action action, const QString& folder, long long killAt, int killAfterMs = -1) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PAYMENTS_KILL_FOLDER"), folder);
    env.insert(QStringLiteral("PAYMENTS_KILL_ACTION"), QString::number(static_cast<int>(action)));
    env.insert(QStringLiteral("PAYMENTS_KILL_AT"), QString::number(killAt));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KillChild.RunAction"), QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForStarted()) {
        ADD_FAILURE() << "the child did not start";
        return {};
    }
    if (killAfterMs >= 0 && !child.waitForFinished(killAfterMs)) child.kill();
    child.waitForFinished(120000);
    ChildRun run;
    run.ms = timer.elapsed();
    run.killed = child.exitStatus() == QProcess::CrashExit;
    if (!run.killed) {
        EXPECT_EQ(child.exitCode(), 0) << kActionNames[static_cast<int>(action)] << ": the child failed";
    }
    return run;
}

}  // namespace

// The child's side: runs the action named by the environment (nothing without it).
TEST(KillChild, RunAction) {
    const QString folder = qEnvironmentVariable("PAYMENTS_KILL_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by KilledActions as a child process";
    FixedClock fixed(kNow);
    setClock(&fixed);
    ScriptedPrompt prompt;
    AddUPDate db{ProgramFolder(folder), prompt};
    ASSERT_TRUE(db.Connect()) << prompt.last().toStdString();
    KillingProgress progress(qEnvironmentVariableIntValue("PAYMENTS_KILL_AT"));
    runAction(static_cast<Action>(qEnvironmentVariableIntValue("PAYMENTS_KILL_ACTION")), db, prompt, progress, folder);
    setClock(nullptr);
}

TEST(KilledActions, LeaveTheBatchWhollyBeforeOrAfterAndNoPartialDispatchFile) {
    FixedClock fixed(kNow);
    setClock(&fixed);
    QRandomGenerator random(20260314);
    for (Action action : kActions) {
        const char* name = kActionNames[static_cast<int>(action)];
        // The states before and after the action, from a run in this process.
        QString before, after, fileCode;
        {
            TempProgram p;
            prepare(p, action);
            before = snapshot(p.db());
            NullProgress none;
            fileCode = runAction(action, p.db(), p.prompt(), none, p.folder().root());
            after = snapshot(p.db());
        }
        if (action == Action::Dispatch) {
            ASSERT_FALSE(fileCode.isEmpty()) << "the dispatch wrote no file";
        } else {
            ASSERT_NE(before, after) << name << " changed nothing";
        }

        auto check = [&](const QString& folder, AddUPDate& db, const QString& how) {
            SCOPED_TRACE(std::string(name) + ", " + how.toStdString());
            EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const QString now = snapshot(db);
            EXPECT_TRUE(now == before || now == after) << now.toStdString();
            for (const QString& f : dispatchFiles(folder)) {
                QFile file(f);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
                const dispatch::ReadResult r = dispatch::readDispatch(file.readAll(), fileCode);
                EXPECT_TRUE(r.ok()) << f.toStdString() << ": "
                                    << (r.failed() ? r.failed()->detail.toStdString() : std::string());
            }
        };

        // Killed at each progress call in turn, until the child gets through.
        qint64 wholeRunMs = 0;
        int killedAtSteps = 0;
        for (long long at = 1; at <= 200; ++at) {
            TempProgram p;
            prepare(p, action);
            const ChildRun run = runChild(action, p.folder().root(), at);
            check(p.folder().root(), p.db(), QStringLiteral("killed at progress call %1").arg(at));
            if (!run.killed) {
                wholeRunMs = run.ms;
                break;
            }
            ++killedAtSteps;
        }
        EXPECT_GT(killedAtSteps, 0) << name;
        std::printf("%s: killed at %d progress calls; a whole run takes %lld ms\n", name, killedAtSteps,
                    static_cast<long long>(wholeRunMs));

        // Killed at random moments of a whole run.
        for (int i = 0; i < 6; ++i) {
            TempProgram p;
            prepare(p, action);
            const int delay = static_cast<int>(random.bounded(static_cast<quint32>(wholeRunMs) + 1));
            runChild(action, p.folder().root(), 0, delay);
            check(p.folder().root(), p.db(), QStringLiteral("killed after %1 ms").arg(delay));
        }
    }
    setClock(nullptr);
}
