// What a subscription answer brings from outside: the panel's getSubscribe record and, of a
// downloaded document, its headers (file name, traffic figures) and the node-list sniff.
#include "foundation/records/json_codec.h"
#include "fuzz_input.h"
#include "panel/subscription/subscription_downloader.h"
#include "panel/subscription/subscription_records.h"

#include <nlohmann/json.hpp>

using namespace norvane;
using panel::SubscriptionDownloader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const auto json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_discarded()) {
        fuzz::expectThrowOrValue([&] {
            const auto model = panel::SubscriptionModel::fromJson(json);
            // What reads must write and read back as the same record.
            if (panel::SubscriptionModel::fromJson(model.toJson()) != model)
                __builtin_trap();
            (void)panel::DomainSubscription::from(panel::PanelSubscriptionInfo::from(model));
        });
    }
    const QString text = QString::fromUtf8(bytes);
    fuzz::expectThrowOrValue([&] { (void)SubscriptionDownloader::parseUserInfo(text); });
    fuzz::expectThrowOrValue([&] { (void)SubscriptionDownloader::fileNameOf(text); });
    fuzz::expectThrowOrValue([&] { (void)SubscriptionDownloader::looksLikeNodeList(text); });
    return 0;
}
