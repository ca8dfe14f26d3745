// The binary profile container: header checks, then opening under a fixed key.
#include "foundation/protection/crypto.h"
#include "foundation/protection/profile_envelope.h"
#include "fuzz_input.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The steps share one lambda, so a throw from parse skips serialize and open, which need a
    // whole envelope.
    fuzz::expectThrowOrValue([&] {
        const auto envelope = foundation::ProfileEnvelope::parse(fuzz::bytesOf(data, size));
        (void)envelope.serialize();
        // Sized by keyLength, so the key keeps the right length and the outcome depends on the
        // input bytes alone.
        const QByteArray key(foundation::EnvelopeAesGcm::keyLength, '\x5a');
        (void)foundation::EnvelopeAesGcm::forProfiles().open(
            key, envelope.nonce, foundation::ProfileEnvelope::associatedData(QStringLiteral("p")),
            envelope.ciphertext, envelope.mac);
    });
    return 0;
}
