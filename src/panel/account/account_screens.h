#pragma once

#include "panel/account/login_page_state.h"
#include "panel/account/user_auth_controller.h"

#include <functional>
#include <memory>

namespace norvane::panel {

// The sign-in screen's actions over the account and the panel configuration's `app` section;
// `ensureInitialized` runs the panel initialisation when it has not run.
[[nodiscard]] LoginPageState::Actions
loginPageActions(std::weak_ptr<UserAuthController> account,
                 std::function<QCoro::Task<>()> ensureInitialized);

} // namespace norvane::panel
