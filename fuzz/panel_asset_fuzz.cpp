// The shipped panel configuration asset: the vector and AES-256-CBC ciphertext as read, or a
// YAML text sealed here under a fixed key, then the `xboard` section, the module configuration
// and the section readers that fall back on any failure.
#include "foundation/protection/crypto.h"
#include "fuzz_input.h"
#include "panel/net/config_file_loader.h"

using namespace norvane;

namespace {

const QByteArray key("0123456789abcdefghijklmnopqrstuv");
const QByteArray iv(16, '\x07');

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks raw asset bytes (odd) or a plain text to seal (even).
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    const QByteArray asset =
        (data[0] & 1) ? QByteArray(rest) : iv + foundation::encryptAes256Cbc(key, iv, rest);
    panel::ConfigFileLoader loader(panel::ConfigFileLoader::Options{
        [asset]() -> QCoro::Task<QByteArray> { co_return asset; }, [] { return key; }});
    (void)fuzz::runToEnd(loader.loadModuleConfig(), fuzz::Failure::allowed);
    // These fall back instead of failing.
    if (!fuzz::runToEnd(loader.securitySection()) || !fuzz::runToEnd(loader.appSection()) ||
        !fuzz::runToEnd(loader.website()) || !fuzz::runToEnd(loader.title()) ||
        !fuzz::runToEnd(loader.localPassword()) || !fuzz::runToEnd(loader.obfuscationPrefix()) ||
        !fuzz::runToEnd(loader.userAgent(QStringLiteral("api_encrypted"))))
        __builtin_trap();
    return 0;
}
