// The compact JSON envelopes of sealed values: stored preferences ({"v","salt","nonce",
// "ciphertext","mac"}) and the seed's fallback file ({"v","nonce","ciphertext","mac"}), read and
// opened under a fixed key.
#include "foundation/protection/crypto.h"
#include "foundation/protection/sealed_json.h"
#include "fuzz_input.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool preferences = data[0] & 1;
    const QString text = QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1));
    const QStringList fields =
        preferences ? QStringList{u"salt"_qs, u"nonce"_qs, u"ciphertext"_qs, u"mac"_qs}
                    : QStringList{u"nonce"_qs, u"ciphertext"_qs, u"mac"_qs};
    fuzz::expectThrowOrValue([&] {
        const auto parsed = foundation::parseSealedJson(text, u"envelope"_qs, fields);
        const QByteArray key(foundation::EnvelopeAesGcm::keyLength, '\x33');
        (void)foundation::decodeUtf8Strict(foundation::EnvelopeAesGcm::forPreferences().open(
            key, parsed[u"nonce"_qs], QByteArray("aad"), parsed[u"ciphertext"_qs],
            parsed[u"mac"_qs]));
    });
    return 0;
}
