#include "core/xls/Workbook.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <random>

#include "core/Progress.h"

using payments::Workbook;
using payments::WorkbookError;
using Kind = payments::WorkbookError::Kind;

namespace {

QString sample(const char* name) {
    return qEnvironmentVariable("PAYMENTS_SOURCE_DIR") + QStringLiteral("/core/xls/tests/") + QLatin1String(name);
}

// Runs f and returns the kind of WorkbookError it throws; fails the test when it throws nothing.
template <typename F>
Kind failureOf(F&& f) {
    try {
        f();
    } catch (const WorkbookError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        return e.kind();
    }
    ADD_FAILURE() << "no WorkbookError thrown";
    return Kind::Other;
}

}  // namespace

TEST(Workbook, ReadsCellsOfTheFirstSheetAsTheWorkbookHoldsThem) {
    Workbook book(sample("payments.xls"));
    EXPECT_EQ(book.selectedSheet(), 1);
    EXPECT_EQ(book.rowCount(), 9);
    EXPECT_EQ(book.columnCount(), 3);

    struct Case {
        int row, column;
        QVariant expected;
    };
    const Case cases[] = {
        {1, 1, QStringLiteral("Payee code")},
        {2, 1, 4711},    // a whole number comes back as an integer
        {2, 3, 1500.5},  // a fraction as a double
        {3, 1, QStringLiteral("A12")},
        {3, 3, 2000},
        {4, 2, QStringLiteral("Imogen O'Dare")},
        {4, 3, -0.05},
        {5, 1, QStringLiteral("  007 ")},  // text is returned untouched, blanks and all
        {5, 3, 123456789.125},
        {7, 3, QStringLiteral("abc")},
        {9, 1, QDate(2026, 12, 6)},
        {9, 2, QStringLiteral("Ünïcode näme")},
        {9, 3, 3000000000.0},  // beyond 32 bits stays a double, exactly
    };
    for (const Case& c : cases) {
        const QVariant v = book.cell(c.row, c.column);
        EXPECT_EQ(v, c.expected) << c.row << "," << c.column << " read " << v.toString().toStdString();
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.row << "," << c.column;
    }
}

TEST(Workbook, EmptyCellsAndCellsBeyondTheUsedAreaReadAsEmpty) {
    Workbook book(sample("payments.xls"));
    for (auto [row, column] : {std::pair{6, 3}, {7, 2}, {1, 4}, {10, 1}, {Workbook::kMaxRows, Workbook::kMaxColumns}}) {
        const QVariant v = book.cell(row, column);
        EXPECT_TRUE(v.isNull()) << row << "," << column << " read " << v.toString().toStdString();
        EXPECT_TRUE(Workbook::isEmpty(v));
    }
    // An empty text counts as empty too; a blank does not.
    EXPECT_TRUE(Workbook::isEmpty(book.cell(8, 3)));
    EXPECT_FALSE(Workbook::isEmpty(QStringLiteral(" ")));
    EXPECT_FALSE(Workbook::isEmpty(0));
}

TEST(Workbook, SelectsWorksheetsByOneBasedIndex) {
    Workbook book(sample("payments.xls"));
    ASSERT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheetName(1), QStringLiteral("Payments"));
    EXPECT_EQ(book.sheetName(2), QStringLiteral("Second"));

    book.selectSheet(2);
    EXPECT_EQ(book.selectedSheet(), 2);
    EXPECT_EQ(book.cell(1, 1), QVariant(QStringLiteral("second sheet")));
    EXPECT_EQ(book.cell(3, 2), QVariant(42));
    EXPECT_EQ(book.cell(5, 4), QVariant(0.25));
    EXPECT_TRUE(book.cell(2, 1).isNull());

    book.selectSheet(3);
    EXPECT_EQ(book.rowCount(), 0);
    EXPECT_TRUE(book.cell(1, 1).isNull());

    // Back to the first: the reader does not keep the previous sheet's cells.
    book.selectSheet(1);
    EXPECT_EQ(book.cell(2, 1), QVariant(4711));

    // A moved workbook keeps its sheet and handle.
    Workbook moved(std::move(book));
    EXPECT_EQ(moved.cell(3, 1), QVariant(QStringLiteral("A12")));
}

TEST(Workbook, FailuresCarryTheirKind) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.xls"));
    QFile(empty).open(QIODevice::WriteOnly);
    // The first 2 KB of a real workbook: a valid start, then nothing.
    const QString truncated = dir.filePath(QStringLiteral("truncated.xls"));
    {
        QFile in(sample("payments.xls"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(truncated);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.read(2048));
    }

    struct Case {
        QString path;
        Kind kind;
    };
    const Case opens[] = {
        {sample("missing.xls"), Kind::FileNotFound},
        {QString(), Kind::FileNotFound},
        {sample("not_a_workbook.xls"), Kind::NotAWorkbook},
        {empty, Kind::NotAWorkbook},
        {truncated, Kind::NotAWorkbook},
        {dir.path(), Kind::NotAWorkbook},
    };
    for (const Case& c : opens) EXPECT_EQ(failureOf([&] { Workbook w(c.path); }), c.kind) << c.path.toStdString();

    Workbook book(sample("payments.xls"));
    for (int index : {0, -1, 4, 70000})
        EXPECT_EQ(failureOf([&] { book.selectSheet(index); }), Kind::SheetOutOfRange) << index;
    EXPECT_EQ(failureOf([&] { book.sheetName(4); }), Kind::SheetOutOfRange);
    EXPECT_EQ(book.selectedSheet(), 1) << "a failed selection keeps the sheet selected before";

    for (auto [row, column] :
         {std::pair{0, 1}, {1, 0}, {-3, 2}, {Workbook::kMaxRows + 1, 1}, {1, Workbook::kMaxColumns + 1}})
        EXPECT_EQ(failureOf([&, r = row, c = column] { book.cell(r, c); }), Kind::InvalidArgument) << row << "," << column;
}

namespace {

QString calc(const QString& name) { return sample("calc/") + name; }

// The payroll workbook saved by LibreOffice Calc (and by Gnumeric as Excel 5/95).
const char* const kPayrollFiles[] = {"payroll.xls", "payroll.b5.xls", "payroll.xlsx", "payroll.ods"};

// Copies a file with its bytes changed by f.
QString damagedCopy(const QTemporaryDir& dir, const QString& from, const QString& name,
                    const std::function<void(QByteArray&)>& f) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = in.readAll();
    f(bytes);
    const QString path = dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(bytes);
    return path;
}

// A stand-in for the reader program: a shell script.
QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Restores the real reader program when a test ends.
struct ReaderGuard {
    ~ReaderGuard() { Workbook::setReaderProgram({}); }
};

}  // namespace

// The same payroll saved as .xls (BIFF8), Excel 5/95 (BIFF7), .xlsx and .ods reads the same:
// typed, formatted and computed amounts (a formula reads as its stored result), texts, codes.
TEST(Workbook, ReadsWorkbooksSavedByASpreadsheetProgramAlikeInEveryFormat) {
    struct Case {
        int row, column;
        QVariant expected;
    };
    const Case cases[] = {
        {1, 3, QStringLiteral("Net pay")},
        {2, 1, 4711},
        {2, 3, 1500.5},                    // a currency-formatted number
        {3, 1, QStringLiteral("004712")},  // a code typed as text keeps its zeros
        {3, 3, 2000},                      // thousands separator format
        {4, 3, 150.25},                    // =100+50.25
        {5, 3, 2787.65},                   // =3200-412.35
        {6, 2, QStringLiteral("Zoë Ångström")},
        {6, 3, QStringLiteral("1,250.00")},  // an amount typed as text
        {7, 2, QStringLiteral("Łukasz Wróbel")},
        {8, 3, 1234.57},  // =ROUND(1234.567;2)
        {9, 3, 40.5},     // =D10*2, a reference to another cell
        {10, 4, 20.25},
        {11, 2, QStringLiteral("after the list")},
        {12, 1, QDate(2026, 12, 6)},  // a date by its number format
    };
    for (const char* file : kPayrollFiles) {
        SCOPED_TRACE(file);
        Workbook book(calc(QLatin1String(file)));
        ASSERT_EQ(book.sheetCount(), 2);
        EXPECT_EQ(book.sheetName(1), QStringLiteral("Payroll"));
        EXPECT_EQ(book.rowCount(), 12);
        for (const Case& c : cases) {
            const QVariant v = book.cell(c.row, c.column);
            EXPECT_EQ(v, c.expected) << c.row << "," << c.column << " read " << v.toString().toStdString();
            EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.row << "," << c.column;
        }
        EXPECT_TRUE(book.cell(10, 3).isNull()) << "the list ends with an empty amount";
        // A text amount with blanks around it: .ods loses the leading blank (liborcus drops the
        // space element Calc writes for it), which an amount reader trims anyway.
        EXPECT_EQ(book.cell(7, 3).toString().trimmed(), QStringLiteral("75.50"));
        book.selectSheet(2);
        EXPECT_EQ(book.cell(1, 1), QVariant(QStringLiteral("second sheet")));
        EXPECT_EQ(book.cell(2, 2), QVariant(42));
    }
}

// A formula whose stored result is an error reads as the error's text, never as an empty cell
// (which would end a list there). liborcus does not pass on which error, so .xlsx and .ods show
// "#N/A".
TEST(Workbook, AFormulaWithAnErrorResultReadsAsTheErrorNotAsEmpty) {
    const std::pair<const char*, const char*> cases[] = {{"payroll_error.xls", "#DIV/0!"},
                                                         {"payroll_error.b5.xls", "#DIV/0!"},
                                                         {"payroll_error.xlsx", "#N/A"},
                                                         {"payroll_error.ods", "#N/A"}};
    for (const auto& [file, shown] : cases) {
        Workbook book(calc(QLatin1String(file)));
        EXPECT_EQ(book.cell(4, 3), QVariant(QLatin1String(shown))) << file;
        EXPECT_EQ(book.cell(5, 3), QVariant(10)) << file;
    }
}

// The type is told by the content: a workbook under another name reads, a text file named .xlsx
// does not.
TEST(Workbook, TellsTheTypeByContentNotByName) {
    QTemporaryDir dir;
    const std::pair<const char*, const char*> renamed[] = {
        {"payroll.xlsx", "payroll.xls"}, {"payroll.ods", "payroll.xlsx"}, {"payroll.xls", "payroll.ods"}};
    for (const auto& [from, to] : renamed) {
        const QString path = damagedCopy(dir, calc(QLatin1String(from)), QLatin1String(to), [](QByteArray&) {});
        Workbook book(path);
        EXPECT_EQ(book.cell(4, 3), QVariant(150.25)) << from << " named " << to;
    }
    const QString text =
        damagedCopy(dir, sample("not_a_workbook.xls"), QStringLiteral("text.xlsx"), [](QByteArray&) {});
    EXPECT_EQ(failureOf([&] { Workbook w(text); }), Kind::NotAWorkbook);
}

// Damaged files made from the fixtures: cut at many places, bytes overwritten, and a few
// targeted faults. Each one either reads or is "not a workbook"; nothing crashes this process.
TEST(Workbook, DamagedWorkbooksReadOrAreNotAWorkbook) {
    QTemporaryDir dir;
    std::mt19937 random(19);
    int refused = 0, read = 0;
    for (const char* file : kPayrollFiles) {
        const QString source = calc(QLatin1String(file));
        const qsizetype size = QFileInfo(source).size();
        std::vector<std::pair<QString, std::function<void(QByteArray&)>>> damages;
        for (int i = 1; i <= 8; ++i)
            damages.push_back({QStringLiteral("cut%1").arg(i), [=](QByteArray& b) { b.truncate(size * i / 9); }});
        for (int i = 0; i < 12; ++i) {
            const unsigned seed = random();
            damages.push_back({QStringLiteral("bytes%1").arg(i), [=](QByteArray& b) {
                                   std::mt19937 r(seed);
                                   for (int k = 0; k < 8; ++k)
                                       b[static_cast<qsizetype>(r() % b.size())] = static_cast<char>(r());
                               }});
        }
        // Lengths and counts set to their largest values where the .xls records keep them.
        damages.push_back({QStringLiteral("ff"), [](QByteArray& b) {
                               for (qsizetype k = 512; k + 4 < b.size(); k += 97) b[k] = b[k + 1] = '\xff';
                           }});
        for (const auto& [name, damage] : damages) {
            const QString path = damagedCopy(dir, source, QLatin1String(file) + QLatin1Char('.') + name, damage);
            try {
                Workbook book(path);
                for (int s = 1; s <= book.sheetCount(); ++s) {
                    book.selectSheet(s);
                    for (int row = 1; row <= std::min(book.rowCount(), 20); ++row) book.cell(row, 3);
                }
                ++read;
            } catch (const WorkbookError& e) {
                EXPECT_EQ(e.kind(), Kind::NotAWorkbook) << path.toStdString() << ": " << e.message().toStdString();
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 0);
    std::cout << "damaged workbooks: " << refused << " refused, " << read << " read\n";
}

// The program trusts nothing the reader process does: a crash, an answer cut short, garbage, an
// answer that claims more cells than it sent, silence beyond the time limit, a reader that
// needs more memory than it may have, all make the file "not a workbook".
TEST(Workbook, AReaderThatMisbehavesMakesTheFileNotAWorkbook) {
    ReaderGuard guard;
    QTemporaryDir dir;
    const QString book = calc(QStringLiteral("payroll.xls"));
    const QString real = Workbook::readerProgram();
    ASSERT_FALSE(real.isEmpty());
    const QByteArray runReal = "\"" + real.toUtf8() + "\" \"$1\"";
    const std::pair<const char*, QByteArray> cases[] = {
        {"crash", "kill -SEGV $$"},
        {"exit 1 after a good answer", runReal + "; exit 1"},
        {"cut short", runReal + " | head -c 300"},
        {"no end frame", runReal + " | head -c -13"},
        {"garbage", "printf 'PWBREAD1garbage garbage garbage'"},
        {"nothing", "exit 0"},
        {"wrong count",
         "printf 'PWBREAD1S\\001\\000\\000\\000xZ\\010\\000\\000\\000\\001\\000\\000\\000\\000\\000\\000\\000'"},
        {"frames after the end",
         "printf 'PWBREAD1Z\\010\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000S\\001\\000\\000\\000x'"},
        {"needs 2 GB",
         "exec python3 -c 'b = bytearray(2 << 30); print(\"PWBREAD1Z\\10\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\", "
         "end=\"\")'"},
    };
    for (const auto& [name, body] : cases) {
        if (QByteArray(name) == "needs 2 GB" && !Workbook::limitsMemory()) continue;
        Workbook::setReaderProgram(
            script(dir, QString::fromLatin1(name).replace(QLatin1Char(0x20), QLatin1Char(0x5f)), body));
        EXPECT_EQ(failureOf([&] { Workbook w(book); }), Kind::NotAWorkbook) << name;
    }
    // An answer with no cells that is whole is a workbook without sheets.
    Workbook::setReaderProgram(
        script(dir, QStringLiteral("empty"),
               "printf 'PWBREAD1Z\\010\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000'"));
    EXPECT_EQ(Workbook(book).sheetCount(), 0);

    Workbook::setReaderProgram(script(dir, QStringLiteral("silent"), "exec sleep 30"), 1);
    EXPECT_EQ(failureOf([&] { Workbook w(book); }), Kind::NotAWorkbook) << "beyond the time limit";

    Workbook::setReaderProgram(dir.filePath(QStringLiteral("none")));
    EXPECT_EQ(failureOf([&] { Workbook w(book); }), Kind::Other) << "no reader program";
}

// While the reader works, the progress shows "Reading the workbook" (no total) and is called
// again and again, so a window's event loop keeps running; it is finished however reading ends.
TEST(Workbook, ReportsProgressWhileTheReaderWorks) {
    struct Recording : payments::Progress {
        QStringList events;
        void start(const QString& label, long long total) override { events << label + QString::number(total); }
        void step(long long) override {
            if (events.isEmpty() || events.last() != QLatin1String("step")) events << QStringLiteral("step");
        }
        void finish() override { events << QStringLiteral("finish"); }
    };
    ReaderGuard guard;
    QTemporaryDir dir;
    const QByteArray real = Workbook::readerProgram().toUtf8();
    Workbook::setReaderProgram(script(dir, QStringLiteral("slow"), "sleep 0.5; exec \"" + real + "\" \"$1\""));
    Recording progress;
    Workbook book(calc(QStringLiteral("payroll.xls")), &progress);
    EXPECT_EQ(progress.events, (QStringList{"Reading the workbook0", "step", "finish"}));
    EXPECT_EQ(book.cell(4, 3), QVariant(150.25));

    Recording failed;
    EXPECT_EQ(failureOf([&] { Workbook w(sample("not_a_workbook.xls"), &failed); }), Kind::NotAWorkbook);
    EXPECT_EQ(failed.events.value(failed.events.size() - 1), QStringLiteral("finish"));
}
