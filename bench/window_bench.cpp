// How the long windows feel at N payees: the authorisation window over a batch of N rows, the
// manual amounts grid choosing a template of N payees and the payee-list preview of that
// template, each opened offscreen. For every action it prints the time until the window is on
// screen (or the action done), the longest time the event loop was blocked (a timer that should
// fire every 5 ms notes the longest pause between two firings) and the peak memory.
//
//   window_bench            N = 100000
//   window_bench 20000      the N given
//   WINDOW_BENCH_SHOT=preview.png window_bench 500    also a picture of the preview
//
// See bench/README.md for what each figure means.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "batch/AddToBatch.h"
#include "batch/AmountWindows.h"
#include "bench/BenchSupport.h"
#include "core/AddUPDate.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/report/Report.h"

using namespace payments;
using namespace payments::bench;

namespace {

const QString kTemplateCode = QStringLiteral("T");
const QString kTemplateName = QStringLiteral("Bench Payees");

// Prints the reason to stderr and exits with status 1. It flushes stdout first so the table rows
// printed so far are not lost. Because it is [[noreturn]], callers such as openFile and saveFile
// need no return after it.
[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "window_bench: %s\n", why.toLocal8Bit().constData());
    std::fflush(stdout);
    std::exit(1);
}

// Answers every question Yes, records the messages; a critical message ends the benchmark.
class BenchPrompt final : public Prompt {
public:
    // Any Critical message ends the run. Every other message gets Yes, whatever buttons it offers,
    // so confirmations inside a timed action never wait for a person.
    Answer message(const QString& text, Icon icon, const QString&, Buttons) override {
        if (icon == Icon::Critical) fail(QStringLiteral("message: ") + text);
        return Answer::Yes;
    }
    // None of the timed actions should ask for a file, so any file dialog ends the run instead of
    // blocking it.
    QString openFile(const QString& caption, const QString&, const QString&) override {
        fail(QStringLiteral("unexpected file dialog: ") + caption);
    }
    QString saveFile(const QString& caption, const QString&, const QString&) override {
        fail(QStringLiteral("unexpected file dialog: ") + caption);
    }
};

// A timer that should fire every 5 ms: the longest pause between two firings (or between the
// start and the first, or the last and the end) is the longest the event loop was blocked.
class Watchdog {
public:
    // A precise 5 ms timer can only fire when the event loop runs. So a synchronous stretch of
    // work inside an action shows up as one long gap between two beats.
    Watchdog() {
        timer_.setInterval(5);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
    }
    // Restarting the clock with last_ at 0 makes the first gap run from the start of the step.
    // Resetting longest_ keeps one step's block out of the next step's figure.
    void begin() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The final beat counts the gap from the last firing to the end. For example, if an action
    // blocks for 800 ms right before returning and the timer never fires after it, that 800 ms is
    // still reported.
    double endMs() {
        beat();
        timer_.stop();
        return longest_;
    }

private:
    // Gaps are measured in nanoseconds and reported in ms. For example, with last_ = 5,000,000 ns
    // and now = 12,000,000 ns the gap is 7 ms.
    void beat() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, static_cast<double>(now - last_) / 1e6);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double longest_ = 0;
};

// Runs the event loop until the condition holds (or 60 s have passed).
void waitFor(const std::function<bool()>& done) {
    // Each pass processes events for at most 5 ms, so the watchdog timer keeps firing while
    // waiting. After 60000 ms without the condition holding, the run fails.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 60000) fail(QStringLiteral("timed out waiting for a window"));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Notes the first paint of a widget.
class FirstPaint final : public QObject {
public:
    // Installed on a viewport before the widget is shown, so the very first Paint is seen.
    // Returning false lets the paint go on normally.
    explicit FirstPaint(QWidget* w) { w->installEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// sendEvent delivers the press and then the release synchronously. Their handling is therefore
// inside the timed action, not queued after it.
void sendKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class Bench {
public:
    // Builds a program folder inside a temporary directory. ODBCINI is set before connecting so
    // the ODBC settings are read from that folder. The folder gets the subfolders, the main
    // database file, ODBC.txt, whose write must return exactly 2 bytes, and a copy of
    // PayeeNames.rpt, which payeeList opens. Any failure ends the run.
    explicit Bench(long long n) : n_(n) {
        if (!dir_.isValid()) fail(QStringLiteral("no temporary folder"));
        root_ = dir_.path();
        qputenv("ODBCINI", (root_ + QStringLiteral("/odbc.ini")).toUtf8());
        for (const char* d : {"DBase", "Down", "infiles", "Reports", "home"})
            QDir().mkpath(root_ + QLatin1Char('/') + QLatin1String(d));
        createDatabaseFile(root_ + QStringLiteral("/DBase/CustomerSal.db"), SchemaSet::Main);
        QFile marker(root_ + QStringLiteral("/ODBC.txt"));
        if (!marker.open(QIODevice::WriteOnly) || marker.write("Y\n") != 2) fail(QStringLiteral("cannot write ODBC.txt"));
        marker.close();
        const QString report = QStringLiteral(PAYMENTS_SOURCE_DIR "/data/reports/PayeeNames.rpt");
        if (!QFile::copy(report, root_ + QStringLiteral("/PayeeNames.rpt"))) fail(QStringLiteral("cannot copy ") + report);
        db_ = std::make_unique<AddUPDate>(ProgramFolder(root_), prompt_);
        if (!db_->Connect()) fail(QStringLiteral("cannot connect"));
    }
    // The connection is closed first, before the two data sources are removed. The temporary
    // folder goes later, when dir_ is destroyed with the other members.
    ~Bench() {
        db_.reset();
        removeDataSource(kDataSource);
        removeDataSource(kDataSource2);
    }

    // Template T with N payees, each with an amount, all added to the batch.
    void setUp() {
        AddUPDate& db = *db_;
        {
            // All N payee rows are inserted inside one transaction that is committed only at the
            // end of the block.
            Transaction tx(db);
            db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES (?, ?)"),
                    {kTemplateCode, kTemplateName});
            // Prepared once and rebound for every row, so the SQL is not parsed N times.
            QSqlQuery ins(db.database());
            if (!ins.prepare(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, "
                                            "BranchCode, BranchName, AccountNo, Amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
                fail(ins.lastError().text());
            for (long long i = 0; i < n_; ++i) {
                const Branch& b = branchAt(i);
                // Each payee code is the template code followed by ownCode(i), so every payee
                // belongs to template T.
                ins.bindValue(0, kTemplateCode + ownCode(i));
                // Names are 1-based: row i = 0 becomes "Payee 1 Lindqvist-Moreau".
                ins.bindValue(1, QStringLiteral("Payee %1 Lindqvist-Moreau").arg(i + 1));
                ins.bindValue(2, QLatin1String(b.bank));
                ins.bindValue(3, QLatin1String(b.bankName));
                ins.bindValue(4, QLatin1String(b.branch));
                ins.bindValue(5, QLatin1String(b.branchName));
                ins.bindValue(6, accountAt(i));
                ins.bindValue(7, fromCents(amountAt(i, 1)));
                if (!ins.exec()) fail(ins.lastError().text());
            }
            tx.commit();
        }
        NullProgress none;
        // Adds the one template to the batch. The check requires exactly one batch row per payee;
        // any other count ends the run.
        const AddToBatchResult added = addTemplatesToBatch(db, prompt_, none, {{kTemplateCode, kTemplateName}});
        if (added.rowsAdded != n_) fail(QStringLiteral("%1 rows added to the batch of %2").arg(added.rowsAdded).arg(n_));
    }

    // Prints a header, then one row per timed action for each window in turn, then the whole
    // process's peak memory.
    void run() {
        std::printf("Windows at N = %lld (offscreen)\n\n", n_);
        std::printf("  %-16s %-30s %9s %14s %9s\n", "window", "action", "time s", "longest block", "peak MB");
        authorisation();
        manualAmounts();
        payeeList();
        std::printf("\n  peak memory of the process: %.1f MB\n", memory_.processPeakKb() / 1024.0);
    }

private:
    // Times an action: wall time, the longest block of the event loop and the peak memory.
    void measure(const char* window, const char* action, const std::function<void()>& fn) {
        // The memory peak is reset and the watchdog started before the clock. The elapsed time is
        // read before endMs, so the watchdog's last beat is not part of the time.
        memory_.resetForStep();
        QElapsedTimer t;
        watchdog_.begin();
        t.start();
        fn();
        const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double blockMs = watchdog_.endMs();
        std::printf("  %-16s %-30s %9.3f %11.0f ms %9.1f\n", window, action, seconds, blockMs,
                    memory_.stepPeakKb() / 1024.0);
        std::fflush(stdout);
    }

    void authorisation() {
        std::unique_ptr<FormAuthorized> w;
        QTableView* grid = nullptr;
        // The time covers building the window, which includes loading the batch, until its grid
        // viewport first paints.
        measure("Authorization", "open (to first paint)", [&] {
            w = std::make_unique<FormAuthorized>(*db_, &prompt_);
            grid = w->findChild<QTableView*>(QStringLiteral("MSGrid1"));
            FirstPaint painted(grid->viewport());
            w->show();
            waitFor([&] { return painted.painted; });
        });
        // The grid must show N + 1 rows for a batch of N.
        if (grid->model()->rowCount() != n_ + 1) fail(QStringLiteral("the authorisation grid shows the wrong rows"));
        measure("Authorization", "scroll to the end and back", [&] {
            grid->setFocus();
            // Events are processed after each PageDown so every repaint happens, and is timed,
            // inside the step.
            for (int i = 0; i < 20; ++i) {
                sendKey(grid, Qt::Key_PageDown);
                QCoreApplication::processEvents();
            }
            sendKey(grid, Qt::Key_End);
            QCoreApplication::processEvents();
            grid->scrollToBottom();
            QCoreApplication::processEvents();
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
            QCoreApplication::processEvents();
            grid->scrollToTop();
            QCoreApplication::processEvents();
        });
        measure("Authorization", "tick 100 rows with Space", [&] {
            // Starts on row 0, column 2. Each pass sends Space, then Down, so 100 consecutive rows
            // are toggled.
            grid->setCurrentIndex(grid->model()->index(0, 2));
            for (int i = 0; i < 100; ++i) {
                sendKey(grid, Qt::Key_Space);
                sendKey(grid, Qt::Key_Down);
                QCoreApplication::processEvents();
            }
        });
        measure("Authorization", "Select All", [&] {
            // The button named cmdDelete is the one clicked for Select All.
            w->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
            QCoreApplication::processEvents();
        });
        measure("Authorization", "Authorise Selected", [&] {
            // The button named cmdClearAll is clicked for Authorise Selected. The count that
            // follows expects all N batch rows authorised.
            w->findChild<QPushButton*>(QStringLiteral("cmdClearAll"))->click();
            QCoreApplication::processEvents();
        });
        const long long authorised =
            db_->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Transaction WHERE Authorised = 1")).toLongLong();
        if (authorised != n_) fail(QStringLiteral("%1 rows authorised of %2").arg(authorised).arg(n_));
        // Destroying the window is timed, and processEvents runs any events it leaves queued.
        measure("Authorization", "close", [&] {
            w.reset();
            QCoreApplication::processEvents();
        });
    }

    void manualAmounts() {
        std::unique_ptr<FormAddSpAmount> w;
        QTableView* grid = nullptr;
        QComboBox* combo = nullptr;
        // Opening is timed before the N-payee template is chosen.
        measure("Manual Update", "open (a small template)", [&] {
            w = std::make_unique<FormAddSpAmount>(*db_, &prompt_);
            grid = w->findChild<QTableView*>(QStringLiteral("MSGrid1"));
            combo = w->findChild<QComboBox*>(QStringLiteral("cmbPerticular"));
            FirstPaint painted(grid->viewport());
            w->show();
            waitFor([&] { return painted.painted; });
        });
        // The combo holds template codes as item data; findData gives -1 when T is not listed.
        const int big = combo->findData(kTemplateCode);
        if (big < 0) fail(QStringLiteral("the bench template is not listed"));
        measure("Manual Update", "choose the N-payee template", [&] {
            // A new watcher is installed before the selection changes, so the wait ends at the
            // repaint that follows loading N payees.
            FirstPaint painted(grid->viewport());
            combo->setCurrentIndex(big);
            waitFor([&] { return painted.painted; });
        });
        // Like the authorisation grid, this one must show N + 1 rows.
        if (grid->model()->rowCount() != n_ + 1) fail(QStringLiteral("the manual grid shows the wrong rows"));
        measure("Manual Update", "scroll to the end and back", [&] {
            grid->setFocus();
            sendKey(grid, Qt::Key_End);
            QCoreApplication::processEvents();
            grid->scrollToBottom();
            QCoreApplication::processEvents();
            grid->scrollToTop();
            QCoreApplication::processEvents();
        });
        measure("Manual Update", "Save", [&] {
            // Clicking CommandSave saves the amounts of all N rows shown.
            w->findChild<QPushButton*>(QStringLiteral("CommandSave"))->click();
            QCoreApplication::processEvents();
        });
        measure("Manual Update", "close", [&] {
            w.reset();
            QCoreApplication::processEvents();
        });
    }

    void payeeList() {
        // Parameter 0 carries the template code and parameter 1 its name, each as a
        // "name;value;true" string.
        measure("Templates Data", "Show / Print (to first show)", [&] {
            Report report(*db_, prompt_);
            report.setDestination(Report::Destination::Preview);
            report.setReportFileName(root_ + QStringLiteral("\\PayeeNames.rpt"));
            report.setParameterField(0, QStringLiteral("Code;") + kTemplateCode + QStringLiteral(";true"));
            report.setParameterField(1, QStringLiteral("Perti;") + kTemplateName + QStringLiteral(";true"));
            // Closes the preview as soon as it is on screen.
            QTimer closer;
            closer.setInterval(5);
            // Polls every 5 ms for a visible top-level widget named ReportPreview. The timer is
            // stopped first so the preview is handled once. The close is queued with a zero-delay
            // single shot so it runs after this slot returns.
            QObject::connect(&closer, &QTimer::timeout, [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->objectName() == QLatin1String("ReportPreview") && top->isVisible()) {
                        closer.stop();
                        // WINDOW_BENCH_SHOT=<file.png> keeps a picture of the preview to look at.
                        const QString shot = qEnvironmentVariable("WINDOW_BENCH_SHOT");
                        if (!shot.isEmpty()) top->grab().save(shot);
                        QTimer::singleShot(0, top, [top] { top->close(); });
                    }
            });
            closer.start();
            // closer can only fire while report.run() processes events, so the time covers the
            // preview appearing and being closed.
            if (!report.run()) fail(QStringLiteral("the preview failed"));
        });
    }

    long long n_;
    QTemporaryDir dir_;
    QString root_;
    // Declared before db_, which is given prompt_ when it is built, so prompt_ is constructed
    // first and destroyed last.
    BenchPrompt prompt_;
    std::unique_ptr<AddUPDate> db_;
    Watchdog watchdog_;
    PeakMemory memory_;
};

}  // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform unless the caller has already chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Drops the program name. QApplication has already taken its own options out of the arguments.
    const QStringList args = QCoreApplication::arguments().mid(1);
    long long n = 100000;
    if (!args.isEmpty()) {
        bool ok = false;
        n = args[0].toLongLong(&ok);
        // N must be a whole number of at least 1; for example "abc" or 0 prints the usage line and
        // exits.
        if (!ok || n < 1) fail(QStringLiteral("usage: window_bench [N]"));
    }
    // Building the Bench creates the folder and connects to the database. Filling it is timed
    // separately below.
    Bench bench(n);
    QElapsedTimer t;
    t.start();
    bench.setUp();
    std::printf("set up %lld payees and a batch of %lld rows in %.1f s\n", n, n, t.elapsed() / 1000.0);
    bench.run();
    return 0;
}
