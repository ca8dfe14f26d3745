/*
 * Seals preference texts into JSON envelopes and opens them again, with a key derived through the
 * data-protection service. Encrypt draws the salt, derives the key, draws the nonce and seals;
 * decrypt takes salt and nonce back from the envelope and repeats the derivation. Both directions
 * build the derivation name and the associated data with the same helpers, so a change to either
 * makes existing envelopes fail to open.
 */
#include "foundation/protection/preference_envelope_cipher.h"

#include "foundation/protection/data_protection_service.h"
#include "foundation/protection/protection_constants.h"
#include "foundation/protection/sealed_json.h"

namespace norvane::foundation {

namespace {
const QString envelopeLabel = QStringLiteral("encrypted preference envelope");
const QString salt = QStringLiteral("salt");
const QString nonce = QStringLiteral("nonce");
const QString ciphertext = QStringLiteral("ciphertext");
const QString mac = QStringLiteral("mac");

QString derivationName(const QString& name) {
    return QString::fromLatin1(protection::preferenceNamePrefix) + name;
}
QByteArray associatedData(const QString& name) {
    // For the name theme the key is derived under prefs:theme, while the tag covers
    // prefs:theme:v1.
    return (derivationName(name) + QString::fromLatin1(protection::preferenceAadSuffix)).toUtf8();
}
} // namespace

PreferenceEnvelopeCipher::PreferenceEnvelopeCipher(DataProtectionService& protection,
                                                   RandomSource random)
    : m_protection(protection), m_random(std::move(random)) {}

QCoro::Task<QString> PreferenceEnvelopeCipher::encrypt(QString name, QString plaintext) {
    // A new salt per call gives each value its own key, even when the same name is sealed twice.
    const QByteArray saltBytes = m_random(protection::preferenceSaltLength);
    QCoro::Task<QByteArray> deriving = m_protection.deriveKey(derivationName(name), saltBytes);
    const QByteArray key = co_await std::move(deriving);
    const QByteArray nonceBytes = m_random(protection::nonceLength);
    const Sealed sealed = EnvelopeAesGcm::forPreferences().seal(
        key, nonceBytes, associatedData(name), plaintext.toUtf8());
    co_return writeSealedJson({{salt, saltBytes},
                               {nonce, nonceBytes},
                               {ciphertext, sealed.ciphertext},
                               {mac, sealed.tag}});
}

QCoro::Task<QString> PreferenceEnvelopeCipher::decrypt(QString envelope, QString name) {
    const auto fields = parseSealedJson(envelope, envelopeLabel, {salt, nonce, ciphertext, mac});
    QCoro::Task<QByteArray> deriving = m_protection.deriveKey(derivationName(name), fields[salt]);
    const QByteArray key = co_await std::move(deriving);
    const QByteArray plain = EnvelopeAesGcm::forPreferences().open(
        key, fields[nonce], associatedData(name), fields[ciphertext], fields[mac]);
    // The bytes have passed the tag check by now, so a FormatError here means that the sealed
    // content itself was not UTF-8.
    co_return decodeUtf8Strict(plain);
}

PreferenceEnvelopeCipher& PreferenceEnvelopeCipher::panelInstance() {
    static PreferenceEnvelopeCipher cipher(DataProtectionService::instance());
    return cipher;
}

} // namespace norvane::foundation
