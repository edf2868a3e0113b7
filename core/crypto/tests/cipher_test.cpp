/*
 * Checks ff1Encrypt and ff1Decrypt against sample vectors read from a Qt resource and with round
 * trips over radices, lengths and key sizes. It then checks Cipher against known answers from a
 * JSON resource, random round trips of every length up to 300, the one-character shift, length
 * preservation and its error messages. Further tests cover use without a key and the
 * key-derivation counter, which shows when PBKDF2 runs.
 */
#include "core/crypto/Cipher.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <random>
#include <set>
#include <stdexcept>

using namespace payments;

namespace {

std::vector<std::uint8_t> hexBytes(const QString& hex) {
    const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    return {raw.begin(), raw.end()};
}

// QByteArray::toHex writes lowercase, so the known-answer file must hold lowercase hex.
QString hexText(const std::array<std::uint8_t, 32>& bytes) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex());
}

// Numerals written with 0-9 then a-z, as the sample vectors write them.
std::vector<unsigned> numerals(const QString& text) {
    std::vector<unsigned> out;
    for (QChar c : text) out.push_back(c.isDigit() ? unsigned(c.digitValue()) : unsigned(c.unicode() - 'a' + 10));
    return out;
}

struct Ff1Vector {
    QString sample;
    std::vector<std::uint8_t> key;
    unsigned radix = 0;
    std::vector<std::uint8_t> tweak;
    std::vector<unsigned> plain, cipher;
};

// Reads "Name: value" lines; "Sample" opens a new vector, and lines before the first one or
// starting with '#' are skipped. A missing resource returns no vectors, so the count assertion
// fails instead of the test passing empty.
std::vector<Ff1Vector> readFf1Vectors() {
    QFile f(QStringLiteral(":/crypto/ff1_vectors.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    std::vector<Ff1Vector> vectors;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || !line.contains(QLatin1Char(':'))) continue;
        const QString name = line.section(QLatin1Char(':'), 0, 0).trimmed();
        // section from index 1 to the end keeps everything after the first colon.
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        if (name == QLatin1String("Sample")) {
            vectors.emplace_back();
            vectors.back().sample = value;
        } else if (vectors.empty()) {
            continue;
        } else if (name == QLatin1String("Key")) {
            vectors.back().key = hexBytes(value);
        } else if (name == QLatin1String("Radix")) {
            vectors.back().radix = value.toUInt();
        } else if (name == QLatin1String("Tweak")) {
            vectors.back().tweak = hexBytes(value);
        } else if (name == QLatin1String("PT")) {
            vectors.back().plain = numerals(value);
        } else if (name == QLatin1String("CT")) {
            vectors.back().cipher = numerals(value);
        }
    }
    return vectors;
}

// A missing or unparsable file gives an empty object, which the isEmpty assertion catches.
QJsonObject readKat() {
    QFile f(QStringLiteral(":/crypto/cipher_kat.json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString randomText(std::mt19937& rng, int length) {
    // Codes 32 to 126 are exactly the cipher's alphabet, so every generated text is valid input.
    std::uniform_int_distribution<int> code(32, 126);
    QString s;
    for (int i = 0; i < length; ++i) s += QChar(char16_t(code(rng)));
    return s;
}

// Returns the std::invalid_argument message. "(accepted)" makes the caller's search fail and print
// it; any other exception escapes to the test.
std::string invalidMessage(const Cipher& c, const QString& text, bool encipher) {
    try {
        if (encipher)
            c.encipher(text);
        else
            c.decipher(text);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(accepted)";
}

}  // namespace

TEST(Ff1, NistSampleVectors) {
    const auto vectors = readFf1Vectors();
    // Nine samples are expected, and together they must cover all three AES key sizes.
    ASSERT_EQ(vectors.size(), 9u);
    std::set<std::size_t> keySizes;
    for (const auto& v : vectors) {
        SCOPED_TRACE("sample " + v.sample.toStdString());
        ASSERT_FALSE(v.plain.empty());
        keySizes.insert(v.key.size());
        EXPECT_EQ(ff1Encrypt(v.key, v.radix, v.tweak, v.plain), v.cipher);
        EXPECT_EQ(ff1Decrypt(v.key, v.radix, v.tweak, v.cipher), v.plain);
    }
    EXPECT_EQ(keySizes, (std::set<std::size_t>{16, 24, 32}));
}

// Beyond the samples: every radix up to 95, odd and even lengths, long inputs, with a tweak.
TEST(Ff1, RoundTripsOverRadicesLengthsAndKeySizes) {
    // Fixed seeds keep the inputs reproducible between runs.
    std::mt19937 rng(7);
    const std::vector<std::uint8_t> tweak = {1, 2, 3, 4, 5, 6, 7};
    for (std::size_t keySize : {16u, 24u, 32u}) {
        std::vector<std::uint8_t> key(keySize);
        for (auto& b : key) b = std::uint8_t(rng());
        // Steps through 2 to 12 one at a time, then 19, 26 and so on up to 89.
        for (unsigned radix = 2; radix <= 95; radix += (radix < 12 ? 1 : 7)) {
            // Lengths 2 and 3 always take the 64-bit path and 200 always takes the BIGNUM path;
            // whether 10 and 33 do depends on the radix.
            for (std::size_t n : {2u, 3u, 10u, 33u, 200u}) {
                std::vector<unsigned> x(n);
                for (auto& d : x) d = rng() % radix;
                const auto y = ff1Encrypt(key, radix, tweak, x);
                ASSERT_EQ(y.size(), n);
                for (unsigned d : y) ASSERT_LT(d, radix);
                ASSERT_EQ(ff1Decrypt(key, radix, tweak, y), x) << "radix " << radix << " n " << n;
                // Very short inputs can encipher to themselves by chance, so only inputs of 10 or
                // more are required to change.
                if (n >= 10) {
                    EXPECT_NE(y, x) << "radix " << radix << " n " << n;
                }
            }
        }
    }
}

TEST(Ff1, RefusesInvalidArguments) {
    const std::vector<std::uint8_t> key(16, 0), badKey(20, 0);
    // These cover, in order: a 20-byte key, radix 1, a single numeral, a numeral equal to the
    // radix, and empty input.
    EXPECT_THROW(ff1Encrypt(badKey, 10, {}, {1, 2, 3}), std::invalid_argument);
    EXPECT_THROW(ff1Encrypt(key, 1, {}, {0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(ff1Encrypt(key, 10, {}, {5}), std::invalid_argument);
    EXPECT_THROW(ff1Encrypt(key, 10, {}, {1, 10, 3}), std::invalid_argument);
    EXPECT_THROW(ff1Decrypt(key, 10, {}, {}), std::invalid_argument);
}

TEST(Cipher, ReproducesKnownAnswers) {
    const QJsonObject kat = readKat();
    ASSERT_FALSE(kat.isEmpty());
    // derived_keys maps key text to lowercase hex, one_char_shift maps key text to its shift, and
    // cases lists key, plain and cipher.
    const QJsonObject derived = kat[QLatin1String("derived_keys")].toObject();
    const QJsonObject shifts = kat[QLatin1String("one_char_shift")].toObject();
    ASSERT_EQ(derived.size(), 2);
    for (const QString& key : derived.keys()) {
        EXPECT_EQ(hexText(Cipher::deriveKey(key)), derived[key].toString()) << key.toStdString();
        EXPECT_EQ(Cipher(key).oneCharShift(), shifts[key].toInt()) << key.toStdString();
    }
    const QJsonArray cases = kat[QLatin1String("cases")].toArray();
    ASSERT_GE(cases.size(), 18);
    for (const auto& item : cases) {
        const QJsonObject c = item.toObject();
        const Cipher cipher(c[QLatin1String("key")].toString());
        const QString plain = c[QLatin1String("plain")].toString();
        const QString enciphered = c[QLatin1String("cipher")].toString();
        SCOPED_TRACE(("key " + cipher.key() + " plain \"" + plain + "\"").toStdString());
        EXPECT_EQ(cipher.encipher(plain), enciphered);
        EXPECT_EQ(cipher.decipher(enciphered), plain);
    }
}

TEST(Cipher, RoundTripsRandomTextsOfEveryLengthUpTo300) {
    std::mt19937 rng(2024);
    const Cipher cipher(kAccountKey);
    const Cipher other(QStringLiteral("0514364256"));
    // Lengths 0 and 1 exercise the special rules, up to 18 the 64-bit FF1 path, and longer lengths
    // the BIGNUM path.
    for (int n = 0; n <= 300; ++n) {
        const QString plain = randomText(rng, n);
        const QString enciphered = cipher.encipher(plain);
        ASSERT_EQ(enciphered.size(), n);
        for (QChar ch : enciphered) ASSERT_TRUE(ch.unicode() >= 32 && ch.unicode() <= 126) << n;
        ASSERT_EQ(cipher.decipher(enciphered), plain) << n;
        // From four characters on, a chance match with the plaintext or with the other key is not
        // expected.
        if (n >= 4) {
            EXPECT_NE(enciphered, plain) << n;
            EXPECT_NE(other.encipher(plain), enciphered) << n;
        }
    }
}

// The one-character rule is a shift, so it must be a permutation of the alphabet.
TEST(Cipher, EveryCharacterAloneRoundTripsAndNoTwoCollide) {
    const Cipher cipher(kAccountKey);
    std::set<QString> outputs;
    for (char16_t c = 32; c <= 126; ++c) {
        const QString e = cipher.encipher(QString(QChar(c)));
        ASSERT_EQ(e.size(), 1);
        EXPECT_EQ(cipher.decipher(e), QString(QChar(c)));
        outputs.insert(e);
    }
    // 95 distinct outputs for 95 inputs show the shift is a bijection on the alphabet.
    EXPECT_EQ(outputs.size(), 95u);
}

TEST(Cipher, DispatchBlockKeepsItsLength) {
    const Cipher cipher(QStringLiteral("0514364256"));
    // 128 characters lies within the cached lengths and takes the BIGNUM path.
    const QString block = QStringLiteral("0514364256    Acme Trading Co").leftJustified(128, QLatin1Char(' '));
    ASSERT_EQ(block.size(), 128);
    const QString enciphered = cipher.encipher(block);
    EXPECT_EQ(enciphered.size(), 128);
    EXPECT_EQ(cipher.decipher(enciphered), block);
}

TEST(Cipher, RefusesCharactersOutsideTheAlphabetNamingThem) {
    const Cipher cipher(kAccountKey);
    struct Case {
        QString text;
        const char* mentions;
    };
    // Both directions are checked because decipher validates through the same toAlphabet. The
    // emoji case expects position 2 and its full code from the surrogate pair.
    const Case cases[] = {
        {QStringLiteral("1234\u00e95678"), "'\u00e9' (code 233) at position 5"},
        {QStringLiteral("12\t34"), "U+0009 (code 9) at position 3"},
        {QStringLiteral("x\n"), "U+000A (code 10) at position 2"},
        {QStringLiteral("\u007f"), "U+007F (code 127)"},
        {QStringLiteral("ab\u20ac"), "'\u20ac' (code 8364)"},
        {QString::fromUcs4(U"a\U0001F600b"), "(code 128512) at position 2"},
    };
    for (const auto& c : cases) {
        for (bool encipher : {true, false}) {
            const std::string message = invalidMessage(cipher, c.text, encipher);
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
}

TEST(Cipher, RefusesUseWithoutAKey) {
    const Cipher cipher;
    EXPECT_THROW(cipher.encipher(QStringLiteral("1234")), std::logic_error);
    EXPECT_THROW(cipher.decipher(QStringLiteral("1234")), std::logic_error);
}

TEST(Cipher, DerivesTheKeyOncePerKeyText) {
    const std::uint64_t start = Cipher::keyDerivations();
    Cipher cipher(QStringLiteral("468"));
    EXPECT_EQ(Cipher::keyDerivations(), start + 1);
    const QString once = cipher.encipher(QStringLiteral("102900099999"));
    // The same key text returns early, so neither this nor the later calls derive.
    cipher.setKey(QStringLiteral("468"));
    cipher.encipher(QStringLiteral("102900099999"));
    cipher.decipher(once);
    EXPECT_EQ(Cipher::keyDerivations(), start + 1);

    cipher.setKey(QStringLiteral("0514364256"));
    EXPECT_EQ(Cipher::keyDerivations(), start + 2);
    EXPECT_NE(cipher.encipher(QStringLiteral("102900099999")), once);
    // The copy shares key_ and engines_, so setKey with the same text returns early in it too.
    Cipher copy = cipher;  // a copy keeps the derived key
    copy.setKey(QStringLiteral("0514364256"));
    EXPECT_EQ(Cipher::keyDerivations(), start + 2);

    // Switching back derives again, because only the current key text is remembered, and yields
    // the same ciphertext.
    cipher.setKey(QStringLiteral("468"));
    EXPECT_EQ(Cipher::keyDerivations(), start + 3);
    EXPECT_EQ(cipher.encipher(QStringLiteral("102900099999")), once);
}

// An empty key text is a key like any other, not "no key".
TEST(Cipher, EmptyKeyTextIsAKey) {
    Cipher cipher;
    const std::uint64_t start = Cipher::keyDerivations();
    // hasKey_ starts false, so even an empty text is derived and set.
    cipher.setKey(QString());
    EXPECT_EQ(Cipher::keyDerivations(), start + 1);
    const QString e = cipher.encipher(QStringLiteral("hello world"));
    EXPECT_EQ(cipher.decipher(e), QStringLiteral("hello world"));
}
