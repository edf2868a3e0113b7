// Speed of the cipher component: key derivation, and 128-character dispatch blocks and 12-character
// account numbers enciphered and deciphered per second; also text scrambling per character.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "core/crypto/Cipher.h"
#include "core/crypto/Scramble.h"

using namespace payments;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Builds count strings of length printable ASCII characters (codes 32 to 126); the fixed seed
// gives every run the same inputs.
std::vector<QString> randomTexts(std::size_t count, int length, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> code(32, 126);
    std::vector<QString> texts(count);
    for (auto& t : texts)
        for (int i = 0; i < length; ++i) t += QChar(char16_t(code(rng)));
    return texts;
}

// Runs fn over the inputs in rounds for at least minSeconds; returns calls per second.
template <typename Fn>
double rate(const std::vector<QString>& inputs, double minSeconds, Fn fn) {
    // sink sums the lengths of the results, so every call's output is used by the program.
    std::size_t calls = 0, sink = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    // At least one full round always runs, so calls is a whole multiple of inputs.size(); for
    // example, 3 rounds of 1000 inputs in 2.1 s give about 1429 calls per second.
    do {
        for (const QString& s : inputs) sink += static_cast<std::size_t>(fn(s).size());
        calls += inputs.size();
        elapsed = seconds(start);
    } while (elapsed < minSeconds);
    // Reading sink here gives the summed lengths a visible effect.
    if (sink == 0) std::printf(" ");
    return static_cast<double>(calls) / elapsed;
}

}  // namespace

int main() {
    const double minSeconds = 2.0;

    // Key derivation (PBKDF2-HMAC-SHA256, 100,000 iterations).
    const int derivations = 10;
    auto start = Clock::now();
    for (int i = 0; i < derivations; ++i)
        Cipher::deriveKey(QStringLiteral("05143642%1").arg(i, 2, 10, QLatin1Char('0')));
    // Total time over 10 derivations, in milliseconds per key text.
    std::printf("key derivation:                 %8.1f ms per key text\n", 1000.0 * seconds(start) / derivations);

    Cipher cipher(QStringLiteral("0514364256"));
    start = Clock::now();
    const int sameKey = 1000000;
    for (int i = 0; i < sameKey; ++i) cipher.setKey(QStringLiteral("0514364256"));
    // Average time of one setKey call, in microseconds.
    std::printf("setKey with the same key text:  %8.3f us (no derivation)\n", 1e6 * seconds(start) / sameKey);

    const auto blocks = randomTexts(1000, 128, 1);
    // The blocks are enciphered before timing, so the decipher rate below counts only decipher
    // calls on real cipher text.
    std::vector<QString> encipheredBlocks;
    for (const auto& b : blocks) encipheredBlocks.push_back(cipher.encipher(b));
    const double enc = rate(blocks, minSeconds, [&](const QString& s) { return cipher.encipher(s); });
    const double dec = rate(encipheredBlocks, minSeconds, [&](const QString& s) { return cipher.decipher(s); });
    // 1e6 / rate gives microseconds per call; 500000 per second gives 2.0 us.
    std::printf("128-character blocks enciphered: %9.0f per second (%.1f us each)\n", enc, 1e6 / enc);
    std::printf("128-character blocks deciphered: %9.0f per second (%.1f us each)\n", dec, 1e6 / dec);

    // A second Cipher under kAccountKey, separate from the dispatch cipher above.
    Cipher accounts(kAccountKey);
    const auto numbers = randomTexts(1000, 12, 2);
    const double acc = rate(numbers, minSeconds, [&](const QString& s) { return accounts.encipher(s); });
    std::printf("12-character accounts enciphered: %8.0f per second (%.1f us each)\n", acc, 1e6 / acc);

    ClockFactorSource factors(42);
    const auto lines = randomTexts(1000, 60, 3);
    const double scr = rate(lines, minSeconds, [&](const QString& s) { return ScrambleText(s, factors); });
    // Per-character time divides the per-line time by the 60-character length: 100000 lines per
    // second gives 10 us per line, about 0.17 us per character.
    std::printf("60-character lines scrambled:   %9.0f per second (%.2f us per character)\n", scr, 1e6 / scr / 60);
    return 0;
}
