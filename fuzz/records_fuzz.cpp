// JSON decoders of the records that come from outside: the core's answers and events (groups,
// nodes, delays, providers, connections, logs, traffic) and the stored configuration.
#include "core/config.h"
#include "core/payload/connection_records.h"
#include "core/payload/proxy_records.h"
#include "foundation/records/json_codec.h"
#include "fuzz_input.h"

#include <array>

using namespace norvane;

namespace {

template <typename T> void decode(const foundation::Json& json) {
    const T record = foundation::fromJson<T>(json);
    // What decodes must encode again and read back as the same record.
    if (foundation::fromJson<T>(foundation::toJson(record)) != record)
        __builtin_trap();
}

using Decoder = void (*)(const foundation::Json&);
constexpr std::array<Decoder, 9> decoders{
    decode<core::Proxy>,       decode<core::Group>,
    decode<core::Delay>,       decode<core::ExternalProvider>,
    decode<core::TrackerInfo>, decode<core::Log>,
    decode<core::Traffic>,     decode<core::Metadata>,
    decode<core::Config>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::decodeJsonWith(decoders, data, size);
    return 0;
}
