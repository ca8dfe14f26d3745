#pragma once

#include "app/controllers/app_controller.h"
#include "app/controllers/app_core_event_listener.h"
#include "app/controllers/profile_config_link.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "core/core_config_generator.h"
#include "core/geo_assets.h"
#include "core/profile_world.h"
#include "core/standin_fixture.h"
#include "foundation/log/message_queue.h"
#include "support/fake_command_runner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

// An app controller on the stand-in core with one profile file, as the controller's and the
// start-up work's tests use it.
namespace norvane::test {

using namespace norvane::app;
using namespace std::chrono_literals;
using norvane::core::Profile;
using norvane::core::TolvekConfig;
using norvane::foundation::Micros;

inline const char* const profileYaml = R"(mixed-port: 7890
proxies:
  - {name: hk, type: ss, server: 127.0.0.1, port: 1}
  - {name: jp, type: ss, server: 127.0.0.1, port: 2}
proxy-groups:
  - {name: Main, type: select, proxies: [hk, jp]}
  - {name: Auto, type: url-test, proxies: [jp, hk]}
)";

// The app's link over a profile file of its own, recording what it was asked to send.
class RecordingLink final : public CoreConfigLink {
public:
    RecordingLink(norvane::core::CoreController& core, norvane::foundation::ContainerScope& scope)
        : store(scope, {&paths, protection.service.get()}), m_geoAssets(geoOptions()),
          m_link(core, store, m_generator, m_geoAssets) {}

    QCoro::Task<> setupConfigOrThrow(TolvekConfig effective) override {
        effectiveConfigs << effective;
        return m_link.setupConfigOrThrow(std::move(effective));
    }
    QCoro::Task<std::optional<qint64>> lastModified(Profile profile) override {
        return m_link.lastModified(std::move(profile));
    }
    QCoro::Task<QString> prepareCoreHome() override {
        ++homesPrepared;
        return m_link.prepareCoreHome();
    }

    // Moves the profile file's modification time on, as an edit of the file would.
    void touchProfile(const QString& id) {
        QFile file(home.filePath(QStringLiteral("profiles/") + id + QStringLiteral(".yaml")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
        ASSERT_TRUE(file.setFileTime(modified.addSecs(5), QFileDevice::FileModificationTime));
    }

    QTemporaryDir home;
    norvane::foundation::AppPath paths{ProfileWorld::dataDirIn(home.path())};
    TestProtection protection{QByteArray(32, 'S')};
    norvane::core::ProfileStore store;
    QList<TolvekConfig> effectiveConfigs;
    int homesPrepared = 0;

private:
    norvane::core::GeoAssets::Options geoOptions() {
        auto files = norvane::core::GeoAssetOptions::standard();
        files.loadBundled = [](QString path) -> QCoro::Task<QByteArray> {
            co_return QFileInfo(path).fileName().toUtf8();
        };
        return {files, [this]() -> QCoro::Task<QString> { co_return home.path(); },
                []() -> QCoro::Task<QString> { co_return QStringLiteral("1.0+1"); }};
    }

    norvane::core::CoreConfigGenerator m_generator{store,
                                                   {[] { return globalState().config(); }, {}, {}}};
    norvane::core::GeoAssets m_geoAssets;
    ProfileConfigLink m_link;
};

class AppControllerTest : public StandinTest {
protected:
    AppControllerTest() {
        auto& holder = globalState();
        holder.initState(14, norvane::shell::color::Brightness::light);
        norvane::core::Config config;
        Profile profile;
        profile.id = QStringLiteral("p1");
        profile.selectedMap.insert(QStringLiteral("Main"), QStringLiteral("jp"));
        config.profiles = {profile};
        config.currentProfileId = profile.id;
        config.patchTolvekConfig.tun.enable = false; // TUN is switched on where a test needs it
        holder.setConfig(config);
        holder.stopUpdateTasks();
        holder.updateTasks.clear();
        holder.startTime.reset();
        holder.coreRestarting = false;
        corePath.open();
        messages.emplace(&clock);
        norvane::foundation::MessageManagerState::setActive(&*messages);
    }
    ~AppControllerTest() override {
        if (controller)
            events.removeListener(listener);
        globalState().stopUpdateTasks();
        globalState().attachController(nullptr);
        norvane::foundation::MessageManagerState::setActive(nullptr);
    }

    AppController& controllerFor(const QString& scenario = {}) {
        auto& s = makeService(recorded(scenario));
        core = std::make_unique<norvane::core::CoreController>(s);
        installer = std::make_unique<norvane::core::CoreHelperInstaller>(
            commands, norvane::core::CoreHelperInstaller::Options{corePath.fileName(), true});
        link = std::make_unique<RecordingLink>(*core, scope);
        await(link->store.writeProfileText(QStringLiteral("p1"), QString::fromUtf8(profileYaml)));
        controller = AppController::create(
            AppControllerServices{scope, globalState(), *core, *installer, *link, runner, debouncer,
                                  &clock, [this] { return closing; }});
        globalState().attachController(controller.get());
        listener = std::make_shared<AppCoreEventListener>(controller);
        events.addListener(listener);
        return *controller;
    }

    // A started core with the profile applied, as after the start-up work.
    AppController& connected(const QString& scenario = {}) {
        auto& c = controllerFor(scenario);
        drive(c.restartCore());
        return c;
    }

    QString recorded(const QString& scenario) {
        const QString record =
            QStringLiteral("record=") + recordDir.filePath(QStringLiteral("lines"));
        return scenario.isEmpty() ? record : scenario + u';' + record;
    }
    // How many requests of this method (with this data, when given) the stand-in cores received.
    int received(const char* method, const char* data = nullptr) {
        QFile file(recordDir.filePath(QStringLiteral("lines")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        int n = 0;
        QByteArray needle = QByteArray("\"method\":\"") + method + '"';
        if (data)
            needle += QByteArray(",\"data\":") + data;
        for (const QByteArray& line : file.readAll().split('\n'))
            n += line.contains(needle);
        return n;
    }

    // Runs the task to its end. Virtual time moves on by `step` for every 2 ms of real time, so
    // the real core process keeps pace with the fake clock.
    template <typename T> T drive(QCoro::Task<T>&& task, Micros step = 10ms) {
        TaskProbe<T> probe(std::move(task));
        if (!driveUntil([&] { return probe.done(); }, step))
            throw std::runtime_error("task did not finish");
        return probe.get();
    }
    bool driveUntil(const std::function<bool()>& condition, Micros step = 10ms) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!condition()) {
            if (elapsed.elapsed() > 30000)
                return false;
            QTest::qWait(2);
            if (!condition())
                clock.advance(step);
        }
        return true;
    }

    [[nodiscard]] bool started() { return scope.read(isStartProvider); }
    [[nodiscard]] qint64 profileTime() {
        return await(link->store.lastModified(QStringLiteral("p1"))).value_or(-1);
    }
    [[nodiscard]] Profile currentProfile() { return scope.read(profilesProvider)->first(); }
    void setPatch(const std::function<void(TolvekConfig&)>& change) {
        TolvekConfig patch = scope.read(patchTolvekConfigProvider);
        change(patch);
        scope.set(patchTolvekConfigProvider, patch);
    }

    norvane::foundation::ContainerScope scope;
    norvane::foundation::KeyedTaskRunner runner;
    norvane::foundation::Debouncer debouncer{&clock};
    FakeCommandRunner commands;
    QTemporaryFile corePath;
    QTemporaryDir recordDir;
    std::optional<norvane::foundation::MessageManagerState> messages;
    std::unique_ptr<norvane::core::CoreController> core;
    std::unique_ptr<norvane::core::CoreHelperInstaller> installer;
    std::unique_ptr<RecordingLink> link;
    std::shared_ptr<AppController> controller;
    std::shared_ptr<AppCoreEventListener> listener;
    bool closing = false;
};

} // namespace norvane::test
