// The panel's traffic-log answer: read whole or refused; every record it reads becomes a card
// whose figures are byte texts and whose rate, when there is one, is a finite number.
#include "fuzz_input.h"
#include "panel/subscription/traffic_api.h"
#include "panel/subscription/traffic_log_page_state.h"

#include <nlohmann/json.hpp>

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const auto json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded())
        return 0;
    fuzz::expectThrowOrValue([&] {
        const QList<panel::TrafficLogModel> records = panel::TrafficApi::readTrafficLog(json);
        for (const panel::TrafficLogModel& model : records) {
            (void)model.toString();
            (void)model.toJson().dump();
            const panel::TrafficLogRow row =
                panel::TrafficLogRow::from(0, panel::TrafficLogEntry::from(model));
            if (!row.totalText.endsWith(u'B') || !row.upText.endsWith(u'B') ||
                !row.downText.endsWith(u'B'))
                __builtin_trap();
            if (!row.rateText.isEmpty() &&
                (!row.rateText.endsWith(u'x') || row.rateText.contains(QLatin1String("n"))))
                __builtin_trap();
        }
    });
    return 0;
}
