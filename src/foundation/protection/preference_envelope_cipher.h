#pragma once

#include "foundation/protection/crypto.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

class DataProtectionService;

// Seals a text value as the compact JSON {"v":1,"salt","nonce","ciphertext","mac"}: AES-256-GCM
// under the key derived for "prefs:" + name with the value's own random salt, and with
// "prefs:" + name + ":v1" as associated data, so a value opens only under the name it was
// sealed with.
class PreferenceEnvelopeCipher {
public:
    explicit PreferenceEnvelopeCipher(DataProtectionService& protection,
                                      RandomSource random = secureRandomBytes);
    virtual ~PreferenceEnvelopeCipher() = default;

    [[nodiscard]] virtual QCoro::Task<QString> encrypt(QString name, QString plaintext);
    // Fails with FormatError (malformed envelope or plaintext), AuthenticationError, or the key
    // derivation's own failure. The key is derived only once the envelope is well-formed.
    [[nodiscard]] virtual QCoro::Task<QString> decrypt(QString envelope, QString name);

    // The panel client's cipher, bound to the process-wide data-protection service.
    [[nodiscard]] static PreferenceEnvelopeCipher& panelInstance();

private:
    DataProtectionService& m_protection;
    RandomSource m_random;
};

} // namespace norvane::foundation
