#include "core/crypto/Scramble.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <stdexcept>
#include <vector>

#include "core/Clock.h"

using namespace payments;

namespace {

// Hands out the given factors in turn, starting over at the end.
class ListedFactors final : public FactorSource {
public:
    explicit ListedFactors(std::vector<int> factors) : factors_(std::move(factors)) {}
    int nextFactor() override { return factors_[next_++ % factors_.size()]; }

private:
    std::vector<int> factors_;
    std::size_t next_ = 0;
};

QString charOf(int ansi) {
    const char32_t c = fromAnsiCode(ansi);
    return QString::fromUcs4(&c, 1);
}

// Checks that text is a sequence of groups "3"/"4" + that many characters 33..125; returns the count.
int countGroups(const QString& text) {
    int groups = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar digit = text.at(i);
        EXPECT_TRUE(digit == QLatin1Char('3') || digit == QLatin1Char('4')) << "at " << i;
        const int length = digit.digitValue();
        EXPECT_LE(i + 1 + length, text.size());
        for (int k = 1; k <= length && i + k < text.size(); ++k) {
            const int c = text.at(i + k).unicode();
            EXPECT_TRUE(c >= 33 && c <= 125) << "code " << c << " at " << i + k;
        }
        i += 1 + length;
        ++groups;
    }
    return groups;
}

}  // namespace

// Every code of the code page under every factor: the group has its form and reads back.
TEST(Scramble, EveryCodeUnderEveryFactorRoundTrips) {
    for (int r = 10; r <= 28; ++r) {
        ListedFactors factors({r});
        for (int a = 0; a <= 255; ++a) {
            const QString plain = charOf(a);
            const QString group = ScrambleText(plain, factors);
            ASSERT_EQ(countGroups(group), 1) << "code " << a << " factor " << r;
            ASSERT_EQ(UnscrambleText(group), plain) << "code " << a << " factor " << r;
        }
    }
}

TEST(Scramble, HandComputedGroups) {
    struct Case {
        int code, factor;
        const char* group;
    };
    // 'A' = 65, r = 10: p = 290 * 10 = 2900, q = 291000 = 33*93^2 + 60*93 + 3.
    // code 0, r = 28:   p = 355 * 28 = 9940, q = 992840 = 1*93^3 + 21*93^2 + 73*93 + 65.
    // code 255, r = 19: p = 100 * 19 = 1900, q = 191900 = 22*93^2 + 17*93 + 41.
    // Euro sign = 128, r = 13: p = 227 * 13 = 2951, q = 291351 = 33*93^2 + 63*93 + 75.
    const Case cases[] = {
        {65, 10, "3B]$"},
        {0, 28, "4\"6jb"},
        {255, 19, "372J"},
        {128, 13, "3B`l"},
    };
    for (const auto& c : cases) {
        ListedFactors factors({c.factor});
        EXPECT_EQ(ScrambleText(charOf(c.code), factors), QString::fromLatin1(c.group)) << c.code;
    }
    ListedFactors factors({10, 28});
    EXPECT_EQ(ScrambleText(QStringLiteral("A") + QChar(0), factors), QStringLiteral("3B]$4\"6jb"));
}

TEST(Scramble, EmptyInputGivesEmptyText) {
    ListedFactors factors({10});
    EXPECT_EQ(ScrambleText(QString(), factors), QString());
    EXPECT_EQ(ScrambleText(QString()), QString());
    EXPECT_EQ(UnscrambleText(QString()), QString());
}

TEST(Scramble, DefaultSourceGivesFactorsInRangeAndDifferentOutputs) {
    ClockFactorSource source(12345);
    std::vector<int> seen(29, 0);
    for (int i = 0; i < 20000; ++i) {
        const int r = source.nextFactor();
        ASSERT_GE(r, 10);
        ASSERT_LE(r, 28);
        ++seen[std::size_t(r)];
    }
    for (int r = 10; r <= 28; ++r) EXPECT_GT(seen[std::size_t(r)], 800) << r;  // about 1053 each

    // Even with the clock standing still, two calls differ and both read back.
    FixedClock fixed(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    setClock(&fixed);
    const QString text = QStringLiteral("Letter of credit 0042 \u00a3 \u20ac");
    const QString one = ScrambleText(text), two = ScrambleText(text);
    setClock(nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(UnscrambleText(one), text);
    EXPECT_EQ(UnscrambleText(two), text);
    EXPECT_EQ(countGroups(one), text.size());
    EXPECT_GE(one.size(), 4 * text.size());
    EXPECT_LE(one.size(), 5 * text.size());
}

TEST(Scramble, CharactersWithoutAnAnsiCodeAreRefusedByName) {
    ListedFactors factors({10});
    try {
        ScrambleText(QStringLiteral("ab\u0101c"), factors);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("(code 257) at position 3"), std::string::npos) << message;
    }
    EXPECT_THROW(ScrambleText(QString::fromUcs4(U"\U0001F600"), factors), std::invalid_argument);
}

TEST(Scramble, FactorSourceOutOfRangeIsAProgrammingError) {
    for (int r : {9, 29}) {
        ListedFactors factors({r});
        EXPECT_THROW(ScrambleText(QStringLiteral("x"), factors), std::logic_error) << r;
    }
}

TEST(Unscramble, RefusesMalformedText) {
    const char* cases[] = {
        "5B]$",    // length digit other than 3 or 4
        "3B]",     // group cut short
        "3B]$3",   // trailing length digit without characters
        "3B] ",    // character below 33
        "3B]~",    // character above 125
        "3!]$",    // leading zero digit
        "4B]$$",   // value too large for six digits
        "3$$$",    // value below six digits
        "3BrS",    // q = 293000: factor 30
        "3B]%",    // q = 291001: p = 2901 not a multiple of 10
        "4\"!!!",  // q = 804357 = 93^3: factor 43
        "4\"6Ws",  // q = 991090: p = 9990, r = 10, code 355 - 999 below 0
    };
    for (const char* text : cases)
        EXPECT_THROW(UnscrambleText(QString::fromLatin1(text)), std::invalid_argument) << text;
    // A valid group after a malformed one does not rescue it, and the error names the position.
    try {
        UnscrambleText(QStringLiteral("3B]$3B]~"));
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("position 8"), std::string::npos) << e.what();
    }
}

TEST(Scramble, AnsiCodePageIsABijection) {
    for (int a = 0; a <= 255; ++a) EXPECT_EQ(ansiCode(fromAnsiCode(a)), a) << a;
    EXPECT_EQ(ansiCode(U'\u20ac'), 0x80);
    EXPECT_EQ(ansiCode(U'\u0080'), -1);
    EXPECT_EQ(ansiCode(U'\u2122'), 0x99);
    EXPECT_EQ(ansiCode(U'\u0100'), -1);
}
