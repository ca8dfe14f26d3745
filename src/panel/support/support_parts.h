#pragma once

#include "panel/net/service_registry.h"
#include "panel/support/support_screens.h"

#include <memory>

namespace norvane::shell {
class PageRegistry;
}

namespace norvane::panel {

// What the support screens run on, for the composition root: the notice and ticket services
// registered over the panel HTTP service, the notices and chat notifiers, the notice strip's
// state (found by QML through SupportScreens) and the "/support" page's state in the page
// registry. Torn down before the scope.
class SupportParts {
public:
    SupportParts(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                 std::shared_ptr<ServiceRegistry> registry, shell::PageRegistry* pages);
    ~SupportParts();
    SupportParts(const SupportParts&) = delete;
    SupportParts& operator=(const SupportParts&) = delete;

private:
    std::shared_ptr<NoticesNotifier> m_notices;
    std::unique_ptr<NoticeStripState> m_strip;
    std::shared_ptr<OnlineSupportNotifier> m_chat;
    std::unique_ptr<OnlineSupportPageState> m_page;
    QPointer<shell::PageRegistry> m_pages;
};

} // namespace norvane::panel
