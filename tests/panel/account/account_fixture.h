/*
 * Wires an account controller to fakes so that a test can drive it and then look at what it left
 * behind. The services go into the registry and the panel is committed before the controller is
 * created from them. A test sets the canned answers and flags, calls the controller, and reads the
 * state, the stored values and the counters.
 */
#pragma once

#include "core/profile_world.h"
#include "panel/account/user_auth_controller.h"
#include "panel_http_fixture.h"
#include "support/log_capture.h"

#include <QList>

namespace norvane::test {

// The account controller over a fake panel: the panel HTTP service and sealed storage of
// PanelHttpFixture, a profile store in a directory of its own, and a stand-in proxy and
// subscription import that count their calls. Its own timers run on `clock`.
struct AccountFixture {
    explicit AccountFixture(foundation::Clock* httpClock = nullptr) : http(httpClock) {
        registry->registerInstance(http.tokens);
        registry->registerInstance(http.http);
        panel::registerAccountServices(*registry);
        http.commit();
        // The callbacks capture `this`, so the fixture must stay where it was built: a copy's
        // controller would still act on the first object. The profile store is a member of
        // `world`, hence the shared_ptr that deletes nothing.
        account = panel::UserAuthController::create(
            {.scope = world.scope,
             .registry = registry,
             .storage =
                 [this]() -> QCoro::Task<std::shared_ptr<panel::EncryptedSharedPrefsStorage>> {
                 co_return std::shared_ptr<panel::EncryptedSharedPrefsStorage>(http.storage);
             },
             .profiles = std::shared_ptr<core::ProfileStore>(&world.store, [](auto*) {}),
             .stopProxy = [this]() -> QCoro::Task<> {
                 ++stops;
                 co_return;
             },
             .proxyRunning = [this] { return running; },
             .importSubscription = [this]() -> QCoro::Task<bool> {
                 ++imports;
                 // Read when the import runs, so a test can change the outcome after construction.
                 co_return importSucceeds;
             },
             .clock = &clock});
    }

    [[nodiscard]] app::PanelSignInState state() { return account->state(); }
    [[nodiscard]] std::optional<QString> stored(const char* key) {
        return await(http.storage->readString(QString::fromLatin1(key))).data();
    }
    [[nodiscard]] std::optional<QString> storedToken() { return stored("xboard_token"); }
    void subscriptionAnswers(HttpAnswer answer) {
        http.panel.on(QStringLiteral("GET /api/v1/user/getSubscribe"), std::move(answer));
    }
    // Returned by value, so a test can alter fields before serving it.
    static nlohmann::ordered_json subscription() {
        return {{"plan_id", 1},
                {"plan", {{"id", 1}, {"name", "Pro"}}},
                {"u", 10},
                {"d", 20},
                {"transfer_enable", 1000},
                {"subscribe_url", "https://sub.example/s/x"}};
    }

    // `account` is declared last and so destroyed first, while the clock, world and services it
    // was given still exist.
    foundation::FakeClock clock;
    ProfileWorld world;
    PanelHttpFixture http;
    std::shared_ptr<panel::ServiceRegistry> registry = std::make_shared<panel::ServiceRegistry>();
    int stops = 0;
    bool running = false;
    int imports = 0;
    bool importSucceeds = true;
    std::shared_ptr<panel::UserAuthController> account;
};

} // namespace norvane::test
