// Text from outside the app's own files: deep links (the install-config URL and the logged form)
// and the "subscription-userinfo" header of a subscription answer.
#include "app/links/app_link_service.h"
#include "fuzz_input.h"
#include "panel/subscription/subscription_downloader.h"

#include <QUrl>

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    fuzz::expectThrowOrValue([&] {
        const QUrl link(text);
        (void)app::AppLinkService::installConfigUrl(link);
        (void)app::AppLinkService::loggedForm(link);
    });
    fuzz::expectThrowOrValue([&] { (void)panel::SubscriptionDownloader::parseUserInfo(text); });
    return 0;
}
