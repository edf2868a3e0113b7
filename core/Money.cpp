#include "core/Money.h"

#include <QRegularExpression>
#include <cmath>

namespace payments {

Cents toCents(double amount) { return std::llround(amount * 100.0); }

double fromCents(Cents cents) { return static_cast<double>(cents) / 100.0; }

std::optional<Cents> parseAmount(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^([+-]?)(\d{1,3}(?:,\d{3})+|\d*)(?:\.(\d*))?$)"));
    const QString t = text.trimmed();
    const auto m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    QString whole = m.captured(2);
    const QString frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    whole.remove(QLatin1Char(','));
    if (whole.size() > 15) return std::nullopt;
    Cents cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    if (!frac.isEmpty()) {
        const QString two = (frac + QStringLiteral("00")).left(2);
        cents += two.toLongLong();
        // Half away from zero on the third decimal; later decimals cannot change that outcome.
        if (frac.size() > 2 && frac[2].digitValue() >= 5) cents += 1;
    }
    return m.captured(1) == QLatin1String("-") ? -cents : cents;
}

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

}  // namespace payments
