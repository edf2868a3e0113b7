#include "core/crypto/Scramble.h"

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/Clock.h"

namespace payments {

namespace {

constexpr int kBase = 93;
constexpr int kFirstChar = 33;                     // digit 0
constexpr int kLastChar = kFirstChar + kBase - 1;  // 125, digit 92
constexpr int kMinFactor = 10;
constexpr int kMaxFactor = 28;

// One character's group: the length digit and the base-93 chunk.
QString scrambleCode(int a, int r) {
    // The product is formed in 16-bit signed arithmetic as the format defines; for codes 0 to 255
    // and factors 10 to 28 it lies between 1000 and 9940, far inside the range.
    const std::int16_t p = static_cast<std::int16_t>((256 - a + 99) * r);
    // q: first two digits of p, the two digits of r, last two digits of p.
    std::int64_t q = (p / 100) * 10000 + r * 100 + p % 100;

    // 93^5 does not fit in 32 bits, so the powers are 64-bit.
    std::int64_t powers[6] = {1, 0, 0, 0, 0, 0};
    for (int k = 1; k < 6; ++k) powers[k] = powers[k - 1] * kBase;
    int top = 0;
    for (int k = 0; k <= 5; ++k)
        if (q / powers[k] >= 1) top = k;

    QString group = QString::number(top + 1);
    for (int k = top; k >= 0; --k) {
        group += QChar(static_cast<char16_t>(q / powers[k] + kFirstChar));
        q %= powers[k];
    }
    return group;
}

[[noreturn]] void malformed(qsizetype position, const std::string& what) {
    throw std::invalid_argument("Malformed scrambled text at position " + std::to_string(position + 1) + ": " + what);
}

std::mutex g_defaultMutex;

}  // namespace

ClockFactorSource::ClockFactorSource() : engine_(static_cast<std::uint64_t>(clock().now().toMSecsSinceEpoch())) {}

int ClockFactorSource::nextFactor() {
    // u uniform in [0, 1) from the top 53 bits; the factor is 10 + floor(19 * u).
    const double u = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return kMinFactor + static_cast<int>(19.0 * u);
}

QString ScrambleText(const QString& InputStr) {
    std::lock_guard<std::mutex> lock(g_defaultMutex);
    static ClockFactorSource source;
    return ScrambleText(InputStr, source);
}

QString ScrambleText(const QString& InputStr, FactorSource& factors) {
    QString result;
    result.reserve(InputStr.size() * 5);
    for (qsizetype i = 0; i < InputStr.size(); ++i) {
        char32_t character = InputStr.at(i).unicode();
        if (InputStr.at(i).isHighSurrogate() && i + 1 < InputStr.size() && InputStr.at(i + 1).isLowSurrogate())
            character = QChar::surrogateToUcs4(InputStr.at(i), InputStr.at(i + 1));
        const int a = ansiCode(character);
        if (a < 0)
            throw std::invalid_argument("Character '" + QString::fromUcs4(&character, 1).toStdString() + "' (code " +
                                        std::to_string(character) + ") at position " + std::to_string(i + 1) +
                                        " has no ANSI (Windows-1252) code and cannot be scrambled");
        const int r = factors.nextFactor();
        if (r < kMinFactor || r > kMaxFactor)
            throw std::logic_error("Scrambling factor out of range 10 to 28: " + std::to_string(r));
        result += scrambleCode(a, r);
    }
    return result;
}

QString UnscrambleText(const QString& scrambled) {
    QString result;
    qsizetype i = 0;
    while (i < scrambled.size()) {
        const qsizetype start = i;
        const char16_t lengthDigit = scrambled.at(i).unicode();
        if (lengthDigit != u'3' && lengthDigit != u'4') malformed(i, "a group must start with 3 or 4");
        const int length = lengthDigit - u'0';
        ++i;
        if (scrambled.size() - i < length) malformed(start, "the last group is cut short");
        std::int32_t q = 0;
        for (int k = 0; k < length; ++k, ++i) {
            const int c = scrambled.at(i).unicode();
            if (c < kFirstChar || c > kLastChar)
                malformed(i, "character code " + std::to_string(c) + " is not 33 to 125");
            if (k == 0 && c == kFirstChar) malformed(i, "a group cannot start with a zero digit");
            q = q * kBase + (c - kFirstChar);
        }
        // Three characters carry q below 93^3, four from 93^3 on; q has six digits either way.
        if (q < 100000 || q > 999999 || (length == 3) != (q < kBase * kBase * kBase))
            malformed(start, "the group's value is not a six-digit number of its length");
        const int r = (q / 100) % 100;
        const int p = (q / 10000) * 100 + q % 100;
        if (r < kMinFactor || r > kMaxFactor) malformed(start, "the factor is not 10 to 28");
        if (p % r != 0) malformed(start, "the value is not a multiple of its factor");
        const int a = 355 - p / r;
        if (a < 0 || a > 255) malformed(start, "the character code is not 0 to 255");
        const char32_t character = fromAnsiCode(a);
        result += QString::fromUcs4(&character, 1);
    }
    return result;
}

}  // namespace payments
