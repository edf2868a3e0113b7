/*
 * Checks the amount helpers from Money.h, which turn typed text, file text and binary numbers into
 * whole cents, multiply exact decimals and format cents back into text. Each test compares a
 * function's result with the expected cents, and std::nullopt marks input the function must
 * refuse. The tables pin the rounding rules: half away from zero, applied once, and at most 15
 * significant digits in cents.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/DbError.h"
#include "core/Money.h"

using namespace payments;

// Text is rounded half away from zero to two decimals, so "0.005" gives 1 and "-2.345" gives -235.
// Grouping commas must come in threes, so "1,50" is refused, and exponent notation is refused.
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
        // 15 significant digits in cents at most; rounding up into the 16th is refused too.
        {"9,999,999,999,999.99", 999999999999999}, {"9999999999999.994", 999999999999999},
        {"9999999999999.995", std::nullopt},       {"10000000000000", std::nullopt},
        {"12345678901234.56", std::nullopt},       {"99999999999999.99", std::nullopt},
        {"000000000000001.25", 125},
    };
    // All cases share this one assertion, so the streamed text names the case that failed.
    for (const auto& c : cases) EXPECT_EQ(parseAmount(QString::fromUtf8(c.text)), c.cents) << c.text;
    // A number of cents ("Without Decimal Place"): one rounding, on the first decimal.
    EXPECT_EQ(parseAmount(QStringLiteral("654320"), AmountUnit::Cent), 654320);
    // With AmountUnit::Cent the text already counts cents, so "12.499" rounds on its first
    // decimal, 4, down to 12, and never climbs through 12.5 to 13.
    EXPECT_EQ(parseAmount(QStringLiteral("12.499"), AmountUnit::Cent), 12);
    EXPECT_EQ(parseAmount(QStringLiteral("12.5"), AmountUnit::Cent), 13);
}

// A negative amount that is still nonzero after reading is refused, but "-0.00" and -0.0 read as
// zero.
TEST(Money, PaymentAmountsAreNeverNegative) {
    EXPECT_EQ(paymentAmount(QStringLiteral("-50.00")), std::nullopt);
    EXPECT_EQ(paymentAmount(QStringLiteral("-0.001")), std::nullopt);
    EXPECT_EQ(paymentAmount(QStringLiteral("-0.00")), 0);
    EXPECT_EQ(paymentAmount(QStringLiteral("0")), 0);
    EXPECT_EQ(paymentAmount(QStringLiteral("+1.5")), 150);
    EXPECT_EQ(paymentAmount(-5.0), std::nullopt);
    EXPECT_EQ(paymentAmount(-0.0), 0);
    EXPECT_EQ(paymentAmount(654320.0, AmountUnit::Cent), 654320);
}

// Binary numbers become amounts through their 15-digit decimal reading, never by x100 and round.
TEST(Money, BinaryNumbersReadAsTheirFifteenDigits) {
    struct Case {
        double value;
        std::optional<Cents> cents;
    };
    // The double nearest 2.675 lies just below it, so multiplying by 100 and rounding would give
    // 267. Its 15-digit reading, 2.675, rounds to 268 instead.
    const Case cases[] = {
        {1.005, 101},   {0.285, 29},    {1.255, 126},   {4.015, 402},    {2.675, 268},
        {0.125, 13},    {-1.005, -101}, {0.1 + 0.2, 30}, {1234.565, 123457}, {0, 0},
        {1e-300, 0},    {0.004999999, 0},
        {9999999999999.99, 999999999999999},
        {10000000000000.0, std::nullopt},  // the first amount of 16 significant digits
        {12345678901234.56, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(centsOfNumber(c.value), c.cents) << c.value;
    // Every amount of 15 digits survives the trip through its binary number.
    for (const Cents cents : {Cents{1}, Cents{101}, Cents{28}, Cents{123456789012345}, kMaxAmount})
        EXPECT_EQ(centsOfNumber(fromCents(cents)), cents) << cents;
    // storedAmount reads a number the same way as centsOfNumber, but where that would give
    // nullopt, as for 1e14 (17 digits in cents), it throws DbError.
    EXPECT_EQ(storedAmount(4.015), 402);
    EXPECT_THROW(storedAmount(1e14), DbError);
}

TEST(Money, ExactProductsRoundHalfAwayFromZero) {
    EXPECT_EQ(parseDecimal(QStringLiteral("1.005")), (Decimal{1005, 3}));
    EXPECT_EQ(parseDecimal(QStringLiteral("7.50")), (Decimal{75, 1}));
    EXPECT_EQ(parseDecimal(QStringLiteral(".5")), (Decimal{5, 1}));
    EXPECT_EQ(parseDecimal(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(parseDecimal(QStringLiteral("-1")), std::nullopt);
    // 999 × 1.005 = 1003.995, which rounds to 1004.00, so 100400. Likewise 101 × 1.015 = 102.515,
    // which gives 10252.
    EXPECT_EQ(centsOfProducts({{999, {1005, 3}}}), 100400);
    EXPECT_EQ(centsOfProducts({{101, {1015, 3}}}), 10252);
    // 4.994 + 0.001 = 4.995 rounds to 5.00 only because the sum is rounded once, while 4.994 alone
    // gives 4.99.
    EXPECT_EQ(centsOfProducts({{1, {4994, 3}}, {1, {1, 3}}}), 500);  // rounded once, on the sum
    EXPECT_EQ(centsOfProducts({{1, {4994, 3}}}), 499);
    // 10^18 × (10^18 − 1) does not fit in 64 bits, so the result is nullopt and does not wrap.
    EXPECT_EQ(centsOfProducts({{1000000000000000000, {999999999999999999, 0}}}), std::nullopt);
}

TEST(Money, FormatsGroupedAndPlain) {
    EXPECT_EQ(formatAmount(150000), QStringLiteral("1,500.00"));
    EXPECT_EQ(formatAmount(0), QStringLiteral("0.00"));
    // formatAmount puts a comma before each group of three integer digits and always shows two
    // decimals, while plainAmount drops the grouping.
    EXPECT_EQ(formatAmount(123456789), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(formatAmount(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(plainAmount(123456789), QStringLiteral("1234567.89"));
}
