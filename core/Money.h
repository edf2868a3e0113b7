#pragma once
// Amounts are kept in whole cents from the moment they enter the system, so totals always equal
// the sum of the amounts as printed.
#include <QString>
#include <optional>

namespace payments {

using Cents = long long;

// Rounds a stored amount (the database hands amounts back as doubles) to whole cents, half away
// from zero.
Cents toCents(double amount);
double fromCents(Cents cents);

// Reads an amount typed or read from a file: optional sign, digits, optional "." and decimals,
// grouping commas allowed, blanks around it ignored. A third decimal rounds half away from zero.
// Returns nothing for text that is not a number.
std::optional<Cents> parseAmount(const QString& text);

// "###,##0.00": 1500 cents*100 -> "1,500.00", -5 -> "-0.05".
QString formatAmount(Cents cents);
// "####.00" without grouping: 150000 -> "1500.00", 5 -> ".05" is avoided: "0.05".
QString plainAmount(Cents cents);

}  // namespace payments
