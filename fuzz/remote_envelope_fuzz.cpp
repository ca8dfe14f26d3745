// The body of a remote configuration source as the fetch reads it: a JSON envelope (fields,
// times, Base64, then AES-256-GCM under a fixed key at a fixed time) or, when it is not JSON, the
// legacy Base64 blob.
#include "foundation/async/clock.h"
#include "fuzz_input.h"
#include "panel/net/remote_config_manager.h"

using namespace norvane;

namespace {

// The seeds are sealed under this key and valid at the fake clock's start.
const QByteArray key(32, 'K');

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString body = QString::fromUtf8(fuzz::bytesOf(data, size));
    foundation::FakeClock clock;
    panel::RemoteConfigSettings settings;
    settings.sources << panel::RemoteConfigSource{
        QStringLiteral("gitee"), QStringLiteral("https://config.test/c"), std::nullopt,
        std::nullopt, QString::fromLatin1(key.toBase64())};
    settings.maxRetries = 0;
    const auto manager = panel::RemoteConfigManager::build(
        settings,
        [body](QString, panel::Millis) -> QCoro::Task<std::optional<QString>> { co_return body; },
        &clock);
    const auto result = fuzz::runToEnd(manager->fetchAll());
    if (!result || result->results.size() != 1)
        __builtin_trap();
    // What opens is always a JSON object.
    const panel::RemoteConfigResult& only = result->results.front();
    if (only.success && (!only.data || !only.data->is_object()))
        __builtin_trap();
    return 0;
}
