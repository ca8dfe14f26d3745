#pragma once

#include "app/state/panel_states.h"
#include "foundation/state/container_scope.h"

#include <functional>
#include <memory>
#include <optional>

namespace norvane::panel {

// Follows the panel sign-in state for an owner held by a shared pointer, from the next change
// on: `onChange` hears each change (an absent previous state on the first), `signedOut` runs
// on every change to signed out and `signedIn` when the user has just signed in. A change
// while signed in before and after runs neither. Nothing runs once the owner is gone.
template <typename Owner>
[[nodiscard]] foundation::Subscription
followSignIn(foundation::ContainerScope& scope, std::weak_ptr<Owner> owner,
             std::function<void(Owner&, const std::optional<app::PanelSignInState>&,
                                const app::PanelSignInState&)>
                 onChange,
             std::function<void(Owner&)> signedOut, std::function<void(Owner&)> signedIn) {
    return scope.listen(
        app::xboardAuthStateProvider,
        [owner, onChange, signedOut, signedIn](const std::optional<app::PanelSignInState>& previous,
                                               const app::PanelSignInState& next) {
            auto self = owner.lock();
            if (!self)
                return;
            if (onChange)
                onChange(*self, previous, next);
            if (!next.authenticated)
                signedOut(*self);
            else if (!previous || !previous->authenticated)
                signedIn(*self);
        });
}

} // namespace norvane::panel
