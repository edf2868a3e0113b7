#pragma once
// Text scrambling for the documentary credit dispatch file.
//
// Every character becomes one group: a length digit ("3" or "4") followed by that many characters
// with codes 33 to 125. The group hides the character's ANSI (Windows-1252) code a behind a random
// factor r from 10 to 28:
//   p = (256 - a + 99) * r                        (four decimal digits, 1000 to 9940)
//   q = p1 p2 r1 r2 p3 p4 as a six-digit number   (digits of p around the two digits of r)
//   q written in base 93, most significant digit first, each digit as the character digit + 33.
// The same text scrambles differently on every call; UnscrambleText recovers it from any output.
#include <QString>
#include <cstdint>
#include <random>

#include "core/Windows1252.h"  // ansiCode, fromAnsiCode

namespace payments {

// Where the random factors come from.
class FactorSource {
public:
    FactorSource() = default;
    FactorSource(const FactorSource&) = delete;
    FactorSource& operator=(const FactorSource&) = delete;
    virtual ~FactorSource() = default;
    // A factor from 10 to 28.
    virtual int nextFactor() = 0;
};

// The program's factor source: a uniform generator seeded from clock(); each factor is
// 10 + floor(19 * u) for a uniform u in [0, 1).
class ClockFactorSource final : public FactorSource {
public:
    ClockFactorSource();
    explicit ClockFactorSource(std::uint64_t seed) : engine_(seed) {}
    int nextFactor() override;

private:
    std::mt19937_64 engine_;
};

// Scrambles with a process-wide ClockFactorSource (seeded from the clock at first use).
QString ScrambleText(const QString& InputStr);
// Scrambles with factors from the given source.
QString ScrambleText(const QString& InputStr, FactorSource& factors);

// The text that ScrambleText was given. Throws std::invalid_argument, naming the position, when the
// text is not a sequence of well-formed groups.
QString UnscrambleText(const QString& scrambled);

}  // namespace payments
