#pragma once
// Amounts are kept in whole cents from the moment they enter the system, so totals always equal
// the sum of the amounts as printed.
//
// Every amount the program carries fits in 15 significant digits of cents
// (9,999,999,999,999.99 at most). The database keeps amounts as binary numbers, which hold 15
// significant decimal digits exactly; a longer amount would come back as another value, so it
// is refused where it enters instead.
#include <QString>
#include <optional>
#include <vector>

namespace payments {

using Cents = long long;

// The largest amount the program carries, in cents: 15 significant digits.
inline constexpr Cents kMaxAmount = 999'999'999'999'999;

// What one unit of a number read stands for: a currency unit ("6543.20" is 6543.20) or a cent
// ("654320" is 6543.20).
enum class AmountUnit { Currency, Cent };

// Reads an amount typed or read from a file: optional sign, digits, optional "." and decimals,
// grouping commas allowed, blanks around it ignored. Decimals beyond the cent round half away
// from zero. Nothing for text that is not a number or an amount of more than 15 significant
// digits in cents.
std::optional<Cents> parseAmount(const QString& text, AmountUnit unit = AmountUnit::Currency);

// The one conversion of a binary number (a workbook cell, a value read back from the database)
// into an amount: the number's decimal reading to 15 significant digits, which is what a
// spreadsheet shows (1.005 stored as 1.00499999999999989... reads 1.005), rounded half away
// from zero to cents. Nothing for a value that is not finite or needs more than 15 significant
// digits in cents.
std::optional<Cents> centsOfNumber(double value, AmountUnit unit = AmountUnit::Currency);

// The same readings for a payment amount, which is never below zero: a negative amount gives
// nothing as well. Zero is an amount.
std::optional<Cents> paymentAmount(const QString& text, AmountUnit unit = AmountUnit::Currency);
std::optional<Cents> paymentAmount(double value, AmountUnit unit = AmountUnit::Currency);

// An amount read back from the database (by centsOfNumber). A stored value the program cannot
// carry to the cent throws DbError naming the value, so the action that reads it stops.
Cents storedAmount(double value);

// The binary number an amount is stored as.
double fromCents(Cents cents);

// "###,##0.00": 1500 cents*100 -> "1,500.00", -5 -> "-0.05".
QString formatAmount(Cents cents);
// "####.00" without grouping: 150000 -> "1500.00", 5 -> ".05" is avoided: "0.05".
QString plainAmount(Cents cents);

// An exact decimal number of up to 18 digits: units x 10^-scale ("1.005" is {1005, 3}).
struct Decimal {
    long long units = 0;
    int scale = 0;
    bool operator==(const Decimal&) const = default;
};
// Digits with an optional "." and decimals, no sign ("1.005", "10", ".5"); nothing otherwise.
std::optional<Decimal> parseDecimal(const QString& text);

// count1 x rate1 + count2 x rate2 + ... computed exactly and rounded once, half away from zero,
// to cents; nothing when the result exceeds the range of an amount in cents.
std::optional<Cents> centsOfProducts(const std::vector<std::pair<long long, Decimal>>& terms);

}  // namespace payments
