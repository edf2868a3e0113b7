#include <gtest/gtest.h>

#include "batch/ManualAmounts.h"
#include "core/AddUPDate.h"
#include "tests/TempProgram.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace payments;
using payments::testing::TempProgram;

namespace {
double amountOf(AddUPDate& db, const QString& payee) {
    return db.scalar(QStringLiteral("SELECT Amount FROM tbl_Customer WHERE TeacherCode = ?"), {payee}).toDouble();
}
}  // namespace

TEST(ManualAmounts, ReadTypedAcceptsNumbersAndEmptyAndRefusesTheRest) {
    const struct {
        const char* typed;
        std::optional<Cents> cents;
    } cases[] = {
        {"1500", 150000},   {"1,500.00", 150000}, {"", 0},          {"   ", 0},
        {"12.345", 1235},   {"-0.5", std::nullopt}, {"12a", std::nullopt}, {"1.2.3", std::nullopt},
        {"1,50", std::nullopt}, {"-0.001", std::nullopt},
        // 15 significant digits at most: the 16th would be saved as another amount.
        {"9,999,999,999,999.99", 999999999999999}, {"99,999,999,999,999.99", std::nullopt},
        {"10000000000000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ManualAmounts::readTyped(QString::fromLatin1(c.typed)), c.cents) << c.typed;
}

// Rows are the template's payees ordered by their own code, whatever the template code's length;
// the total is the sum as loaded and starts again for each template.
TEST(ManualAmounts, LoadsOneTemplateOrderedByOwnCodeWithItsTotal) {
    TempProgram p;
    AddUPDate& db = p.db();
    db.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('XY', 'Long Code')"));
    db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, Amount) VALUES ('XY20', 'B', 1.10)"));
    db.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, Amount) VALUES ('XY03', 'A', 2.20)"));
    db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 100.01 WHERE TeacherCode LIKE 'A%'"));

    ManualAmounts m(db);
    m.loadByName(QStringLiteral("Long Code"));
    EXPECT_EQ(m.templateCode(), QStringLiteral("XY"));
    ASSERT_EQ(m.rows().size(), 2u);
    EXPECT_EQ(m.rows()[0].ownCode, QStringLiteral("03"));
    EXPECT_EQ(m.rows()[1].ownCode, QStringLiteral("20"));
    EXPECT_EQ(m.total(), 330);

    m.load(QStringLiteral("A"));
    ASSERT_EQ(m.rows().size(), 3u);
    EXPECT_EQ(m.rows()[0].ownCode, QStringLiteral("001"));
    EXPECT_EQ(m.rows()[0].name, QStringLiteral("Nadia Ferrant"));
    EXPECT_EQ(m.rows()[0].bankName, QStringLiteral("Kelvara Bank"));
    EXPECT_EQ(m.total(), 30003);

    m.loadByName(QStringLiteral("No Such Template"));
    EXPECT_TRUE(m.rows().empty());
    EXPECT_EQ(m.total(), 0);
}

// Typed amounts stay in memory until save, which writes plain numbers; a refused text keeps the
// old amount; another template's payees are not touched.
TEST(ManualAmounts, SaveWritesTheTypedAmountsAndClearSetsZero) {
    TempProgram p;
    AddUPDate& db = p.db();
    db.exec(QStringLiteral("UPDATE tbl_Customer SET Amount = 7"));
    ManualAmounts m(db);
    m.load(QStringLiteral("A"));
    EXPECT_TRUE(m.setTyped(0, QStringLiteral("1500")));
    EXPECT_TRUE(m.setTyped(1, QString()));
    EXPECT_FALSE(m.setTyped(2, QStringLiteral("12x")));
    EXPECT_FALSE(m.setTyped(3, QStringLiteral("1")));
    EXPECT_EQ(m.rows()[2].amount, 700);
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 7.0);  // not saved yet

    m.save();
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 1500.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A002"), 0.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A003"), 7.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "W001"), 7.0);
    EXPECT_EQ(m.total(), 150700);  // reloaded

    m.clearAll();
    EXPECT_DOUBLE_EQ(amountOf(db, "A001"), 0.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "A003"), 0.0);
    EXPECT_DOUBLE_EQ(amountOf(db, "W001"), 7.0);
    EXPECT_EQ(m.total(), 0);
}
