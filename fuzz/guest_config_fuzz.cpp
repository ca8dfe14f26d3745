// The reader of the panel's public guest configuration (GET /api/v1/guest/comm/config data).
#include "fuzz_input.h"
#include "panel/account/guest_config.h"

#include <array>

using namespace norvane;

namespace {

void decodeConfig(const foundation::Json& json) {
    const panel::ConfigData config = panel::ConfigData::fromJson(json);
    // What reads must write again and read back as the same record.
    if (panel::ConfigData::fromJson(config.toJson()) != config)
        __builtin_trap();
    (void)panel::RegistrationPolicy::from(config);
    (void)config.toString();
}

constexpr std::array<void (*)(const foundation::Json&), 1> decoders{decodeConfig};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::decodeJsonWith(decoders, data, size);
    return 0;
}
