// The encrypted subscription endpoints' answers: the JSON wrapper, the Base64 + XOR payload under
// the configured and the fallback keys, the configuration sniff and the link's token.
#include "fuzz_input.h"
#include "panel/subscription/encrypted_subscription_service.h"

using namespace norvane;
using panel::EncryptedSubscriptionService;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line is the configured key, the rest the answer.
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype cut = bytes.indexOf('\n');
    const QString key = QString::fromUtf8(cut < 0 ? QByteArray() : bytes.left(cut));
    const QString answer = QString::fromUtf8(cut < 0 ? bytes : bytes.mid(cut + 1));
    fuzz::expectThrowOrValue([&] {
        const QString payload = EncryptedSubscriptionService::unwrapAnswer(answer);
        const auto result = EncryptedSubscriptionService::decryptWithKeys(payload, key);
        // Only a text that passed the sniff is handed on.
        if (result.success && !EncryptedSubscriptionService::looksLikeCoreConfig(result.content))
            __builtin_trap();
    });
    fuzz::expectThrowOrValue([&] { (void)EncryptedSubscriptionService::extractToken(answer); });
    return 0;
}
