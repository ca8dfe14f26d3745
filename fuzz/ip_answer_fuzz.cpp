// The answers of the public IP-information services, read by each service's keys.
#include "app/controllers/shared_http_clients.h"
#include "fuzz_input.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto& services = app::SharedHttpClients::services();
    const app::IpService& service = services[data[0] % services.size()];
    fuzz::expectThrowOrValue([&] {
        (void)system::decodeIpCountry(fuzz::bytesOf(data + 1, size - 1), service.countryKey);
    });
    return 0;
}
