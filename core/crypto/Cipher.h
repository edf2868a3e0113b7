#pragma once
// The encryption component: a length-preserving cipher over the 95 printable ASCII characters
// (codes 32 to 126), keyed by a key text.
//
//   key:   AES-256 key = PBKDF2-HMAC-SHA256(key text as UTF-8, salt "payments/cipher/1",
//          100,000 iterations, 32 bytes), derived once per key text.
//   texts of 2 or more characters: FF1 (NIST SP 800-38G) with AES-256, radix 95, empty tweak;
//   1 character: numeral (x + k) mod 95, k = first byte of AES(key, 16 zero bytes) mod 95;
//   the empty text stays empty.
// A character outside the alphabet is refused with std::invalid_argument naming it; enciphering
// before a key is set is refused with std::logic_error.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace payments {

// A Cipher keeps, per text length, the FF1 set-up for its key (AES key schedule, powers of the
// radix, the fixed part of the round input), so enciphering many texts of one length (account
// numbers, dispatch blocks) pays for the set-up once. encipher and decipher may be called from
// several threads (they take turns); copies share the set-up until one of them changes its key.
class Cipher {
public:
    Cipher() = default;
    explicit Cipher(const QString& key) { setKey(key); }

    // Sets the key text; the AES key is derived only when the text changes.
    void setKey(const QString& key);
    const QString& key() const { return key_; }

    QString encipher(const QString& plain) const;
    QString decipher(const QString& enciphered) const;

    // The shift of the one-character rule for the current key (0 to 94).
    int oneCharShift() const { return oneCharShift_; }

    // PBKDF2-HMAC-SHA256 of the key text as above; every call counts as one derivation.
    static std::array<std::uint8_t, 32> deriveKey(const QString& key);
    // How many key derivations this process has run so far (shows that a key is derived once).
    static std::uint64_t keyDerivations();

private:
    struct Engines;
    std::vector<unsigned> run(const std::vector<unsigned>& numerals, bool encrypt) const;

    QString key_;
    bool hasKey_ = false;
    std::shared_ptr<Engines> engines_;  // holds the derived AES key
    int oneCharShift_ = 0;
};

// The fixed key with which account numbers are stored in the database.
inline const QString kAccountKey = QStringLiteral("468");

// FF1 over numerals in [0, radix): raw AES key of 16, 24 or 32 bytes, radix 2..65536 (the project
// uses up to 95), at least two numerals, each below the radix; tested against the NIST sample
// vectors. Invalid arguments throw std::invalid_argument.
std::vector<unsigned> ff1Encrypt(const std::vector<std::uint8_t>& key, unsigned radix,
                                 const std::vector<std::uint8_t>& tweak, const std::vector<unsigned>& numerals);
std::vector<unsigned> ff1Decrypt(const std::vector<std::uint8_t>& key, unsigned radix,
                                 const std::vector<std::uint8_t>& tweak, const std::vector<unsigned>& numerals);

}  // namespace payments
