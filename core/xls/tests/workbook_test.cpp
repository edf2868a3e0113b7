#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "core/xls/Workbook.h"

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
        {2, 1, 4711},                                 // a whole number comes back as an integer
        {2, 3, 1500.5},                               // a fraction as a double
        {3, 1, QStringLiteral("A12")},
        {3, 3, 2000},
        {4, 2, QStringLiteral("Imogen O'Dare")},
        {4, 3, -0.05},
        {5, 1, QStringLiteral("  007 ")},             // text is returned untouched, blanks and all
        {5, 3, 123456789.125},
        {7, 3, QStringLiteral("abc")},
        {9, 1, QDate(2026, 12, 6)},
        {9, 2, QStringLiteral("Ünïcode näme")},
        {9, 3, 3000000000.0},                         // beyond 32 bits stays a double, exactly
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
    for (const Case& c : opens)
        EXPECT_EQ(failureOf([&] { Workbook w(c.path); }), c.kind) << c.path.toStdString();

    Workbook book(sample("payments.xls"));
    for (int index : {0, -1, 4, 70000})
        EXPECT_EQ(failureOf([&] { book.selectSheet(index); }), Kind::SheetOutOfRange) << index;
    EXPECT_EQ(failureOf([&] { book.sheetName(4); }), Kind::SheetOutOfRange);
    EXPECT_EQ(book.selectedSheet(), 1) << "a failed selection keeps the sheet selected before";

    for (auto [row, column] : {std::pair{0, 1}, {1, 0}, {-3, 2}, {Workbook::kMaxRows + 1, 1}, {1, Workbook::kMaxColumns + 1}})
        EXPECT_EQ(failureOf([&, r = row, c = column] { book.cell(r, c); }), Kind::InvalidArgument) << row << "," << column;
}
