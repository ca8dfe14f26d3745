#pragma once

#include "app/controllers/startup_auth_check.h"
#include "app/controllers/startup_seams.h"
#include "foundation/state/container_scope.h"

#include <memory>

namespace norvane::app {

// The panel steps while the app has no panel module: the initialisation ends ready as a guest
// and the sign-in check finds no stored sign-in.
class NoPanelStartup final : public PanelStartup {
public:
    explicit NoPanelStartup(foundation::ContainerScope& scope);

    QCoro::Task<> ensureInitialized() override;
    QCoro::Task<> quickAuthCheck() override;

private:
    foundation::ContainerScope& m_scope;
    std::shared_ptr<StartupAuthCheck> m_authCheck;
};

} // namespace norvane::app
