#include "core/Money.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>

#include "core/DbError.h"

namespace payments {

namespace {

// A decimal number as its digits.
struct Digits {
    bool negative = false;
    QString whole;  // digits before the point (may be empty or start with zeros)
    QString frac;   // digits after the point
};

bool nonZero(const Digits& d) {
    for (const QString* part : {&d.whole, &d.frac})
        for (const QChar c : *part)
            if (c != QLatin1Char('0')) return true;
    return false;
}

// The number in cents, rounded half away from zero on the first digit past the cent; nothing when
// it needs more than 15 digits.
std::optional<Cents> toCents(const Digits& d, AmountUnit unit) {
    // Places of the number that are whole cents: two decimals of a currency amount, none of a
    // number of cents.
    const int places = unit == AmountUnit::Currency ? 2 : 0;
    qsizetype lead = 0;
    while (lead < d.whole.size() && d.whole[lead] == QLatin1Char('0')) ++lead;
    const QString whole = d.whole.mid(lead);
    if (whole.size() + places > 15) return std::nullopt;
    const QString kept = whole + (d.frac + QStringLiteral("00")).left(places);
    Cents cents = kept.isEmpty() ? 0 : kept.toLongLong();
    // Half away from zero: the first dropped digit decides; later digits cannot change that.
    if (d.frac.size() > places && d.frac[places].digitValue() >= 5) ++cents;
    if (cents > kMaxAmount) return std::nullopt;
    return d.negative ? -cents : cents;
}

std::optional<Digits> textDigits(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^([+-]?)(\d{1,3}(?:,\d{3})+|\d*)(?:\.(\d*))?$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    Digits d;
    d.negative = m.captured(1) == QLatin1String("-");
    d.whole = m.captured(2);
    d.whole.remove(QLatin1Char(','));
    d.frac = m.captured(3);
    if (d.whole.isEmpty() && d.frac.isEmpty()) return std::nullopt;
    return d;
}

// The decimal reading of a binary number to 15 significant digits.
std::optional<Digits> numberDigits(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buffer[40];
    // "-d.dddddddddddddde+XX": exactly 15 significant digits, correctly rounded.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const QString t = QString::fromLatin1(buffer);
    const qsizetype e = t.indexOf(QLatin1Char('e'));
    if (e < 0) return std::nullopt;
    Digits d;
    QString mantissa = t.left(e);
    if (mantissa.startsWith(QLatin1Char('-'))) {
        d.negative = true;
        mantissa.remove(0, 1);
    }
    mantissa.remove(QLatin1Char('.'));  // 15 digits, the point after the first
    const int exponent = t.mid(e + 1).toInt();
    const int point = 1 + exponent;  // digits of the mantissa before the decimal point
    if (point <= 0) {
        d.frac = QString(-point, QLatin1Char('0')) + mantissa;
    } else if (point >= mantissa.size()) {
        d.whole = mantissa + QString(point - mantissa.size(), QLatin1Char('0'));
    } else {
        d.whole = mantissa.left(point);
        d.frac = mantissa.mid(point);
    }
    return d;
}

}  // namespace

std::optional<Cents> parseAmount(const QString& text, AmountUnit unit) {
    const auto d = textDigits(text);
    return d ? toCents(*d, unit) : std::nullopt;
}

std::optional<Cents> centsOfNumber(double value, AmountUnit unit) {
    const auto d = numberDigits(value);
    return d ? toCents(*d, unit) : std::nullopt;
}

std::optional<Cents> paymentAmount(const QString& text, AmountUnit unit) {
    const auto d = textDigits(text);
    // "-0.001" is refused too: it was written as a negative amount.
    if (!d || (d->negative && nonZero(*d))) return std::nullopt;
    const auto cents = toCents(*d, unit);
    return cents ? std::optional<Cents>(*cents < 0 ? -*cents : *cents) : std::nullopt;  // "-0" is 0
}

std::optional<Cents> paymentAmount(double value, AmountUnit unit) {
    if (value < 0) return std::nullopt;
    return centsOfNumber(value + 0.0, unit);  // -0.0 becomes 0.0
}

Cents storedAmount(double value) {
    if (const auto cents = centsOfNumber(value)) return *cents;
    throw DbError(QStringLiteral("6"),
                  QStringLiteral("Overflow: the stored amount %1 cannot be carried to the cent (an amount has at "
                                 "most 15 significant digits).")
                      .arg(QString::number(value, 'g', 17)));
}

double fromCents(Cents cents) { return static_cast<double>(cents) / 100.0; }

namespace {
QString digits(Cents cents, bool grouped) {
    const bool negative = cents < 0;
    const unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                          : static_cast<unsigned long long>(cents);
    QString whole = QString::number(a / 100);
    if (grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}
}  // namespace

QString formatAmount(Cents cents) { return digits(cents, true); }
QString plainAmount(Cents cents) { return digits(cents, false); }

std::optional<Decimal> parseDecimal(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d*)(?:\.(\d*))?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return std::nullopt;
    QString all = m.captured(1) + m.captured(2);
    int scale = static_cast<int>(m.captured(2).size());
    // Trailing zeros of the decimals and leading zeros carry nothing.
    while (scale > 0 && all.endsWith(QLatin1Char('0'))) {
        all.chop(1);
        --scale;
    }
    qsizetype lead = 0;
    while (lead < all.size() - 1 && all[lead] == QLatin1Char('0')) ++lead;
    all = all.mid(lead);
    if (all.size() > 18) return std::nullopt;
    return Decimal{all.isEmpty() ? 0 : all.toLongLong(), scale};
}

std::optional<Cents> centsOfProducts(const std::vector<std::pair<long long, Decimal>>& terms) {
    __extension__ using Wide = __int128;
    int scale = 2;
    for (const auto& [count, rate] : terms) scale = std::max(scale, rate.scale);
    if (scale > 30) return std::nullopt;
    auto power = [](int n) {
        Wide p = 1;
        for (int i = 0; i < n; ++i) p *= 10;
        return p;
    };
    // The exact sum in units of 10^-scale.
    Wide sum = 0;
    for (const auto& [count, rate] : terms) {
        Wide term = 0;
        if (__builtin_mul_overflow(static_cast<Wide>(count), static_cast<Wide>(rate.units), &term) ||
            __builtin_mul_overflow(term, power(scale - rate.scale), &term) || __builtin_add_overflow(sum, term, &sum))
            return std::nullopt;
    }
    // To cents, half away from zero.
    const Wide divisor = power(scale - 2);
    const bool negative = sum < 0;
    const Wide magnitude = negative ? -sum : sum;
    Wide cents = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor && divisor > 1) ++cents;
    if (cents > static_cast<Wide>(kMaxAmount) * 100) return std::nullopt;  // beyond any amount field
    return static_cast<Cents>(negative ? -cents : cents);
}

}  // namespace payments
