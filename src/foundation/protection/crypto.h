#pragma once

#include "foundation/errors/app_error.h"

#include <QByteArray>
#include <functional>

namespace norvane::foundation {

// A sealed value's tag did not verify: wrong key, altered bytes or another name.
class AuthenticationError : public AppError {
public:
    explicit AuthenticationError(QString message = QStringLiteral("authentication tag mismatch"))
        : AppError(QStringLiteral("AUTHENTICATION_FAILED"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("AuthenticationError");
    }
};

// Stored bytes are not in the expected format.
class FormatError : public AppError {
public:
    explicit FormatError(QString message)
        : AppError(QStringLiteral("FORMAT_ERROR"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("FormatError"); }
};

// The cryptography library itself failed (not a wrong key or damaged data).
class CryptoError : public AppError {
public:
    explicit CryptoError(QString message)
        : AppError(QStringLiteral("CRYPTO_ERROR"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("CryptoError"); }
};

// Secure random bytes of the given count; tests pass a fixed source to pin sealed bytes.
using RandomSource = std::function<QByteArray(int count)>;
[[nodiscard]] QByteArray secureRandomBytes(int count);

// RFC 5869 with HMAC-SHA256.
[[nodiscard]] QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt,
                                    const QByteArray& info, int length);
[[nodiscard]] QByteArray sha256(const QByteArray& data);

struct Sealed {
    QByteArray ciphertext;
    QByteArray tag;
};

// AES-256-GCM with a 32-byte key, 12-byte nonce and 16-byte tag, from the default provider.
// The preference envelope and the profile envelope each use one process-wide instance.
class EnvelopeAesGcm {
public:
    static constexpr int keyLength = 32;
    static constexpr int nonceLength = 12;
    static constexpr int tagLength = 16;

    [[nodiscard]] Sealed seal(const QByteArray& key, const QByteArray& nonce,
                              const QByteArray& associatedData, const QByteArray& plaintext) const;
    // Throws AuthenticationError when the tag does not verify (or a stored field has the wrong
    // length).
    [[nodiscard]] QByteArray open(const QByteArray& key, const QByteArray& nonce,
                                  const QByteArray& associatedData, const QByteArray& ciphertext,
                                  const QByteArray& tag) const;

    [[nodiscard]] static const EnvelopeAesGcm& forPreferences();
    [[nodiscard]] static const EnvelopeAesGcm& forProfiles();
};

// AES-256-GCM with a nonce of any non-empty length and a 16-byte tag, for formats fixed by a
// peer (the remote panel configuration). Open throws AuthenticationError when the tag does not
// verify or the key or tag has the wrong length.
[[nodiscard]] Sealed sealAes256Gcm(const QByteArray& key, const QByteArray& nonce,
                                   const QByteArray& associatedData, const QByteArray& plaintext);
[[nodiscard]] QByteArray openAes256Gcm(const QByteArray& key, const QByteArray& nonce,
                                       const QByteArray& associatedData,
                                       const QByteArray& ciphertext, const QByteArray& tag);

// AES-128-GCM with a 16-byte key, a nonce of any non-empty length and a 16-byte tag (the panel's
// request encryption); open throws AuthenticationError like the 256-bit form.
inline constexpr int aes128KeyLength = 16;
[[nodiscard]] Sealed sealAes128Gcm(const QByteArray& key, const QByteArray& nonce,
                                   const QByteArray& associatedData, const QByteArray& plaintext);
[[nodiscard]] QByteArray openAes128Gcm(const QByteArray& key, const QByteArray& nonce,
                                       const QByteArray& associatedData,
                                       const QByteArray& ciphertext, const QByteArray& tag);

[[nodiscard]] QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);

// The 64-byte-block digests a peer may fix for a name (not for security).
enum class DigestKind { md5, sha1 };
[[nodiscard]] QByteArray digestOf(DigestKind kind, const QByteArray& data);

// PBKDF2 with HMAC-SHA256 for an output of one block (at most 32 bytes), run in steps so a
// caller can yield between them.
class Pbkdf2Sha256 {
public:
    Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);
    // Runs up to `iterations` more rounds; true once all are done.
    bool step(int iterations);
    [[nodiscard]] QByteArray result() const;

private:
    QByteArray m_password;
    QByteArray m_last;
    QByteArray m_sum;
    int m_remaining;
    int m_length;
};

// AES-256-CBC with PKCS7 padding and a 16-byte initialisation vector; no authentication.
// Decryption throws AuthenticationError on bad padding or a partial block, CryptoError on a key
// or vector of the wrong length.
inline constexpr int aesCbcBlockLength = 16;
[[nodiscard]] QByteArray encryptAes256Cbc(const QByteArray& key, const QByteArray& iv,
                                          const QByteArray& plaintext);
[[nodiscard]] QByteArray decryptAes256Cbc(const QByteArray& key, const QByteArray& iv,
                                          const QByteArray& ciphertext);

// Strict UTF-8 decoding: malformed input throws FormatError.
[[nodiscard]] QString decodeUtf8Strict(const QByteArray& bytes);

} // namespace norvane::foundation
