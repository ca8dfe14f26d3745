/*
 * Builds the support objects in dependency order: services, then the notifiers that reach them
 * through the registry, then the states the screens use. The destructor withdraws the published
 * pointers before the members go.
 */
#include "panel/support/support_parts.h"

#include "panel/net/panel_http_providers.h"
#include "shell/router/page_registry.h"

namespace norvane::panel {

namespace {
const QString supportPage = QStringLiteral("OnlineSupportPage");

// The registry is asked on each call, not when the source is made.
template <typename T>
std::function<QCoro::Task<std::shared_ptr<T>>()>
sourceOf(std::shared_ptr<ServiceRegistry> registry) {
    return [registry]() -> QCoro::Task<std::shared_ptr<T>> {
        auto provider = registry->get<PanelServiceProvider<T>>();
        auto getting = provider->get();
        co_return co_await std::move(getting);
    };
}
} // namespace

SupportParts::SupportParts(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                           std::shared_ptr<ServiceRegistry> registry, shell::PageRegistry* pages)
    : m_pages(pages) {
    registerNoticeServices(*registry);
    registerTicketServices(*registry);
    m_notices = std::make_shared<NoticesNotifier>(scope, sourceOf<NoticeRepository>(registry));
    m_strip = std::make_unique<NoticeStripState>(scope, m_notices);
    // The empty loader makes openViewer() use the app's image cache.
    SupportScreens::setAppInstance(m_strip.get(), {});
    m_chat = OnlineSupportNotifier::create(scope, sourceOf<SupportRepository>(registry));
    m_page = std::make_unique<OnlineSupportPageState>(scope, guard, m_chat);
    if (m_pages)
        m_pages->setState(supportPage, m_page.get());
}

SupportParts::~SupportParts() {
    if (m_pages)
        m_pages->removeState(supportPage);
    SupportScreens::setAppInstance(nullptr, {});
    // A running coroutine can keep the notifier alive beyond this object, so dispose() stops it
    // from writing to the scope.
    m_chat->dispose();
}

} // namespace norvane::panel
