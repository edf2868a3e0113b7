#pragma once
// Login passwords: stored as argon2id hashes (libsodium's crypto_pwhash_str text form).
// A stored password that is not such a hash is an old plain-text one, compared as typed; the
// login replaces it with a hash the first time it is used.
#include <QString>

namespace payments {

// True when the stored text is an argon2id hash rather than a plain-text password.
bool isPasswordHash(const QString& stored);
// A fresh argon2id hash of the password (a new random salt every call). Throws std::runtime_error
// when the hash cannot be computed (out of memory).
QString hashPassword(const QString& password);
// Whether the typed password matches the stored one, hashed or plain.
bool verifyPassword(const QString& stored, const QString& typed);

}  // namespace payments
