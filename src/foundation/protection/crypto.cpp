#include "foundation/protection/crypto.h"

#include <QStringDecoder>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace norvane::foundation {

namespace {

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

[[noreturn]] void fail(const char* what) {
    throw CryptoError(QString::fromLatin1(what));
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        fail("cannot create cipher context");
    return ctx;
}

void checkKey(const QByteArray& key) {
    if (key.size() != EnvelopeAesGcm::keyLength)
        fail("AES-256-GCM key must be 32 bytes");
}

} // namespace

QByteArray secureRandomBytes(int count) {
    QByteArray out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        fail("secure random source failed");
    return out;
}

QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info,
                      int length) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), &EVP_PKEY_CTX_free);
    QByteArray out(length, '\0');
    size_t outLength = static_cast<size_t>(length);
    // An empty salt means a zero-filled salt of the hash length (RFC 5869), which OpenSSL
    // applies when no salt is set.
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) <= 0 ||
        (!salt.isEmpty() &&
         EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), bytes(salt), salt.size()) <= 0) ||
        EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), bytes(inputKey), inputKey.size()) <= 0 ||
        (!info.isEmpty() &&
         EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), bytes(info), info.size()) <= 0) ||
        EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLength) <= 0)
        fail("HKDF-SHA256 derivation failed");
    return out;
}

QByteArray sha256(const QByteArray& data) {
    QByteArray out(32, '\0');
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), data.size(), reinterpret_cast<unsigned char*>(out.data()),
                   &length, EVP_sha256(), nullptr) != 1)
        fail("SHA-256 failed");
    return out;
}

Sealed EnvelopeAesGcm::seal(const QByteArray& key, const QByteArray& nonce,
                            const QByteArray& associatedData, const QByteArray& plaintext) const {
    checkKey(key);
    if (nonce.size() != nonceLength)
        fail("AES-GCM nonce must be 12 bytes");
    return sealAes256Gcm(key, nonce, associatedData, plaintext);
}

QByteArray EnvelopeAesGcm::open(const QByteArray& key, const QByteArray& nonce,
                                const QByteArray& associatedData, const QByteArray& ciphertext,
                                const QByteArray& tag) const {
    checkKey(key);
    // Stored fields of another length were not sealed by us: the value cannot verify.
    if (nonce.size() != nonceLength || tag.size() != tagLength)
        throw AuthenticationError();
    return openAes256Gcm(key, nonce, associatedData, ciphertext, tag);
}

const EnvelopeAesGcm& EnvelopeAesGcm::forPreferences() {
    static const EnvelopeAesGcm cipher;
    return cipher;
}

const EnvelopeAesGcm& EnvelopeAesGcm::forProfiles() {
    static const EnvelopeAesGcm cipher;
    return cipher;
}

namespace {

const EVP_CIPHER* gcmFor(const QByteArray& key) {
    if (key.size() == EnvelopeAesGcm::keyLength)
        return EVP_aes_256_gcm();
    if (key.size() == aes128KeyLength)
        return EVP_aes_128_gcm();
    return nullptr;
}

Sealed sealGcm(const QByteArray& key, const QByteArray& nonce, const QByteArray& associatedData,
               const QByteArray& plaintext) {
    const EVP_CIPHER* cipher = gcmFor(key);
    if (!cipher)
        fail("AES-GCM key must be 16 or 32 bytes");
    if (nonce.isEmpty())
        fail("AES-GCM nonce must not be empty");
    auto ctx = newContext();
    Sealed out{QByteArray(plaintext.size(), '\0'), QByteArray(EnvelopeAesGcm::tagLength, '\0')};
    int length = 0;
    if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonce.size(), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        fail("AES-256-GCM set-up failed");
    if (!associatedData.isEmpty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData),
                          associatedData.size()) != 1)
        fail("AES-256-GCM associated data failed");
    if (!plaintext.isEmpty() &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.ciphertext.data()),
                          &length, bytes(plaintext), plaintext.size()) != 1)
        fail("AES-256-GCM encryption failed");
    unsigned char spare[16];
    int finalLength = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), spare, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, EnvelopeAesGcm::tagLength,
                            out.tag.data()) != 1)
        fail("AES-256-GCM finalisation failed");
    return out;
}

QByteArray openGcm(const QByteArray& key, const QByteArray& nonce, const QByteArray& associatedData,
                   const QByteArray& ciphertext, const QByteArray& tag) {
    const EVP_CIPHER* cipher = gcmFor(key);
    if (!cipher || nonce.isEmpty() || tag.size() != EnvelopeAesGcm::tagLength)
        throw AuthenticationError();
    auto ctx = newContext();
    QByteArray out(ciphertext.size(), '\0');
    int length = 0;
    if (EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonce.size(), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        fail("AES-256-GCM set-up failed");
    if (!associatedData.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData),
                          associatedData.size()) != 1)
        fail("AES-256-GCM associated data failed");
    if (!ciphertext.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
                          bytes(ciphertext), ciphertext.size()) != 1)
        fail("AES-256-GCM decryption failed");
    QByteArray expected = tag;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, EnvelopeAesGcm::tagLength,
                            expected.data()) != 1)
        fail("AES-256-GCM tag set-up failed");
    unsigned char spare[16];
    int finalLength = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), spare, &finalLength) != 1)
        throw AuthenticationError();
    return out;
}

} // namespace

Sealed sealAes256Gcm(const QByteArray& key, const QByteArray& nonce,
                     const QByteArray& associatedData, const QByteArray& plaintext) {
    checkKey(key);
    return sealGcm(key, nonce, associatedData, plaintext);
}

QByteArray openAes256Gcm(const QByteArray& key, const QByteArray& nonce,
                         const QByteArray& associatedData, const QByteArray& ciphertext,
                         const QByteArray& tag) {
    if (key.size() != EnvelopeAesGcm::keyLength)
        throw AuthenticationError();
    return openGcm(key, nonce, associatedData, ciphertext, tag);
}

Sealed sealAes128Gcm(const QByteArray& key, const QByteArray& nonce,
                     const QByteArray& associatedData, const QByteArray& plaintext) {
    if (key.size() != aes128KeyLength)
        fail("AES-128-GCM key must be 16 bytes");
    return sealGcm(key, nonce, associatedData, plaintext);
}

QByteArray openAes128Gcm(const QByteArray& key, const QByteArray& nonce,
                         const QByteArray& associatedData, const QByteArray& ciphertext,
                         const QByteArray& tag) {
    if (key.size() != aes128KeyLength)
        throw AuthenticationError();
    return openGcm(key, nonce, associatedData, ciphertext, tag);
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()), bytes(data), size_t(data.size()), out,
              &length))
        fail("HMAC-SHA256 failed");
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

QByteArray digestOf(DigestKind kind, const QByteArray& data) {
    const EVP_MD* md = kind == DigestKind::md5 ? EVP_md5() : EVP_sha1();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), out, &length, md, nullptr) != 1)
        fail("digest failed");
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

Pbkdf2Sha256::Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                           int length)
    : m_password(password), m_remaining(iterations), m_length(length) {
    if (length <= 0 || length > 32 || iterations < 1)
        fail("PBKDF2 output must be 1 to 32 bytes after at least one iteration");
    // One output block: U1 = HMAC(P, S || INT(1)).
    m_last = hmacSha256(m_password, salt + QByteArray("\x00\x00\x00\x01", 4));
    m_sum = m_last;
    --m_remaining;
}

bool Pbkdf2Sha256::step(int iterations) {
    for (; iterations > 0 && m_remaining > 0; --iterations, --m_remaining) {
        m_last = hmacSha256(m_password, m_last);
        for (int i = 0; i < m_sum.size(); ++i)
            m_sum[i] = char(m_sum[i] ^ m_last[i]);
    }
    return m_remaining == 0;
}

QByteArray Pbkdf2Sha256::result() const {
    if (m_remaining > 0)
        fail("PBKDF2 not finished");
    return m_sum.left(m_length);
}

namespace {

QByteArray runAes256Cbc(bool encrypt, const QByteArray& key, const QByteArray& iv,
                        const QByteArray& input) {
    if (key.size() != 32)
        fail("AES-256-CBC key must be 32 bytes");
    if (iv.size() != aesCbcBlockLength)
        fail("AES-CBC initialisation vector must be 16 bytes");
    auto ctx = newContext();
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv),
                          encrypt ? 1 : 0) != 1)
        fail("AES-256-CBC set-up failed");
    QByteArray out(input.size() + aesCbcBlockLength, '\0');
    int length = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
                         bytes(input), input.size()) != 1)
        fail("AES-256-CBC failed");
    int finalLength = 0;
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + length,
                           &finalLength) != 1) {
        if (encrypt)
            fail("AES-256-CBC finalisation failed");
        throw AuthenticationError(QStringLiteral("bad padding or partial block"));
    }
    out.truncate(length + finalLength);
    return out;
}

} // namespace

QByteArray encryptAes256Cbc(const QByteArray& key, const QByteArray& iv,
                            const QByteArray& plaintext) {
    return runAes256Cbc(true, key, iv, plaintext);
}

QByteArray decryptAes256Cbc(const QByteArray& key, const QByteArray& iv,
                            const QByteArray& ciphertext) {
    return runAes256Cbc(false, key, iv, ciphertext);
}

QString decodeUtf8Strict(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("invalid UTF-8"));
    return text;
}

} // namespace norvane::foundation
