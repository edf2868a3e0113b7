// Speed of the payment road at N payees: the customer-format upload, adding the template to the
// batch, authorising every row, a slip upload beside it and the dispatch file of all 2N payments,
// each through the same operations the windows call. Every step is set against a floor measured
// in the same run on the same database: the plain engine doing the same row work with one
// prepared statement in one transaction through the same connection.
//
//   payment_road_bench                 N = 1000, 10000 and 100000
//   payment_road_bench 500 20000       the values given
//   payment_road_bench --repeat 3      each N three times, the best time of each step and floor
//
// Each N runs in a fresh process of its own (the program starts itself again with "--one N"), so
// the ODBC driver manager's memory of data sources and the peak memory belong to that N alone.
// See bench/README.md for what each figure means.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/AddToBatch.h"
#include "batch/Authorisation.h"
#include "batch/BatchTable.h"
#include "batch/Dispatch.h"
#include "batch/DispatchFormat.h"
#include "batch/SlipUpload.h"
#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Money.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/crypto/Cipher.h"
#include "core/xls/Workbook.h"
#include "upload/SalaryUpload.h"

using namespace payments;
using SteadyClock = std::chrono::steady_clock;

namespace {

const QString kTemplateCode = QStringLiteral("T");
const QString kTemplateName = QStringLiteral("Bench Payees");

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "payment_road_bench: %s\n", why.toLocal8Bit().constData());
    std::fflush(stdout);
    std::exit(1);
}

double secondsSince(SteadyClock::time_point from) {
    return std::chrono::duration<double>(SteadyClock::now() - from).count();
}

// ----- memory -----

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
long long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Peak resident memory of the process so far, and of each step: the kernel's high-water mark is
// reset before a step (clear_refs "5") and read after it; the process peak is the largest mark seen.
class PeakMemory {
public:
    void resetForStep() {
        note();
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        resettable_ = f.open(QIODevice::WriteOnly) && f.write("5") == 1;
    }
    // The step's peak (the process peak when the mark could not be reset).
    long long stepPeakKb() {
        const long long kb = statusKb("VmHWM");
        processPeak_ = std::max(processPeak_, kb);
        return resettable_ ? kb : processPeak_;
    }
    long long processPeakKb() {
        note();
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        return std::max(processPeak_, static_cast<long long>(ru.ru_maxrss));
    }

private:
    void note() { processPeak_ = std::max(processPeak_, statusKb("VmHWM")); }
    long long processPeak_ = 0;
    bool resettable_ = false;
};

// ----- prompt and progress -----

// Answers the clear-or-keep question as told, records every message; a critical message ends
// the benchmark with its text once the step returns.
class BenchPrompt final : public Prompt {
public:
    Answer clearAnswer = Answer::Yes;

    Answer message(const QString& text, Icon icon, const QString&, Buttons buttons) override {
        shown_ << text;
        if (icon == Icon::Critical && critical_.isEmpty()) critical_ = text;
        if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) {
            if (text.contains(QLatin1String("Do you want to Clear all Payments"))) return clearAnswer;
            if (critical_.isEmpty()) critical_ = QStringLiteral("unexpected question: ") + text;
            return Answer::No;
        }
        return Answer::Ok;
    }
    QString openFile(const QString& caption, const QString&, const QString&) override {
        critical_ = QStringLiteral("unexpected file dialog: ") + caption;
        return {};
    }
    QString saveFile(const QString& caption, const QString&, const QString&) override {
        critical_ = QStringLiteral("unexpected file dialog: ") + caption;
        return {};
    }

    // Ends the benchmark when the step showed a critical message.
    void requireNoCritical(const char* step) const {
        if (!critical_.isEmpty()) fail(QStringLiteral("%1: %2").arg(QLatin1String(step), critical_));
    }
    QStringList shown() const { return shown_; }

private:
    QStringList shown_;
    QString critical_;
};

// Does what NullProgress does, and notes when it was called: the longest stretch of a step
// without any progress call tells how often a window's progress display would be updated.
class GapProgress final : public Progress {
public:
    void begin() {
        last_ = SteadyClock::now();
        lastEvent_ = {Kind::Begin, {}, 0};
        longest_ = 0;
        calls_ = 0;
    }
    void end() { tick({Kind::End, {}, 0}); }
    void start(const QString& label, long long) override {
        label_ = label;
        tick({Kind::Start, label_, 0});
    }
    void step(long long done) override { tick({Kind::Step, label_, done}); }
    void finish() override { tick({Kind::Finish, label_, 0}); }
    double longestGapSeconds() const { return longest_; }
    long long calls() const { return calls_; }
    // Where the longest gap was: "after <event> until <event>".
    QString longestGapPlace() const { return QStringLiteral("after %1 until %2").arg(from_, to_); }

private:
    enum class Kind { Begin, Start, Step, Finish, End };
    struct Event {
        Kind kind;
        QString label;
        long long done;
    };
    static QString describe(const Event& e) {
        switch (e.kind) {
            case Kind::Begin:
                return QStringLiteral("the step's beginning");
            case Kind::Start:
                return QStringLiteral("start \"%1\"").arg(e.label);
            case Kind::Step:
                return QStringLiteral("step %1 of \"%2\"").arg(e.done).arg(e.label);
            case Kind::Finish:
                return QStringLiteral("finish \"%1\"").arg(e.label);
            case Kind::End:
                break;
        }
        return QStringLiteral("the step's end");
    }
    void tick(Event e) {
        const auto now = SteadyClock::now();
        const double gap = std::chrono::duration<double>(now - last_).count();
        if (gap > longest_) {
            longest_ = gap;
            from_ = describe(lastEvent_);
            to_ = describe(e);
        }
        last_ = now;
        lastEvent_ = std::move(e);
        ++calls_;
    }
    SteadyClock::time_point last_;
    Event lastEvent_{Kind::Begin, {}, 0};
    QString label_;
    double longest_ = 0;
    long long calls_ = 0;
    QString from_, to_;
};

// ----- plain engine helpers for the floors -----

DbError errorOf(const QSqlQuery& q) { return DbError(q.lastError().nativeErrorCode(), q.lastError().text()); }

QSqlQuery prepared(AddUPDate& db, const QString& sql) {
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw errorOf(q);
    return q;
}

void run(QSqlQuery& q) {
    if (!q.exec()) throw errorOf(q);
}

QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

// A fixed-position line: each field written at its 1-based position.
class LineBuilder {
public:
    void put(int start, int length, const QString& text) {
        if (start < 1 || length < 1) return;
        const int end = start - 1 + length;
        if (line_.size() < end) line_ = line_.leftJustified(end, QLatin1Char(' '));
        line_.replace(start - 1, length, text.left(length).leftJustified(length, QLatin1Char(' ')));
    }
    void putRight(int start, int length, const QString& text) {
        put(start, length, text.rightJustified(length, QLatin1Char(' ')));
    }
    QString text() const { return line_; }

private:
    QString line_;
};

// ----- the road at one N -----

struct Branch {
    const char* bank;
    const char* bankName;
    const char* branch;
    const char* branchName;
};
// Branches that the installation's tbl_Branch holds.
const Branch kHomeBranches[] = {{"7913", "Kelvara Bank", "001", "Head Office"},
                                {"7913", "Kelvara Bank", "029", "City Branch"},
                                {"7913", "Kelvara Bank", "045", "Harbour Road"},
                                {"7913", "Kelvara Bank", "102", "Hill Street"}};
const Branch kOtherBranches[] = {{"7010", "Northern Commercial Bank", "001", "Main Street"},
                                 {"7010", "Northern Commercial Bank", "014", "North Gate"},
                                 {"7056", "Harbour Savings Bank", "003", "Dockside"},
                                 {"7056", "Harbour Savings Bank", "020", "Market Square"},
                                 {"7135", "Plains Agricultural Bank", "007", "Riverside"},
                                 {"7135", "Plains Agricultural Bank", "011", "Station Road"}};

// Every fifth payee (and slip line) is at another bank.
bool interbankAt(long long i) { return i % 5 == 4; }
const Branch& branchAt(long long i) {
    return interbankAt(i) ? kOtherBranches[(i / 5) % std::size(kOtherBranches)]
                          : kHomeBranches[i % std::size(kHomeBranches)];
}
QString ownCode(long long i) { return QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')); }
QString accountAt(long long i) {
    // Home accounts have all 12 digits; accounts at other banks are shorter and get padded.
    return interbankAt(i) ? QStringLiteral("56%1").arg(i, 8, 10, QLatin1Char('0'))
                          : QStringLiteral("1029%1").arg(i, 8, 10, QLatin1Char('0'));
}
Cents amountAt(long long i, int salt) { return 100000 + (i * 7919 + salt * 131) % 900000 + 1; }

struct StepResult {
    const char* name = "";
    long long rows = 0;
    double real = 0;
    double floor = 0;
    double longestGap = 0;
    QString longestGapPlace;
    long long progressCalls = 0;
    long long peakKb = 0;
    long long childPeakKb = 0;  // the largest child process of the step (the workbook reader)
};

// The peak resident memory of the workbook reader process reading a file, in kB. The reader is
// run once more on its own and its high-water mark (VmHWM of /proc/<pid>/status, which starts
// afresh when the reader program starts) is read every half millisecond until it ends; the
// kernel's figure for a finished child (wait4, getrusage) cannot be used, as it includes the
// memory of the process it was started from.
long long readerPeakKb(const QString& file) {
    const QByteArray program = Workbook::readerProgram().toLocal8Bit();
    const QByteArray path = file.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(path.constData()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) fail(QStringLiteral("cannot start the workbook reader"));
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    long long peak = 0;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::FILE* f = std::fopen(status.c_str(), "r")) {
            char line[256];
            bool started = false;  // before the reader program runs, the figures are the spawner's
            long long hwm = 0;
            while (std::fgets(line, sizeof line, f)) {
                if (std::strncmp(line, "Name:", 5) == 0) started = std::strstr(line, "workbook-read") != nullptr;
                if (std::strncmp(line, "VmHWM:", 6) == 0) hwm = std::atoll(line + 6);
            }
            std::fclose(f);
            if (started) peak = std::max(peak, hwm);
        }
        usleep(500);
    }
    if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0)
        fail(QStringLiteral("the workbook reader failed on the benchmark's workbook"));
    return peak;
}

// The most rows a workbook upload can have: an .xls sheet's rows less the heading row.
constexpr long long kWorkbookRows = Workbook::kMaxRows - 1;

// Writes the customer's workbook of n rows (a heading row, then code, name and amount per payee,
// every seventh amount typed as text with a thousands separator) with Debian's python3-xlwt, the way the
// test workbooks are made. Run by the process that starts the runs, so the peak memory of this
// Python child is not counted as the workbook reader's.
void writeWorkbook(const QString& path, long long n) {
    static const char* script = R"(
import sys, xlwt
path, n = sys.argv[1], int(sys.argv[2])
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Payroll")
for c, t in enumerate(["Code", "Name", "Net pay"]):
    sheet.write(0, c, t)
for i in range(n):
    cents = 100000 + (i * 7919 + 3 * 131) % 900000 + 1
    amount = "{:,.2f}".format(cents / 100) if i % 7 == 6 else cents / 100
    sheet.write(i + 1, 0, i + 1)
    sheet.write(i + 1, 1, "Payee %d Lindqvist-Moreau" % (i + 1))
    sheet.write(i + 1, 2, amount)
    if i % 4096 == 0:
        sheet.flush_row_data()
book.save(path)
)";
    QProcess py;
    py.setProcessChannelMode(QProcess::ForwardedChannels);
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script), path, QString::number(n)});
    if (!py.waitForStarted() || !py.waitForFinished(-1) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0)
        fail(QStringLiteral("cannot write the workbook with python3-xlwt"));
}

class Road {
public:
    // workbook: the customer's workbook of n rows, or empty when n is more than a sheet holds.
    Road(long long n, QString workbook) : n_(n), workbookFile_(std::move(workbook)) {
        if (!dir_.isValid()) fail(QStringLiteral("no temporary folder"));
        root_ = dir_.path();
        // Everything ODBC reads or writes about data sources goes to a private file, set before
        // the first ODBC call of this process.
        qputenv("ODBCINI", (root_ + QStringLiteral("/odbc.ini")).toUtf8());
        copyFolder_ = root_ + QStringLiteral("/home");
        for (const char* d : {"DBase", "Down", "infiles", "home"})
            QDir().mkpath(root_ + QLatin1Char('/') + QLatin1String(d));
        createDatabaseFile(root_ + QStringLiteral("/DBase/CustomerSal.db"), SchemaSet::Main);
        QFile marker(root_ + QStringLiteral("/ODBC.txt"));
        if (!marker.open(QIODevice::WriteOnly) || marker.write("Y\n") != 2)
            fail(QStringLiteral("cannot write ODBC.txt"));
        marker.close();
        db_ = std::make_unique<AddUPDate>(ProgramFolder(root_), prompt_);
        if (!db_->Connect()) fail(QStringLiteral("connect: ") + prompt_.shown().value(0));
    }

    ~Road() {
        db_.reset();
        removeDataSource(kDataSource);
        removeDataSource(kDataSource2);
    }

    void setUp() {
        AddUPDate& db = *db_;
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES (?, ?)"),
                {kTemplateCode, kTemplateName});
        QSqlQuery ins = prepared(db, QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, "
                                                    "BankName, BranchCode, BranchName, AccountNo, Amount) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"));
        for (long long i = 0; i < n_; ++i) {
            const Branch& b = branchAt(i);
            ins.bindValue(0, kTemplateCode + ownCode(i));
            ins.bindValue(1, QStringLiteral("Payee %1 Lindqvist-Moreau").arg(i + 1));
            ins.bindValue(2, QLatin1String(b.bank));
            ins.bindValue(3, QLatin1String(b.bankName));
            ins.bindValue(4, QLatin1String(b.branch));
            ins.bindValue(5, QLatin1String(b.branchName));
            ins.bindValue(6, accountAt(i));
            run(ins);
        }
        // The floors' inserts go to a table of the batch's own shape, so the batch is not touched.
        db.exec(QStringLiteral(
            "CREATE TABLE bench_Floor (RecNo INTEGER NOT NULL PRIMARY KEY, Type TEXT, AccountNumber TEXT, "
            "AccountNumber2 TEXT, DestinationAccount TEXT, DestinationAccount2 TEXT, DC TEXT, Amount REAL NOT NULL "
            "DEFAULT 0, BankCode TEXT, BranchCode TEXT, TransPerticular TEXT, BankTransPerticular TEXT, "
            "SlipTransCode TEXT, Authorised INTEGER NOT NULL DEFAULT 0)"));
        tx.commit();

        // The customer's file, by the layout in tbl_CustomerParameter.
        NullProgress none;
        const auto layout = SalaryUpload(db, prompt_, none).readLayout();
        if (!layout) fail(QStringLiteral("the customer parameter row gives no text layout"));
        amountsFile_ = root_ + QStringLiteral("/infiles/amounts.txt");
        writeLines(amountsFile_, [&](long long i) {
            LineBuilder l;
            l.put(layout->codeStart, layout->codeLength, ownCode(i));
            l.putRight(layout->amountStart, layout->amountLength, plainAmount(amountAt(i, 1)));
            return l.text();
        });

        // The slip file, by the slip layout.
        const auto slip = readSlipLayout(db);
        if (!slip) fail(QStringLiteral("the customer parameter row gives no slip layout"));
        slipLayout_ = *slip;
        slipFile_ = root_ + QStringLiteral("/infiles/slips.txt");
        writeLines(slipFile_, [&](long long i) {
            const Branch& b = branchAt(i + 3);
            LineBuilder l;
            l.putRight(slip->account.start, slip->account.length, accountAt(i + 3));
            l.put(slip->dc.start, slip->dc.length, QStringLiteral("C"));
            l.putRight(slip->amount.start, slip->amount.length, plainAmount(amountAt(i, 2)));
            l.put(slip->bank.start, slip->bank.length, QLatin1String(b.bank));
            l.put(slip->branch.start, slip->branch.length, QLatin1String(b.branch));
            l.put(slip->homeParticulars.start, slip->homeParticulars.length, QStringLiteral("Bonus %1").arg(i + 1));
            l.put(slip->slipParticulars.start, slip->slipParticulars.length,
                  interbankAt(i + 3) ? QStringLiteral("Slip payee %1").arg(i + 1) : QString());
            l.put(74, 8, QStringLiteral("20260314"));
            return l.text();
        });
    }

    std::vector<StepResult> runAll() {
        std::vector<StepResult> out;
        out.push_back(upload());
        if (!workbookFile_.isEmpty()) out.push_back(workbookUpload());
        out.push_back(addToBatch());
        out.push_back(authorise());
        out.push_back(slipUpload());
        out.push_back(dispatchFile());
        return out;
    }

    PeakMemory& memory() { return memory_; }

private:
    template <typename Fn>
    void writeLines(const QString& path, Fn line) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write ") + path);
        QByteArray chunk;
        for (long long i = 0; i < n_; ++i) {
            chunk += line(i).toLatin1();
            chunk += "\r\n";
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }

    // Times one step of the road (with the gaps between its progress calls and its peak memory).
    template <typename Fn>
    void timeReal(StepResult& r, Fn fn) {
        memory_.resetForStep();
        progress_.begin();
        const auto start = SteadyClock::now();
        fn();
        r.real = secondsSince(start);
        progress_.end();
        r.longestGap = progress_.longestGapSeconds();
        r.longestGapPlace = progress_.longestGapPlace();
        r.progressCalls = progress_.calls();
        r.peakKb = memory_.stepPeakKb();
    }
    template <typename Fn>
    double timeFloor(Fn fn) {
        const auto start = SteadyClock::now();
        try {
            fn();
        } catch (const std::exception& e) {
            fail(QStringLiteral("floor: ") + QString::fromUtf8(e.what()));
        }
        return secondsSince(start);
    }

    void clearFloorTable() { db_->exec(QStringLiteral("DELETE FROM bench_Floor")); }

    StepResult upload() {
        StepResult r;
        r.name = "upload";
        r.rows = n_;
        SalaryUploadResult res;
        timeReal(r, [&] { res = SalaryUpload(*db_, prompt_, progress_).uploadText(kTemplateCode, amountsFile_); });
        prompt_.requireNoCritical("upload");
        if (!res.completed || res.updated != n_ || res.rejected != 0)
            fail(QStringLiteral("upload: %1 updated, %2 rejected of %3").arg(res.updated).arg(res.rejected).arg(n_));

        // Floor: read the lines, one UPDATE per line (the same amounts again).
        const auto layout = *SalaryUpload(*db_, prompt_, progress_).readLayout();
        r.floor = timeFloor([&] {
            const QStringList lines = fileLines(amountsFile_);
            Transaction tx(*db_);
            QSqlQuery q = prepared(*db_, QStringLiteral("UPDATE tbl_Customer SET Amount = ? WHERE TeacherCode = ?"));
            for (const QString& l : lines) {
                const QString code = l.mid(layout.codeStart - 1, layout.codeLength).trimmed();
                const auto cents = parseAmount(l.mid(layout.amountStart - 1, layout.amountLength));
                if (!cents) throw std::runtime_error("bad amount");
                q.bindValue(0, fromCents(*cents));
                q.bindValue(1, kTemplateCode + code);
                run(q);
            }
            tx.commit();
        });
        return r;
    }

    // The same upload from the customer's workbook: the reader process reads it, the amounts
    // are checked and written. The floor writes the same amounts, already in memory.
    StepResult workbookUpload() {
        StepResult r;
        r.name = "workbook";
        r.rows = n_;
        SalaryUploadResult res;
        timeReal(r, [&] {
            res = SalaryUpload(*db_, prompt_, progress_)
                      .uploadWorkbook(kTemplateCode, workbookFile_, {QStringLiteral("1"), QStringLiteral("2"),
                                                                     QStringLiteral("3"), QStringLiteral("1")});
        });
        prompt_.requireNoCritical("workbook");
        r.childPeakKb = readerPeakKb(workbookFile_);
        if (!res.completed || res.updated != n_ || res.rejected != 0)
            fail(QStringLiteral("workbook: %1 updated, %2 rejected of %3").arg(res.updated).arg(res.rejected).arg(n_));

        std::vector<std::pair<QString, double>> rows;
        rows.reserve(static_cast<size_t>(n_));
        for (long long i = 0; i < n_; ++i) rows.emplace_back(kTemplateCode + ownCode(i), fromCents(amountAt(i, 3)));
        r.floor = timeFloor([&] {
            Transaction tx(*db_);
            QSqlQuery q = prepared(*db_, QStringLiteral("UPDATE tbl_Customer SET Amount = ? WHERE TeacherCode = ?"));
            for (const auto& [payee, amount] : rows) {
                q.bindValue(0, amount);
                q.bindValue(1, payee);
                run(q);
            }
            tx.commit();
        });
        return r;
    }

    StepResult addToBatch() {
        StepResult r;
        r.name = "add to batch";
        r.rows = n_;
        prompt_.clearAnswer = Answer::Yes;
        AddToBatchResult res;
        timeReal(r, [&] { res = addTemplatesToBatch(*db_, prompt_, progress_, {{kTemplateCode, kTemplateName}}); });
        prompt_.requireNoCritical("add to batch");
        if (res.outcome != AddToBatchResult::Outcome::Added || res.rowsAdded != n_)
            fail(QStringLiteral("add to batch: %1 rows added of %2").arg(res.rowsAdded).arg(n_));

        // Floor: read the payees, one INSERT per row with the account numbers enciphered.
        const QString gl =
            padAccount(db_->scalar(QStringLiteral("SELECT GLAccount FROM tbl_CustomerParameter")).toString());
        r.floor = timeFloor([&] {
            const Cipher& cipher = accountCipher();
            Transaction tx(*db_);
            QSqlQuery read =
                prepared(*db_, QStringLiteral("SELECT TeacherName, BankCode, BranchCode, AccountNo, Amount "
                                              "FROM tbl_Customer WHERE TeacherCode >= ? AND TeacherCode < ? "
                                              "ORDER BY TeacherCode"));
            read.bindValue(0, kTemplateCode);
            read.bindValue(1, QStringLiteral("U"));
            run(read);
            QSqlQuery ins = prepared(*db_, floorInsert());
            long long recNo = 0;
            while (read.next()) {
                const QString bank = read.value(1).toString();
                const QString account = padAccount(read.value(3).toString());
                const bool interbank = bank != kHomeBankCode;
                const QString account2 = interbank ? gl : account;
                bindFloorRow(ins, ++recNo, QStringLiteral("C"), cipher.encipher(account2), account2,
                             interbank ? cipher.encipher(account) : QString(), interbank ? account : QString(),
                             read.value(4).toDouble(), bank, read.value(2).toString(),
                             read.value(0).toString().left(20), kTemplateName, QStringLiteral("05"), false);
                run(ins);
            }
            tx.commit();
        });
        clearFloorTable();
        return r;
    }

    StepResult authorise() {
        StepResult r;
        r.name = "authorise";
        r.rows = n_;
        long long stored = 0;
        timeReal(r, [&] {
            Authorisation auth(*db_);
            auth.load(progress_);
            auth.selectAll();
            stored = auth.store(progress_);
        });
        prompt_.requireNoCritical("authorise");
        if (stored != n_) fail(QStringLiteral("authorise: %1 rows stored of %2").arg(stored).arg(n_));

        // Floor: one UPDATE per row (ticking again what is ticked).
        r.floor = timeFloor([&] {
            Transaction tx(*db_);
            std::vector<long long> recNos;
            QSqlQuery read =
                prepared(*db_, QStringLiteral("SELECT RecNo FROM tbl_Transaction WHERE Type = 'C' ORDER BY RecNo"));
            run(read);
            while (read.next()) recNos.push_back(read.value(0).toLongLong());
            QSqlQuery q = prepared(*db_, QStringLiteral("UPDATE tbl_Transaction SET Authorised = 1 WHERE RecNo = ?"));
            for (long long recNo : recNos) {
                q.bindValue(0, recNo);
                run(q);
            }
            tx.commit();
        });
        return r;
    }

    StepResult slipUpload() {
        StepResult r;
        r.name = "slip upload";
        r.rows = n_;
        prompt_.clearAnswer = Answer::No;  // the template rows stay in the batch beside the slip rows
        SlipResult res;
        timeReal(r, [&] {
            res = SlipUpload(*db_, prompt_, progress_).UploadText(slipFile_, {kTemplateName, DecimalPlaces::With});
        });
        prompt_.requireNoCritical("slip upload");
        if (!res.completed || res.added != n_ || res.cleared)
            fail(QStringLiteral("slip upload: %1 rows added of %2").arg(res.added).arg(n_));

        // Floor: read the lines, one INSERT per line with the account numbers enciphered.
        const SlipLayout& l = slipLayout_;
        const QString gl = padAccount(l.glAccount);
        r.floor = timeFloor([&] {
            const Cipher& cipher = accountCipher();
            const QStringList lines = fileLines(slipFile_);
            Transaction tx(*db_);
            QSqlQuery ins = prepared(*db_, floorInsert());
            long long recNo = 0;
            for (const QString& line : lines) {
                auto cut = [&](const SlipLayout::Field& f) { return line.mid(f.start - 1, f.length).trimmed(); };
                const QString account = padAccount(cut(l.account));
                const QString bank = cut(l.bank);
                const auto cents = parseAmount(cut(l.amount));
                if (!cents) throw std::runtime_error("bad amount");
                const bool interbank = bank != kHomeBankCode;
                const QString account2 = interbank ? gl : account;
                bindFloorRow(ins, ++recNo, QStringLiteral("A"), cipher.encipher(account2), account2,
                             interbank ? cipher.encipher(account) : QString(), interbank ? account : QString(),
                             fromCents(*cents), bank, cut(l.branch), cut(l.slipParticulars), cut(l.homeParticulars),
                             l.slipTransCode, true);
                run(ins);
            }
            tx.commit();
        });
        clearFloorTable();
        return r;
    }

    StepResult dispatchFile() {
        StepResult r;
        r.name = "dispatch";
        r.rows = 2 * n_;
        Dispatch dispatch(*db_, prompt_, progress_);
        // The summary report is not part of the measured work.
        dispatch.setPrinter([](const QString&, const QStringList&) { return QString(); });
        DispatchOptions o;
        o.slipFormat = true;
        o.special = true;
        o.originatingAccount = dispatch.originatingAccounts().value(0);
        o.copyFolder = copyFolder_;
        DispatchOutcome out;
        timeReal(r, [&] { out = dispatch.Salary(o); });
        prompt_.requireNoCritical("dispatch");
        if (!out.written || out.payments != 2 * n_)
            fail(QStringLiteral("dispatch: %1 payments written of %2").arg(out.payments).arg(2 * n_));
        if (QFileInfo(out.dispatchFile).size() != (2 * n_ + 4) * dispatch::kBlockLength)
            fail(QStringLiteral("dispatch: the file has the wrong size"));

        // Floor: read the rows, build and encipher one 128-character block per row, write both files.
        r.floor = timeFloor([&] {
            const Cipher cipher(QStringLiteral("3009291841"));  // a new file code: one key derivation
            QFile file(root_ + QStringLiteral("/Down/floor.txt"));
            QFile copy(copyFolder_ + QStringLiteral("/floor.txt"));
            if (!file.open(QIODevice::WriteOnly) || !copy.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the floor's files");
            QSqlQuery read =
                prepared(*db_, QStringLiteral("SELECT AccountNumber2, DestinationAccount2, DC, Amount, "
                                              "BankCode, BranchCode, TransPerticular, BankTransPerticular, "
                                              "SlipTransCode FROM tbl_Transaction WHERE Authorised = 1 "
                                              "AND (Type = ? OR Type = ?) ORDER BY RecNo"));
            read.bindValue(0, QStringLiteral("A"));
            read.bindValue(1, QStringLiteral("C"));
            run(read);
            QString block(dispatch::kBlockLength, QLatin1Char(' '));
            auto put = [&](int pos, const QString& text) { block.replace(pos - 1, text.size(), text); };
            const QString blank(dispatch::kBlockLength, QLatin1Char(' '));
            while (read.next()) {
                block = blank;
                put(1, read.value(0).toString());
                put(17, read.value(2).toString());
                put(18, dispatch::amountText(storedAmount(read.value(3).toDouble())).rightJustified(17, QLatin1Char(' ')));
                if (read.value(4).toString() != kHomeBankCode) {
                    put(48, read.value(8).toString());
                    put(50, read.value(4).toString());
                    put(54, read.value(5).toString());
                    put(57, read.value(6).toString().left(20));
                    put(77, o.originatingAccount);
                    put(89, read.value(1).toString());
                }
                put(107, read.value(7).toString().left(20));
                const QByteArray bytes = cipher.encipher(block).toLatin1();
                if (file.write(bytes) != bytes.size() || copy.write(bytes) != bytes.size())
                    throw std::runtime_error("cannot write the floor's files");
            }
        });
        return r;
    }

    static QString floorInsert() {
        return QStringLiteral(
            "INSERT INTO bench_Floor (RecNo, Type, AccountNumber, AccountNumber2, DestinationAccount, "
            "DestinationAccount2, DC, Amount, BankCode, BranchCode, TransPerticular, BankTransPerticular, "
            "SlipTransCode, Authorised) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    }

    static void bindFloorRow(QSqlQuery& q, long long recNo, const QString& type, const QString& account,
                             const QString& account2, const QString& destination, const QString& destination2,
                             double amount, const QString& bank, const QString& branch, const QString& particulars,
                             const QString& bankParticulars, const QString& transCode, bool authorised) {
        const QVariant nullText(QMetaType::fromType<QString>());
        q.bindValue(0, recNo);
        q.bindValue(1, type);
        q.bindValue(2, account);
        q.bindValue(3, account2);
        q.bindValue(4, destination.isEmpty() ? nullText : QVariant(destination));
        q.bindValue(5, destination2.isEmpty() ? nullText : QVariant(destination2));
        q.bindValue(6, QStringLiteral("C"));
        q.bindValue(7, amount);
        q.bindValue(8, bank);
        q.bindValue(9, branch);
        q.bindValue(10, particulars);
        q.bindValue(11, bankParticulars);
        q.bindValue(12, transCode);
        q.bindValue(13, authorised ? 1 : 0);
    }

    long long n_;
    QTemporaryDir dir_;
    QString root_;
    QString copyFolder_;
    QString workbookFile_;
    QString amountsFile_;
    QString slipFile_;
    SlipLayout slipLayout_;
    BenchPrompt prompt_;
    GapProgress progress_;
    PeakMemory memory_;
    std::unique_ptr<AddUPDate> db_;
};

// Runs the road at one N in this process and prints its figures, with machine-readable lines
// ("RESULT ...", "PEAK ...") for the process that started it.
int runOne(long long n, const QString& workbook) {
    const auto setupStart = SteadyClock::now();
    Road road(n, workbook);
    road.setUp();
    std::printf("N = %lld: set up in %.1f s\n", n, secondsSince(setupStart));
    std::fflush(stdout);
    const std::vector<StepResult> steps = road.runAll();
    std::printf("  %-13s %9s %10s %10s %12s %7s %11s %9s\n", "step", "rows", "time s", "floor s", "rows/s", "x floor",
                "longest gap", "peak MB");
    for (const StepResult& s : steps) {
        std::printf("  %-13s %9lld %10.3f %10.3f %12.0f %7.2f %9.0f ms %9.1f\n", s.name, s.rows, s.real, s.floor,
                    static_cast<double>(s.rows) / s.real, s.real / s.floor, s.longestGap * 1000.0, s.peakKb / 1024.0);
    }
    for (const StepResult& s : steps)
        std::printf("  longest gap of %s: %s\n", s.name, s.longestGapPlace.toLocal8Bit().constData());
    for (const StepResult& s : steps)
        if (s.childPeakKb > 0)
            std::printf("  %s: peak memory of the reader process %.1f MB; with the step's %.1f MB: %.1f MB\n", s.name,
                        s.childPeakKb / 1024.0, s.peakKb / 1024.0, (s.peakKb + s.childPeakKb) / 1024.0);
    const long long peak = road.memory().processPeakKb();
    std::printf("  peak memory of the process: %.1f MB\n", peak / 1024.0);
    for (const StepResult& s : steps)
        std::printf("RESULT\t%s\t%lld\t%lld\t%.6f\t%.6f\t%.6f\t%lld\t%lld\n", s.name, n, s.rows, s.real, s.floor,
                    s.longestGap, s.progressCalls, s.peakKb);
    for (const StepResult& s : steps)
        if (s.childPeakKb > 0) std::printf("CHILD\t%s\t%lld\t%lld\t%lld\n", s.name, n, s.childPeakKb, s.peakKb);
    std::printf("PEAK\t%lld\t%lld\n", n, peak);
    std::fflush(stdout);
    return 0;
}

struct Parsed {
    long long rows = 0;
    double real = 0, floor = 0, gap = 0;
    long long peakKb = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    // The workbook reader is in the program folder, not beside the benchmark.
    if (qEnvironmentVariableIsEmpty("PAYMENTS_PROGRAM_DIR")) qputenv("PAYMENTS_PROGRAM_DIR", PAYMENTS_BENCH_PROGRAM_DIR);

    if ((args.size() == 2 || args.size() == 3) && args[0] == QLatin1String("--one")) {
        bool ok = false;
        const long long n = args[1].toLongLong(&ok);
        if (!ok || n < 1) fail(QStringLiteral("N must be a whole number of at least 1"));
        try {
            return runOne(n, args.value(2));
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
        }
    }

    std::vector<long long> ns;
    int repeat = 1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        bool ok = false;
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size()) {
            repeat = args[++i].toInt(&ok);
            if (ok && repeat >= 1) continue;
        } else {
            const long long n = args[i].toLongLong(&ok);
            if (ok && n >= 1) {
                ns.push_back(n);
                continue;
            }
        }
        std::fprintf(stderr, "usage: payment_road_bench [--repeat R] [N ...]   (default: 1000 10000 100000)\n");
        return 2;
    }
    if (ns.empty()) ns = {1000, 10000, 100000};

    // step name -> N -> figures (best time and best floor of the runs, longest gap of any run);
    // the steps in road order.
    std::vector<std::string> order;
    std::map<std::string, std::map<long long, Parsed>> results;
    std::map<long long, long long> peaks;
    std::map<long long, std::pair<long long, long long>> readerPeaks;  // N -> reader process, step (kB)
    QTemporaryDir books;
    for (long long n : ns) {
        QStringList runArgs{QStringLiteral("--one"), QString::number(n)};
        if (n <= kWorkbookRows) {
            const QString book = books.filePath(QStringLiteral("payroll-%1.xls").arg(n));
            const auto start = SteadyClock::now();
            writeWorkbook(book, n);
            std::printf("N = %lld: workbook written in %.1f s (%.1f MB)\n", n, secondsSince(start),
                        QFileInfo(book).size() / 1048576.0);
            runArgs << book;
        }
        for (int run = 0; run < repeat; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), runArgs);
            if (!child.waitForStarted()) fail(QStringLiteral("cannot start a run for N = %1").arg(n));
            child.waitForFinished(-1);
            const QString output = QString::fromUtf8(child.readAllStandardOutput());
            for (const QString& line : output.split(QLatin1Char('\n'))) {
                const QStringList f = line.split(QLatin1Char('\t'));
                if (f.value(0) == QLatin1String("RESULT") && f.size() == 9) {
                    const std::string name = f[1].toStdString();
                    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
                    const Parsed now{f[3].toLongLong(), f[4].toDouble(), f[5].toDouble(), f[6].toDouble(),
                                     f[8].toLongLong()};
                    auto [it, fresh] = results[name].try_emplace(n, now);
                    if (!fresh) {
                        Parsed& best = it->second;
                        best.real = std::min(best.real, now.real);
                        best.floor = std::min(best.floor, now.floor);
                        best.gap = std::max(best.gap, now.gap);
                        best.peakKb = std::max(best.peakKb, now.peakKb);
                    }
                } else if (f.value(0) == QLatin1String("CHILD") && f.size() == 5) {
                    auto& [reader, step] = readerPeaks[n];
                    reader = std::max(reader, f[3].toLongLong());
                    step = std::max(step, f[4].toLongLong());
                } else if (f.value(0) == QLatin1String("PEAK") && f.size() == 3) {
                    peaks[n] = std::max(peaks[n], f[2].toLongLong());
                } else if (!line.isEmpty()) {
                    std::printf("%s\n", line.toLocal8Bit().constData());
                }
            }
            std::fflush(stdout);
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                fail(QStringLiteral("the run for N = %1 failed").arg(n));
        }
    }

    // Summary: rows per second, ratio to the floor, growth from the smallest N, longest gap.
    const long long smallest = *std::min_element(ns.begin(), ns.end());
    std::printf("\nSummary%s\n", repeat > 1 ? qPrintable(QStringLiteral(" (best of %1 runs)").arg(repeat)) : "");
    std::printf("  %-13s %8s %10s %8s %13s %12s\n", "step", "N", "rows/s", "x floor",
                qPrintable(QStringLiteral("x N=%1 time").arg(smallest)), "longest gap");
    for (const std::string& name : order) {
        for (long long n : ns) {
            if (!results[name].count(n)) continue;  // the workbook step runs only where a sheet holds N rows
            const Parsed& p = results[name][n];
            QString growth;
            if (n != smallest && results[name].count(smallest))
                growth = QString::number(p.real / results[name][smallest].real, 'f', 1);
            std::printf("  %-13s %8lld %10.0f %8.2f %13s %9.0f ms\n", name.c_str(), n,
                        static_cast<double>(p.rows) / p.real, p.real / p.floor, qPrintable(growth), p.gap * 1000.0);
        }
    }
    for (long long n : ns) std::printf("  peak memory at N=%lld: %.1f MB\n", n, peaks[n] / 1024.0);
    for (const auto& [n, kb] : readerPeaks)
        std::printf("  workbook step at N=%lld: reader process %.1f MB, step %.1f MB, together %.1f MB\n", n,
                    kb.first / 1024.0, kb.second / 1024.0, (kb.first + kb.second) / 1024.0);
    return 0;
}
