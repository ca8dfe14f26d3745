#pragma once

#include "foundation/errors/app_error.h"
#include "foundation/protection/crypto.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

class DataProtectionService;

// A profile file that is not a well-formed, authentic envelope. Each code has its own type.
class ProfileEnvelopeException : public AppError {
public:
    using AppError::AppError;
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("ProfileEnvelopeException");
    }
};

#define NORVANE_PROFILE_ENVELOPE_ERROR(Type, Code)                                                 \
    class Type final : public ProfileEnvelopeException {                                           \
    public:                                                                                        \
        static constexpr const char* errorCode = Code;                                             \
        explicit Type(QString message)                                                             \
            : ProfileEnvelopeException(QString::fromLatin1(errorCode), std::move(message)) {}      \
        [[nodiscard]] QString typeName() const override { return QStringLiteral(#Type); }          \
    };

NORVANE_PROFILE_ENVELOPE_ERROR(ProfileEnvelopeBadMagicError, "PROFILE_ENVELOPE_BAD_MAGIC")
NORVANE_PROFILE_ENVELOPE_ERROR(ProfileEnvelopeTruncatedError, "PROFILE_ENVELOPE_TRUNCATED")
NORVANE_PROFILE_ENVELOPE_ERROR(ProfileEnvelopeVersionError, "PROFILE_ENVELOPE_UNSUPPORTED_VERSION")
NORVANE_PROFILE_ENVELOPE_ERROR(ProfileEnvelopeAlgorithmError,
                               "PROFILE_ENVELOPE_UNSUPPORTED_ALGORITHM")
NORVANE_PROFILE_ENVELOPE_ERROR(ProfileEnvelopeFieldLengthError,
                               "PROFILE_ENVELOPE_INVALID_FIELD_LENGTH")
NORVANE_PROFILE_ENVELOPE_ERROR(ProfileEnvelopeLengthMismatchError,
                               "PROFILE_ENVELOPE_LENGTH_MISMATCH")
NORVANE_PROFILE_ENVELOPE_ERROR(ProfileEnvelopeKeyIdError, "PROFILE_ENVELOPE_UNSUPPORTED_KEY_ID")
NORVANE_PROFILE_ENVELOPE_ERROR(ProfileEnvelopeAuthError, "PROFILE_ENVELOPE_AUTH_FAILED")

#undef NORVANE_PROFILE_ENVELOPE_ERROR

// The binary container of a profile file: "ORVP", version, algorithm, key id, field lengths,
// then nonce, ciphertext and GCM tag. The key is derived per profile and the profile id is bound
// in as associated data, so a file opens only on this device, under its own id, unaltered.
struct ProfileEnvelope {
    static constexpr int headerLength = 16;
    // Header, nonce and tag: an envelope is exactly this plus the ciphertext.
    static constexpr int overhead = headerLength + 12 + 16;

    quint8 version = 1;
    quint8 algorithm = 1;
    std::uint32_t keyId = 0;
    QByteArray nonce;
    QByteArray ciphertext;
    QByteArray mac;

    // Checks in a fixed order; the first failing one decides the error.
    [[nodiscard]] static ProfileEnvelope parse(const QByteArray& bytes);
    [[nodiscard]] QByteArray serialize() const;

    [[nodiscard]] static QByteArray associatedData(const QString& profileId);
    [[nodiscard]] static QCoro::Task<QByteArray> keyFor(QString profileId,
                                                        DataProtectionService& protection);

    [[nodiscard]] static QCoro::Task<QByteArray> encrypt(QString text, QString profileId,
                                                         DataProtectionService& protection,
                                                         RandomSource random = secureRandomBytes);
    // Failures of the key derivation pass through unchanged.
    [[nodiscard]] static QCoro::Task<QString> decrypt(QByteArray bytes, QString profileId,
                                                      DataProtectionService& protection);
    // A profile file's bytes: like decrypt, but bytes without the magic are reported as a
    // format no longer read.
    [[nodiscard]] static QCoro::Task<QString> openFile(QByteArray bytes, QString profileId,
                                                       DataProtectionService& protection);

    bool operator==(const ProfileEnvelope&) const = default;
};

} // namespace norvane::foundation
