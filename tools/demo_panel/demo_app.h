#pragma once

#include "app/root/app_root.h"
#include "demo_panel.h"
#include "foundation/async/clock.h"
#include "support/real_time_pacer.h"
#include "support/test_ca.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class QQuickItem;
class QSslConfiguration;
class QQuickWindow;

namespace norvane::panel {
class ServiceRegistry;
class UserAuthController;
} // namespace norvane::panel
namespace norvane::shell {
class AppShell;
class PageRegistry;
} // namespace norvane::shell

namespace norvane::demo {

// The whole client as the app builds it, against the demo panel in this process: the panel on a
// free loopback port with an authority of its own, which this process's TLS trusts as the
// system's; the demo configuration with that port sealed as the app's asset beside this
// executable (where the root reads it, as it finds the stand-in core there); the app's data in
// a home of its own; time on a fake clock that keeps pace with the sockets.
class DemoApp {
public:
    struct Options {
        // The system proxy and DNS services; left empty: the platform's.
        std::function<system::SystemNetwork(const QString& dataDir)> systemNetwork;
        // NORVANE_CORE_SCENARIO for the stand-in core; empty: none.
        QByteArray coreScenario;
    };

    explicit DemoApp(Options options);
    // The root goes first, then the panel; the environment is put back.
    ~DemoApp();
    DemoApp(const DemoApp&) = delete;
    DemoApp& operator=(const DemoApp&) = delete;

    // Builds and starts the root; throws std::runtime_error when the asset cannot be written.
    void start();
    // Runs the event loop, the fake clock following real time, until the predicate holds; false
    // after the bound (real milliseconds).
    bool drive(const std::function<bool()>& done, int boundMs = 60000);
    // Moves virtual time on at once (a wait the app makes on its clock), with the loop running.
    void skip(foundation::Micros by);
    // Sends the quit event as the system's quit menu does and runs until the close has ended.
    bool quit();

    [[nodiscard]] DemoPanel& panel() { return *m_panel; }
    [[nodiscard]] foundation::FakeClock& clock() { return m_clock; }
    [[nodiscard]] const QTemporaryDir& home() const { return m_home; }
    [[nodiscard]] QQuickWindow* window() const;
    [[nodiscard]] shell::AppShell* shell() const;
    [[nodiscard]] shell::PageRegistry* pages() const;
    // The page state registered under the name, when it has that type.
    template <typename T> [[nodiscard]] T* state(const QString& page) const {
        return qobject_cast<T*>(pageState(page));
    }
    [[nodiscard]] QObject* pageState(const QString& page) const;
    // The item of that object name in one of the app's windows.
    [[nodiscard]] static QQuickItem* item(const QString& objectName);
    // What the root handed over once the panel's parts were built; null before.
    [[nodiscard]] foundation::ContainerScope* scope() const { return m_scope; }
    [[nodiscard]] std::shared_ptr<panel::ServiceRegistry> registry() const {
        return m_registry.lock();
    }
    [[nodiscard]] std::shared_ptr<panel::UserAuthController> account() const;

    // Signs in as the demo account through the login page's state, as a user fills the form;
    // false when the app does not reach the home page signed in.
    bool signIn();
    [[nodiscard]] bool signedIn() const;
    // The router's location, empty before the shell has one.
    [[nodiscard]] QString location() const;

private:
    void sealConfiguration() const;

    Options m_options;
    QTemporaryDir m_home;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_savedEnvironment;
    std::unique_ptr<QSslConfiguration> m_savedTls;
    foundation::FakeClock m_clock;
    foundation::Clock::Override m_clockOverride{m_clock};
    test::RealTimePacer m_pacer{m_clock};
    test::TestCa m_ca{QStringLiteral("Norvane Demo Run CA")};
    std::unique_ptr<DemoPanel> m_panel;
    std::unique_ptr<app::AppRoot> m_root;
    foundation::ContainerScope* m_scope = nullptr;
    // Held weakly: what the registry holds was built in the root's scope and goes before it.
    std::weak_ptr<panel::ServiceRegistry> m_registry;
    std::weak_ptr<panel::UserAuthController> m_account;
    bool m_closed = false;
};

} // namespace norvane::demo
