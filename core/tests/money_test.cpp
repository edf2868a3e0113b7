#include <gtest/gtest.h>

#include "core/Money.h"

using namespace payments;

TEST(Money, ParsesTypedAndFileAmounts) {
    struct Case {
        const char* text;
        std::optional<Cents> cents;
    };
    const Case cases[] = {
        {"1500", 150000},   {" 1500.5 ", 150050}, {"1,500.00", 150000}, {"0.005", 1},
        {"0.004", 0},       {"-2.345", -235},     {".5", 50},          {"12.", 1200},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"1,50", std::nullopt},
        {"-", std::nullopt}, {"1e5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseAmount(QString::fromUtf8(c.text)), c.cents) << c.text;
}

TEST(Money, FormatsGroupedAndPlain) {
    EXPECT_EQ(formatAmount(150000), QStringLiteral("1,500.00"));
    EXPECT_EQ(formatAmount(0), QStringLiteral("0.00"));
    EXPECT_EQ(formatAmount(123456789), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(formatAmount(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(plainAmount(123456789), QStringLiteral("1234567.89"));
    EXPECT_EQ(toCents(0.1 + 0.2), 30);
    EXPECT_EQ(toCents(1234.565), 123457);
}
