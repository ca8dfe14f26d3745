#pragma once

#include "app/state/global_state_holder.h"
#include "foundation/state/container_scope.h"

#include <gtest/gtest.h>

namespace norvane::test {

// Every test starts from a fresh global state (default Config, state as after init) and a fresh
// container scope.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::globalState().setConfig(core::Config{});
        app::globalState().setAppState(app::AppState::initial(14, app::Brightness::light));
    }

    [[nodiscard]] static const app::AppState& held() { return app::globalState().appState(); }
    [[nodiscard]] static const core::Config& heldConfig() { return app::globalState().config(); }

    foundation::ContainerScope scope;
};

} // namespace norvane::test
