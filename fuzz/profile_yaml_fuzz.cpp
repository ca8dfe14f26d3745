// Profile documents from subscriptions and files, read by our YAML builder.
#include "core/profile_yaml.h"
#include "fuzz_input.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::expectThrowOrValue([&] { (void)core::parseProfileYaml(fuzz::bytesOf(data, size)); });
    return 0;
}
