/*
 * Hashes and checks login passwords in libsodium's argon2id text form. Both hashPassword and
 * verifyPassword call ensureSodium first, which initialises the library once per process through a
 * function-local static. hashPassword produces the text that isPasswordHash recognises by its
 * prefix. verifyPassword hands that text back to libsodium, which reads the parameters and the
 * salt from it.
 */
#include "core/Password.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace payments {

namespace {
void ensureSodium() {
    // sodium_init returns 0 on the first success, 1 when already initialised and -1 on failure;
    // the static keeps the first result, so a failure throws on this and every later call.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

bool isPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

QString hashPassword(const QString& password) {
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("the password hash could not be computed");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& stored, const QString& typed) {
    if (!isPasswordHash(stored)) return stored == typed;
    ensureSodium();
    // The hash text is plain ASCII, so Latin-1 keeps it byte for byte, while the typed password is
    // passed as UTF-8, the same bytes hashPassword hashed.
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) ==
           0;
}

}  // namespace payments
