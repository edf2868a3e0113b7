/*
 * Turns printable ASCII text into the same number of printable ASCII characters with FF1
 * format-preserving encryption, built on OpenSSL AES-ECB and BIGNUM. AesEcb keeps one AES key
 * schedule. Ff1 derives from it, once per key, radix, tweak and length, the powers of the radix,
 * the byte counts b and d, the fixed prefix of P || Q and that prefix's CBC-MAC. It then runs the
 * ten Feistel rounds either in 64/128-bit integers or in BIGNUMs. Cipher::setKey derives the AES
 * key with PBKDF2 and makes a fresh shared Engines cache. encipher and decipher map text to
 * radix-95 numerals, handle empty and one-character texts themselves, and pass longer ones to run,
 * which fetches or builds the Ff1 for that length.
 */
#include "core/crypto/Cipher.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace payments {

namespace {

constexpr unsigned kAlphabetFirst = 32;  // space
constexpr unsigned kAlphabetLast = 126;  // tilde
// 126 - 32 + 1 = 95 numerals, so space is numeral 0 and tilde is numeral 94.
constexpr unsigned kAlphabetSize = kAlphabetLast - kAlphabetFirst + 1;
// These KDF parameters feed every derived key, so changing either one changes all ciphertexts made
// under an unchanged key text.
constexpr int kKdfIterations = 100000;
constexpr char kKdfSalt[] = "payments/cipher/1";

// Counts successful derivations across the whole process; relaxed ordering is enough because
// nothing else is synchronised through it.
std::atomic<std::uint64_t> g_keyDerivations{0};

// OpenSSL failures surface as std::runtime_error, kept apart from the std::invalid_argument used
// for bad input.
[[noreturn]] void openSslFailure(const char* what) {
    throw std::runtime_error(std::string("OpenSSL failure: ") + what);
}

// AES in ECB mode on whole 16-byte blocks, one key schedule for the life of the object.
class AesEcb {
public:
    // The key length alone selects AES-128, AES-192 or AES-256; any other size throws before an
    // OpenSSL context is allocated.
    explicit AesEcb(const std::vector<std::uint8_t>& key) {
        const EVP_CIPHER* cipher = nullptr;
        switch (key.size()) {
            case 16:
                cipher = EVP_aes_128_ecb();
                break;
            case 24:
                cipher = EVP_aes_192_ecb();
                break;
            case 32:
                cipher = EVP_aes_256_ecb();
                break;
            default:
                throw std::invalid_argument("AES key must be 16, 24 or 32 bytes, not " + std::to_string(key.size()));
        }
        ctx_ = EVP_CIPHER_CTX_new();
        if (!ctx_) openSslFailure("EVP_CIPHER_CTX_new");
        // A throwing constructor does not run the destructor, so the context has to be freed here
        // before throwing.
        if (EVP_EncryptInit_ex(ctx_, cipher, nullptr, key.data(), nullptr) != 1) {
            EVP_CIPHER_CTX_free(ctx_);
            openSslFailure("EVP_EncryptInit_ex");
        }
        // Padding is disabled; callers only pass whole 16-byte blocks and EVP_EncryptFinal is
        // never called, so the one context serves every call.
        EVP_CIPHER_CTX_set_padding(ctx_, 0);
    }
    ~AesEcb() { EVP_CIPHER_CTX_free(ctx_); }
    AesEcb(const AesEcb&) = delete;
    AesEcb& operator=(const AesEcb&) = delete;

    // Enciphers `blocks` consecutive blocks; in and out may be the same buffer.
    void encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
        int written = 0;
        // Any result other than exactly 16 bytes per block counts as a failure.
        if (EVP_EncryptUpdate(ctx_, out, &written, in, static_cast<int>(blocks * 16)) != 1 ||
            written != static_cast<int>(blocks * 16))
            openSslFailure("EVP_EncryptUpdate");
    }

private:
    // Owned and freed in the destructor; copying is deleted so it can never be freed twice.
    EVP_CIPHER_CTX* ctx_ = nullptr;
};

// These deleters let unique_ptr release BIGNUMs and the BN_CTX on every exit path, throws
// included.
struct BnDeleter {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct BnCtxDeleter {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnDeleter>;
using BnCtx = std::unique_ptr<BN_CTX, BnCtxDeleter>;

// Returns non-null or throws, so callers need no null check.
Bn newBn() {
    Bn b(BN_new());
    if (!b) openSslFailure("BN_new");
    return b;
}

// OpenSSL BN and EVP calls report success as 1.
void check(int ok, const char* what) {
    if (ok != 1) openSslFailure(what);
}

// FF1 for one key, radix, tweak and length (NIST SP 800-38G, algorithms 7 to 9).
class Ff1 {
public:
    // aes_ is built first and so rejects a bad key size before any other check. u is floor(n/2)
    // and v is n - u, so n = 5 gives u = 2 and v = 3, and v >= u always.
    Ff1(const std::vector<std::uint8_t>& key, unsigned radix, const std::vector<std::uint8_t>& tweak, std::size_t n)
        : aes_(key), radix_(radix), n_(n), u_(n / 2), v_(n - n / 2), ctx_(BN_CTX_new()) {
        if (!ctx_) openSslFailure("BN_CTX_new");
        if (radix < 2 || radix > 65536)
            throw std::invalid_argument("FF1 radix must be 2 to 65536, not " + std::to_string(radix));
        if (n < 2) throw std::invalid_argument("FF1 needs at least two numerals, not " + std::to_string(n));
        // n and t are written into four-byte fields of P below.
        if (n > 0xFFFFFFFFu || tweak.size() > 0xFFFFFFFFu) throw std::invalid_argument("FF1 input or tweak too long");

        // How many numerals fit in one machine word at once, for the radix conversions.
        for (BN_ULONG p = radix_; p <= std::numeric_limits<BN_ULONG>::max() / radix_; p *= radix_) ++wordDigits_;
        // The last increment counts radix^1 itself, so wordDigits_ ends as the largest m with
        // radix^m <= BN_ULONG max. With 64-bit words and radix 95 that is 9, since 95^9 ≈ 6.3e17
        // and 95^10 ≈ 6.0e19.
        ++wordDigits_;

        // radix^u is the modulus of even rounds and radix^v that of odd rounds.
        powU_ = power(u_);
        powV_ = power(v_);
        // When radix^v fits in a machine word, both halves and every round value (at most 12 bytes)
        // fit in 128-bit integers, and the rounds run without BIGNUMs.
        small_ = fitsInWord(v_);
        // Since u <= v, radix^u fits whenever radix^v does. For radix 95 that means v <= 9, so
        // texts of 2 to 18 characters take the integer path.
        if (small_) {
            powU64_ = wordPower(u_);
            powV64_ = wordPower(v_);
        }
        // b = ceil(ceil(v * log2(radix)) / 8): the bytes of radix^v - 1, computed exactly.
        Bn top = newBn();
        check(BN_sub(top.get(), powV_.get(), BN_value_one()), "BN_sub");
        // b is the byte length of the largest v-numeral value; radix 10 with v = 3 gives 999,
        // which is 2 bytes.
        b_ = static_cast<std::size_t>(BN_num_bytes(top.get()));
        if (b_ == 0) b_ = 1;
        // d = 4*ceil(b/4) + 4, so b = 2 gives 8 and b = 8 gives 12.
        d_ = 4 * ((b_ + 3) / 4) + 4;

        // P || Q with Q = T || 0^((-t-b-1) mod 16) || [i] || [NUM(B)]^b; everything before [i] is fixed.
        const std::size_t t = tweak.size();
        // The padding makes Q a whole number of blocks. With t = 0 and b = 2 it is (16 - 3) % 16 =
        // 13, so Q is 16 bytes and P || Q is 32.
        const std::size_t pad = (16 - (t + b_ + 1) % 16) % 16;
        pq_.assign(16 + t + pad + 1 + b_, 0);
        std::uint8_t* p = pq_.data();
        // P is version 1, method 2, addition 1, the radix in three big-endian bytes, 10 rounds, u
        // mod 256, then n and t as four big-endian bytes each.
        p[0] = 1;
        p[1] = 2;
        p[2] = 1;
        p[3] = static_cast<std::uint8_t>(radix >> 16);
        p[4] = static_cast<std::uint8_t>(radix >> 8);
        p[5] = static_cast<std::uint8_t>(radix);
        p[6] = 10;
        p[7] = static_cast<std::uint8_t>(u_ % 256);
        for (int k = 0; k < 4; ++k) {
            p[8 + k] = static_cast<std::uint8_t>(n >> (24 - 8 * k));
            p[12 + k] = static_cast<std::uint8_t>(t >> (24 - 8 * k));
        }
        // The zero padding is already in place from assign.
        if (t) std::memcpy(p + 16, tweak.data(), t);
        // The round number goes at this index; the b bytes of NUM(B) fill the rest of the buffer.
        roundByte_ = 16 + t + pad;

        // The CBC-MAC over the blocks that never change is computed once.
        fixedBlocks_ = roundByte_ / 16;
        for (std::size_t blk = 0; blk < fixedBlocks_; ++blk) {
            for (int k = 0; k < 16; ++k) fixedMac_[k] ^= pq_[blk * 16 + k];
            // fixedMac_ starts as zeros, the zero IV, and is chained in place block by block.
            aes_.encrypt(fixedMac_.data(), fixedMac_.data(), 1);
        }
        // S is rounded up to whole blocks so that roundBytes encrypts only full blocks; d = 12
        // gives 16 bytes and d = 20 gives 32. Only the first d bytes are read.
        s_.resize(((d_ + 15) / 16) * 16);
    }

    // x must hold exactly n_ numerals, each below the radix; checkNumerals or toAlphabet
    // guarantees the second part.
    std::vector<unsigned> encrypt(const std::vector<unsigned>& x) {
        if (small_) return encryptSmall(x);
        Bn a = toNumber(x, 0, u_), b = toNumber(x, u_, n_), y = newBn(), c = newBn();
        for (unsigned i = 0; i < 10; ++i) {
            roundValue(i, b.get(), y.get());
            // C is reduced modulo radix^u in even rounds and radix^v in odd ones, so A and B keep
            // their numeral counts.
            const BIGNUM* mod = (i % 2 == 0) ? powU_.get() : powV_.get();
            check(BN_add(c.get(), a.get(), y.get()), "BN_add");
            check(BN_nnmod(c.get(), c.get(), mod, ctx_.get()), "BN_nnmod");
            // A = B, B = C
            std::swap(a, b);
            std::swap(b, c);
        }
        std::vector<unsigned> out(n_);
        // After round 9, an odd round, B is below radix^v and A (round 8's C) is below radix^u, so
        // both fit their numeral counts.
        toNumerals(a.get(), out.data(), u_);
        toNumerals(b.get(), out.data() + u_, v_);
        return out;
    }

    // Undoes encrypt by running the rounds from 9 down to 0, computing y from A and subtracting it
    // from B.
    std::vector<unsigned> decrypt(const std::vector<unsigned>& x) {
        if (small_) return decryptSmall(x);
        Bn a = toNumber(x, 0, u_), b = toNumber(x, u_, n_), y = newBn(), c = newBn();
        for (int i = 9; i >= 0; --i) {
            roundValue(static_cast<unsigned>(i), a.get(), y.get());
            const BIGNUM* mod = (i % 2 == 0) ? powU_.get() : powV_.get();
            check(BN_sub(c.get(), b.get(), y.get()), "BN_sub");
            // BN_nnmod returns a non-negative remainder even when B - y went negative.
            check(BN_nnmod(c.get(), c.get(), mod, ctx_.get()), "BN_nnmod");
            // B = A, A = C
            std::swap(b, a);
            std::swap(a, c);
        }
        std::vector<unsigned> out(n_);
        toNumerals(a.get(), out.data(), u_);
        toNumerals(b.get(), out.data() + u_, v_);
        return out;
    }

private:
    // 128-bit unsigned is a GCC/Clang extension; it holds round values of up to 12 bytes.
    __extension__ typedef unsigned __int128 Wide;

    // Whether radix^m fits in 64 bits.
    bool fitsInWord(std::size_t m) const {
        std::uint64_t p = 1;
        for (std::size_t k = 0; k < m; ++k) {
            // The test runs before multiplying, so p itself never overflows.
            if (p > std::numeric_limits<std::uint64_t>::max() / radix_) return false;
            p *= radix_;
        }
        return true;
    }
    // Only called once fitsInWord(v_) has held, and u_ <= v_, so neither power overflows.
    std::uint64_t wordPower(std::size_t m) const {
        std::uint64_t p = 1;
        for (std::size_t k = 0; k < m; ++k) p *= radix_;
        return p;
    }
    // NUM_radix of x[from, to) and STR_radix^m of value, in machine words.
    std::uint64_t wordNumber(const std::vector<unsigned>& x, std::size_t from, std::size_t to) const {
        std::uint64_t r = 0;
        // Horner's rule over at most v numerals, each below the radix, stays under radix^v and so
        // within 64 bits.
        for (std::size_t i = from; i < to; ++i) r = r * radix_ + x[i];
        return r;
    }
    void wordNumerals(std::uint64_t value, unsigned* out, std::size_t m) const {
        for (std::size_t pos = m; pos > 0;) {
            // Fills from the least significant end, so small values get leading zero numerals.
            out[--pos] = static_cast<unsigned>(value % radix_);
            value /= radix_;
        }
    }

    // The same ten rounds as encrypt()/decrypt() on 64-bit halves.
    std::vector<unsigned> encryptSmall(const std::vector<unsigned>& x) {
        std::uint64_t a = wordNumber(x, 0, u_), b = wordNumber(x, u_, n_);
        for (unsigned i = 0; i < 10; ++i) {
            const std::uint64_t mod = (i % 2 == 0) ? powU64_ : powV64_;
            const Wide y = roundValueSmall(i, b);
            // y can reach 2^96, so it is reduced first; a + (y mod m) is below 2^65 and fits in
            // Wide.
            const auto c = static_cast<std::uint64_t>((Wide(a) + y % mod) % mod);
            a = b;
            b = c;
        }
        std::vector<unsigned> out(n_);
        wordNumerals(a, out.data(), u_);
        wordNumerals(b, out.data() + u_, v_);
        return out;
    }

    std::vector<unsigned> decryptSmall(const std::vector<unsigned>& x) {
        std::uint64_t a = wordNumber(x, 0, u_), b = wordNumber(x, u_, n_);
        for (int i = 9; i >= 0; --i) {
            const std::uint64_t mod = (i % 2 == 0) ? powU64_ : powV64_;
            const Wide y = roundValueSmall(static_cast<unsigned>(i), a);
            // Adding mod before subtracting keeps the unsigned sum positive, since b + mod - (y %
            // mod) >= b + 1.
            const auto c = static_cast<std::uint64_t>((Wide(b) + mod - y % mod) % mod);
            b = a;
            a = c;
        }
        std::vector<unsigned> out(n_);
        wordNumerals(a, out.data(), u_);
        wordNumerals(b, out.data() + u_, v_);
        return out;
    }

    // y = NUM(S) for round i over the half `half`, with b and d at most 8 and 12 bytes.
    Wide roundValueSmall(unsigned i, std::uint64_t half) {
        // The half goes big-endian into the last b bytes (b <= 8), and y is read from d <= 12
        // bytes, so it stays below 2^96.
        std::uint8_t* numB = pq_.data() + roundByte_ + 1;
        for (std::size_t k = b_; k > 0; --k) {
            numB[k - 1] = static_cast<std::uint8_t>(half);
            half >>= 8;
        }
        roundBytes(i);
        Wide y = 0;
        for (std::size_t k = 0; k < d_; ++k) y = (y << 8) | s_[k];
        return y;
    }

    Bn power(std::size_t m) {
        Bn r = newBn(), e = newBn(), base = newBn();
        check(BN_set_word(base.get(), radix_), "BN_set_word");
        check(BN_set_word(e.get(), m), "BN_set_word");
        check(BN_exp(r.get(), base.get(), e.get(), ctx_.get()), "BN_exp");
        return r;
    }

    // NUM_radix of x[from, to), most significant numeral first.
    Bn toNumber(const std::vector<unsigned>& x, std::size_t from, std::size_t to) const {
        Bn r = newBn();
        BN_zero(r.get());
        std::size_t i = from;
        while (i < to) {
            BN_ULONG chunk = 0, scale = 1;
            for (unsigned k = 0; k < wordDigits_ && i < to; ++k, ++i) {
                chunk = chunk * radix_ + x[i];
                scale *= radix_;
            }
            check(BN_mul_word(r.get(), scale), "BN_mul_word");
            check(BN_add_word(r.get(), chunk), "BN_add_word");
        }
        return r;
    }

    // STR_radix^m of value (value < radix^m), written to out[0, m); value is consumed.
    void toNumerals(BIGNUM* value, unsigned* out, std::size_t m) const {
        std::size_t pos = m;
        while (pos > 0) {
            const unsigned take = static_cast<unsigned>(std::min<std::size_t>(wordDigits_, pos));
            BN_ULONG divisor = 1;
            for (unsigned k = 0; k < take; ++k) divisor *= radix_;
            // BN_div_word signals an error with all bits set.
            BN_ULONG rest = BN_div_word(value, divisor);
            if (rest == static_cast<BN_ULONG>(-1)) openSslFailure("BN_div_word");
            for (unsigned k = 0; k < take; ++k) {
                out[--pos] = static_cast<unsigned>(rest % radix_);
                rest /= radix_;
            }
        }
    }

    // y = NUM(S) for round i over the half `half`.
    void roundValue(unsigned i, const BIGNUM* half, BIGNUM* y) {
        // bn2binpad fails if the half does not fit in b bytes; both halves are below radix^v, so
        // they do.
        if (BN_bn2binpad(half, pq_.data() + roundByte_ + 1, static_cast<int>(b_)) < 0) openSslFailure("BN_bn2binpad");
        roundBytes(i);
        if (!BN_bin2bn(s_.data(), static_cast<int>(d_), y)) openSslFailure("BN_bin2bn");
    }

    // S for round i, with [NUM(B)]^b already in place at the end of P || Q.
    void roundBytes(unsigned i) {
        pq_[roundByte_] = static_cast<std::uint8_t>(i);

        // R = PRF(P || Q): CBC-MAC with a zero IV, continued from the fixed blocks.
        std::array<std::uint8_t, 16> r = fixedMac_;
        // P || Q is always a whole number of blocks, because t + pad + 1 + b is a multiple of 16.
        for (std::size_t blk = fixedBlocks_; blk < pq_.size() / 16; ++blk) {
            for (int k = 0; k < 16; ++k) r[k] ^= pq_[blk * 16 + k];
            aes_.encrypt(r.data(), r.data(), 1);
        }

        // S = R || CIPH(R xor [1]^16) || CIPH(R xor [2]^16) || ..., first d bytes.
        std::memcpy(s_.data(), r.data(), 16);
        // The number of blocks after R: d = 12 gives 0 and d = 20 gives 1.
        const std::size_t extra = s_.size() / 16 - 1;
        for (std::size_t j = 1; j <= extra; ++j) {
            std::uint8_t* blk = s_.data() + 16 * j;
            std::memcpy(blk, r.data(), 16);
            // j is XORed big-endian into the last eight bytes of its copy of R.
            for (int k = 0; k < 8; ++k) blk[15 - k] ^= static_cast<std::uint8_t>(j >> (8 * k));
        }
        // ECB enciphers each block on its own, so one call over all the extra blocks equals
        // enciphering them one by one.
        if (extra) aes_.encrypt(s_.data() + 16, s_.data() + 16, extra);
    }

    AesEcb aes_;
    unsigned radix_;
    std::size_t n_, u_, v_;
    BnCtx ctx_;
    unsigned wordDigits_ = 0;
    Bn powU_, powV_;
    std::size_t b_ = 0, d_ = 0;
    // pq_ and s_ are scratch that every round overwrites, so one Ff1 must not serve two calls at
    // once; Cipher::run takes the Engines mutex for cached instances.
    std::vector<std::uint8_t> pq_;
    std::size_t roundByte_ = 0;
    std::size_t fixedBlocks_ = 0;
    // The CBC-MAC state after the blocks that lie wholly before [i].
    std::array<std::uint8_t, 16> fixedMac_{};
    std::vector<std::uint8_t> s_;
    bool small_ = false;
    // Set only when small_ is true.
    std::uint64_t powU64_ = 0, powV64_ = 0;
};

// Positions in the message count from 1. Callers build Ff1 first, so length and radix errors take
// precedence; {5} fails for its length, not its numeral.
void checkNumerals(const std::vector<unsigned>& numerals, unsigned radix) {
    for (std::size_t i = 0; i < numerals.size(); ++i)
        if (numerals[i] >= radix)
            throw std::invalid_argument("FF1 numeral " + std::to_string(numerals[i]) + " at position " +
                                        std::to_string(i + 1) + " is not below the radix " + std::to_string(radix));
}

// How a character is named in an error message: itself when printable, always with its code.
std::string describe(char32_t code) {
    // Codes up to 0x20 and unprintable ones appear as U+ with four hex digits: tab becomes U+0009
    // (code 9), while é becomes 'é' (code 233).
    const bool printable = code > 0x20 && QChar::isPrint(code);
    const std::string name =
        printable ? "'" + QString::fromUcs4(&code, 1).toStdString() + "'"
                  : "U+" + QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')).toStdString();
    return name + " (code " + std::to_string(code) + ")";
}

// The numerals of a text over the alphabet; refuses any other character, naming it.
std::vector<unsigned> toAlphabet(const QString& text) {
    std::vector<unsigned> numerals;
    numerals.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Each UTF-16 unit in range maps to its numeral, space to 0 and tilde to 94.
        if (c.unicode() >= kAlphabetFirst && c.unicode() <= kAlphabetLast) {
            numerals.push_back(c.unicode() - kAlphabetFirst);
            continue;
        }
        char32_t code = c.unicode();
        // A surrogate pair is reported by its full code; the position is that of the high
        // surrogate, counted in UTF-16 units.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
        throw std::invalid_argument("Character " + describe(code) + " at position " + std::to_string(i + 1) +
                                    " is outside the cipher's alphabet (codes 32 to 126)");
    }
    return numerals;
}

// Numerals must be below 95; FF1 with radix 95 and the one-character shift only produce such
// numerals.
QString fromAlphabet(const std::vector<unsigned>& numerals) {
    QString text(static_cast<qsizetype>(numerals.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < numerals.size(); ++i)
        text[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(numerals[i] + kAlphabetFirst));
    return text;
}

std::vector<std::uint8_t> keyBytes(const std::array<std::uint8_t, 32>& key) { return {key.begin(), key.end()}; }

}  // namespace

// Builds a fresh Ff1 on every call, so each call pays the whole set-up.
std::vector<unsigned> ff1Encrypt(const std::vector<std::uint8_t>& key, unsigned radix,
                                 const std::vector<std::uint8_t>& tweak, const std::vector<unsigned>& numerals) {
    Ff1 ff1(key, radix, tweak, numerals.size());
    checkNumerals(numerals, radix);
    return ff1.encrypt(numerals);
}

std::vector<unsigned> ff1Decrypt(const std::vector<std::uint8_t>& key, unsigned radix,
                                 const std::vector<std::uint8_t>& tweak, const std::vector<unsigned>& numerals) {
    Ff1 ff1(key, radix, tweak, numerals.size());
    checkNumerals(numerals, radix);
    return ff1.decrypt(numerals);
}

std::array<std::uint8_t, 32> Cipher::deriveKey(const QString& key) {
    const QByteArray text = key.toUtf8();
    std::array<std::uint8_t, 32> out{};
    // The salt length leaves out the terminating NUL.
    if (PKCS5_PBKDF2_HMAC(text.constData(), static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(kKdfSalt), static_cast<int>(sizeof kKdfSalt - 1),
                          kKdfIterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        openSslFailure("PKCS5_PBKDF2_HMAC");
    // Only reached on success, so failed derivations are not counted.
    g_keyDerivations.fetch_add(1, std::memory_order_relaxed);
    return out;
}

std::uint64_t Cipher::keyDerivations() { return g_keyDerivations.load(std::memory_order_relaxed); }

// The FF1 set-ups of one key, by text length. Lengths up to kCachedLengths are kept; longer texts
// (rare) get a set-up of their own each time.
struct Cipher::Engines {
    // run only sees lengths of 2 or more, so the map holds at most 511 entries for the life of the
    // key.
    static constexpr std::size_t kCachedLengths = 512;
    explicit Engines(const std::array<std::uint8_t, 32>& key) : aesKey(key.begin(), key.end()) {}
    std::vector<std::uint8_t> aesKey;
    // Guards byLength and the scratch buffers of every cached Ff1.
    std::mutex mutex;
    std::map<std::size_t, std::unique_ptr<Ff1>> byLength;
};

void Cipher::setKey(const QString& key) {
    // Compares the key text, not the derived key, so an unchanged text skips the PBKDF2 run
    // entirely; the first call always derives because hasKey_ starts false.
    if (hasKey_ && key == key_) return;
    const std::array<std::uint8_t, 32> aesKey = deriveKey(key);
    std::array<std::uint8_t, 16> block{};
    AesEcb aes(keyBytes(aesKey));
    // Enciphering one all-zero block yields the byte the one-character shift is taken from.
    aes.encrypt(block.data(), block.data(), 1);
    // A new Engines object, so copies that still hold the old one keep its cache and are not
    // affected.
    auto engines = std::make_shared<Engines>(aesKey);
    // Only commit once everything has succeeded, so a failure leaves the old key in place.
    oneCharShift_ = block[0] % kAlphabetSize;
    key_ = key;
    engines_ = std::move(engines);
    hasKey_ = true;
}

// Requires engines_ to be set and at least two numerals; encipher and decipher check both before
// calling. run is const, but it changes the shared cache it points to.
std::vector<unsigned> Cipher::run(const std::vector<unsigned>& numerals, bool encrypt) const {
    const std::size_t n = numerals.size();
    if (n > Engines::kCachedLengths) {
        // Long texts build a private Ff1 outside the lock, so they neither hold the mutex nor fill
        // the cache.
        Ff1 ff1(engines_->aesKey, kAlphabetSize, {}, n);
        return encrypt ? ff1.encrypt(numerals) : ff1.decrypt(numerals);
    }
    std::lock_guard<std::mutex> lock(engines_->mutex);
    // operator[] inserts an empty slot on first use of a length, and the Ff1 is built under the
    // lock.
    std::unique_ptr<Ff1>& ff1 = engines_->byLength[n];
    if (!ff1) ff1 = std::make_unique<Ff1>(engines_->aesKey, kAlphabetSize, std::vector<std::uint8_t>{}, n);
    return encrypt ? ff1->encrypt(numerals) : ff1->decrypt(numerals);
}

QString Cipher::encipher(const QString& plain) const {
    // The alphabet is checked before the key, so a bad character reports std::invalid_argument
    // even when no key is set.
    std::vector<unsigned> x = toAlphabet(plain);
    if (!hasKey_) throw std::logic_error("Cipher used before its key was set");
    if (x.empty()) return {};
    if (x.size() == 1) {
        // With shift 10, 'A' (numeral 33) becomes numeral 43, which is 'K'.
        x[0] = (x[0] + static_cast<unsigned>(oneCharShift_)) % kAlphabetSize;
        return fromAlphabet(x);
    }
    return fromAlphabet(run(x, true));
}

QString Cipher::decipher(const QString& enciphered) const {
    std::vector<unsigned> x = toAlphabet(enciphered);
    if (!hasKey_) throw std::logic_error("Cipher used before its key was set");
    if (x.empty()) return {};
    if (x.size() == 1) {
        // Adding 95 before subtracting avoids unsigned wrap: x = 5 with shift 10 gives (5 + 95 -
        // 10) % 95 = 90.
        x[0] = (x[0] + kAlphabetSize - static_cast<unsigned>(oneCharShift_)) % kAlphabetSize;
        return fromAlphabet(x);
    }
    return fromAlphabet(run(x, false));
}

}  // namespace payments
