/*
 * Converts profile texts to and from a binary envelope: a fixed header followed by nonce,
 * ciphertext and tag. Encrypt derives the profile's key, seals the text and serializes the fields;
 * decrypt parses, checks the key id, derives the same key and opens. parse and serialize must
 * agree on the byte offsets. The profile id enters both the key and the associated data, so an
 * envelope opens only under the id it was sealed with.
 */
#include "foundation/protection/profile_envelope.h"

#include "foundation/protection/data_protection_service.h"
#include "foundation/protection/protection_constants.h"

#include <QtEndian>

namespace norvane::foundation {

namespace {

constexpr int nonceLength = protection::nonceLength;
constexpr int macLength = protection::tagLength;

const QString badMagic = QStringLiteral("bytes do not start with the ORVP envelope magic");

// Input shorter than four bytes, empty included, counts as bad magic rather than as a truncated
// header.
bool hasMagic(const QByteArray& bytes) {
    return bytes.size() >= 4 && bytes.startsWith(protection::profileMagic);
}

// Callers must have made sure that four bytes exist at the offset, as nothing is checked here.
std::uint32_t readBigEndian32(const QByteArray& bytes, int offset) {
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

// Plain char may be signed; the cast makes a byte 0xFF read as 255 and not as -1.
quint8 byteAt(const QByteArray& bytes, int offset) {
    return static_cast<quint8>(bytes[offset]);
}

} // namespace

ProfileEnvelope ProfileEnvelope::parse(const QByteArray& bytes) {
    if (!hasMagic(bytes))
        throw ProfileEnvelopeBadMagicError(badMagic);
    if (bytes.size() < headerLength)
        throw ProfileEnvelopeTruncatedError(
            QStringLiteral("envelope header truncated: need %1 bytes, got %2")
                .arg(headerLength)
                .arg(bytes.size()));
    if (const quint8 version = byteAt(bytes, 4); version != 1)
        throw ProfileEnvelopeVersionError(
            QStringLiteral("unsupported envelope version: %1").arg(version));
    if (const quint8 algorithm = byteAt(bytes, 5); algorithm != 1)
        throw ProfileEnvelopeAlgorithmError(
            QStringLiteral("unsupported envelope algorithm id: %1").arg(algorithm));
    // Header layout: magic at 0 to 3, version at 4, algorithm at 5, key id at 6 to 9, nonce length
    // at 10, ciphertext length at 11 to 14, tag length at 15.
    const std::uint32_t keyId = readBigEndian32(bytes, 6);
    const std::uint32_t cipherLength = readBigEndian32(bytes, 11);
    if (const quint8 length = byteAt(bytes, 10); length != nonceLength)
        throw ProfileEnvelopeFieldLengthError(
            QStringLiteral("unexpected nonce length: %1 (expected %2)")
                .arg(length)
                .arg(nonceLength));
    if (const quint8 length = byteAt(bytes, 15); length != macLength)
        throw ProfileEnvelopeFieldLengthError(
            QStringLiteral("unexpected mac length: %1 (expected %2)").arg(length).arg(macLength));
    // 64-bit sum: a declared length near 2^32 must not wrap into a match.
    const quint64 declared = quint64(headerLength) + nonceLength + cipherLength + macLength;
    // Sizes must match exactly, so missing and surplus bytes are both refused. A 5-byte ciphertext
    // needs 16 + 12 + 5 + 16 = 49 bytes; an empty one needs 44.
    if (declared != static_cast<quint64>(bytes.size()))
        throw ProfileEnvelopeLengthMismatchError(
            QStringLiteral("declared envelope length %1 does not match actual byte length %2")
                .arg(declared)
                .arg(bytes.size()));
    ProfileEnvelope envelope;
    envelope.keyId = keyId;
    envelope.nonce = bytes.mid(headerLength, nonceLength);
    envelope.ciphertext =
        bytes.mid(headerLength + nonceLength, static_cast<qsizetype>(cipherLength));
    // Taking the tag from the end is correct only because the total length was matched above.
    envelope.mac = bytes.right(macLength);
    return envelope;
}

QByteArray ProfileEnvelope::serialize() const {
    QByteArray out;
    out.reserve(headerLength + nonce.size() + ciphertext.size() + mac.size());
    out.append(protection::profileMagic, 4);
    out.append(char(1)); // version and algorithm are always these constants
    out.append(char(1));
    char word[4];
    qToBigEndian<quint32>(keyId, word);
    out.append(word, 4);
    // The length bytes come from the fields themselves and are not checked here; parse takes back
    // only a 12-byte nonce and a 16-byte tag.
    out.append(static_cast<char>(nonce.size()));
    qToBigEndian<quint32>(static_cast<quint32>(ciphertext.size()), word);
    out.append(word, 4);
    out.append(static_cast<char>(mac.size()));
    out.append(nonce);
    out.append(ciphertext);
    out.append(mac);
    return out;
}

QByteArray ProfileEnvelope::associatedData(const QString& profileId) {
    return QByteArray(1, protection::profileAadPrefix) + profileId.toUtf8();
}

QCoro::Task<QByteArray> ProfileEnvelope::keyFor(QString profileId,
                                                DataProtectionService& protection) {
    // With an empty salt, a profile's key stays the same for as long as the seed does. Sealing the
    // same profile again therefore relies on a new nonce, which must not repeat under that key.
    return protection.deriveKey(QString::fromLatin1(protection::profileNamePrefix) + profileId,
                                QByteArray());
}

QCoro::Task<QByteArray> ProfileEnvelope::encrypt(QString text, QString profileId,
                                                 DataProtectionService& protection,
                                                 RandomSource random) {
    QCoro::Task<QByteArray> deriving = keyFor(profileId, protection);
    const QByteArray key = co_await std::move(deriving);
    ProfileEnvelope envelope;
    envelope.keyId = protection::profileKeyId;
    envelope.nonce = random(nonceLength);
    const Sealed sealed = EnvelopeAesGcm::forProfiles().seal(
        key, envelope.nonce, associatedData(profileId), text.toUtf8());
    envelope.ciphertext = sealed.ciphertext;
    envelope.mac = sealed.tag;
    co_return envelope.serialize();
}

QCoro::Task<QString> ProfileEnvelope::decrypt(QByteArray bytes, QString profileId,
                                              DataProtectionService& protection) {
    const ProfileEnvelope envelope = parse(bytes);
    // Checked ahead of the derivation, so an envelope with another key id is refused without
    // asking for the seed.
    if (envelope.keyId != protection::profileKeyId)
        throw ProfileEnvelopeKeyIdError(
            QStringLiteral("unsupported envelope key id: %1").arg(envelope.keyId));
    QCoro::Task<QByteArray> deriving = keyFor(profileId, protection);
    const QByteArray key = co_await std::move(deriving);
    QByteArray plain;
    // Only a failed authentication is translated; errors of the derivation or the library, and a
    // FormatError from the decoding below, reach the caller unchanged.
    try {
        plain = EnvelopeAesGcm::forProfiles().open(key, envelope.nonce, associatedData(profileId),
                                                   envelope.ciphertext, envelope.mac);
    } catch (const AuthenticationError&) {
        throw ProfileEnvelopeAuthError(
            QStringLiteral("envelope authentication tag mismatch -- wrong key, tampered "
                           "ciphertext, or mismatched profile id"));
    }
    co_return decodeUtf8Strict(plain);
}

QCoro::Task<QString> ProfileEnvelope::openFile(QByteArray bytes, QString profileId,
                                               DataProtectionService& protection) {
    // Makes the same test as parse, but earlier, so that bytes without the magic get the longer
    // message.
    if (!hasMagic(bytes))
        throw ProfileEnvelopeBadMagicError(
            badMagic + QStringLiteral(" -- legacy unauthenticated CBC decoding has been removed; "
                                      "this build only reads the current versioned AEAD envelope "
                                      "format"));
    QCoro::Task<QString> opening = decrypt(std::move(bytes), std::move(profileId), protection);
    co_return co_await std::move(opening);
}

} // namespace norvane::foundation
