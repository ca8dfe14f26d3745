#include "app/bootstrap/bootstrap_fixture.h"
#include "app/root/app_root.h"
#include "app/state/panel_states.h"
#include "panel/commerce/plan_records.h"
#include "screens/proxy/home_page_state.h"
#include "screens/settings/settings_groups_state.h"
#include "screens/settings/settings_screens.h"
#include "shell/qml_fixture.h"
#include "shell/router/page_registry.h"
#include "support/fake_startup_seams.h"
#include "support/real_time_pacer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

using namespace norvane;
using namespace std::chrono_literals;

namespace {

// What the root asked of the plug-ins it was given.
struct Seen {
    foundation::ContainerScope* panelScope = nullptr;
    foundation::ContainerScope* listenerScope = nullptr;
    int panelInitializations = 0;
    int panelSignInChecks = 0;
    int httpCloses = 0;
    int autoLatencyRuns = 0;
    bool loadingPlaceholderShown = false;
    // The page states the root registered, and whether each was alive when it was taken back.
    QPointer<screens::HomePageState> homeState;
    QPointer<screens::settings::SettingsGroupsState> settingsState;
    bool homeStateTakenBackAlive = false;
};

// A panel start-up that is ready as a guest and signed out, through the scope it was made with.
class RecordingPanel final : public app::PanelStartup {
public:
    RecordingPanel(foundation::ContainerScope& scope, Seen& seen) : m_scope(scope), m_seen(seen) {}

    QCoro::Task<> ensureInitialized() override {
        ++m_seen.panelInitializations;
        m_scope.set(app::initializationStatusProvider, app::InitializationStatus::readyGuest);
        co_return;
    }
    QCoro::Task<> quickAuthCheck() override {
        ++m_seen.panelSignInChecks;
        app::PanelSignInState signedOut;
        signedOut.initialized = true;
        m_scope.set(app::xboardAuthStateProvider, signedOut);
        co_return;
    }

private:
    foundation::ContainerScope& m_scope;
    Seen& m_seen;
};

// The interactive root, in a home of its own, with every plug-in faked and time on a fake clock,
// run once per test program: through the bootstrap and the start-up work (the core is not
// there, so its start fails and is logged) to the panel's start, which leads the router to the
// sign-in page, then the start-up update check, then a quit event.
class AppRootPluginsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world = new World;
        world->run();
    }
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(world->missed.isEmpty())
            << "the run never reached " << world->missed.toStdString();
    }

    struct World {
        QTemporaryDir home;
        foundation::FakeClock clock;
        foundation::Clock::Override clockOverride{clock};
        Seen seen;
        std::shared_ptr<test::FakeStartupDialogs> dialogs =
            std::make_shared<test::FakeStartupDialogs>();
        std::shared_ptr<test::FakePanelStartup> updates =
            std::make_shared<test::FakePanelStartup>();
        std::unique_ptr<app::AppRoot> root;

        World() {
            for (const char* name : homeVariables) {
                saved.push_back(qgetenv(name));
                qputenv(name,
                        test::isolatedHome(home).value(QString::fromLatin1(name)).toLocal8Bit());
            }
            updates->update.hasUpdate = true;
            updates->update.latestVersion = QStringLiteral("9.9.9");
        }
        ~World() {
            root.reset();
            EXPECT_TRUE(seen.homeStateTakenBackAlive);
            for (std::size_t i = 0; i < std::size(homeVariables); ++i)
                qputenv(homeVariables[i], saved[i]);
        }

        static constexpr const char* homeVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                        "XDG_CONFIG_HOME"};
        std::vector<QByteArray> saved;

        QString writeFakePage() const {
            const QString path = home.filePath(QStringLiteral("FakeLoginPage.qml"));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("import QtQuick\n"
                       "Item { objectName: \"fakeLoginPage\"; property string titleKey;"
                       " property var extra }\n");
            return path;
        }

        app::AppPlugins plugins() {
            app::AppPlugins plugins;
            plugins.panelStartup = [this](foundation::ContainerScope& scope) {
                seen.panelScope = &scope;
                return std::make_shared<RecordingPanel>(scope, seen);
            };
            plugins.updateChecker = [this](foundation::ContainerScope&) { return updates; };
            plugins.startupDialogs = [this] { return dialogs; };
            plugins.listenerCalls = [this](foundation::ContainerScope& scope) {
                seen.listenerScope = &scope;
                app::GlobalListenerCalls calls;
                calls.startAutoLatency = [this] { ++seen.autoLatencyRuns; };
                return calls;
            };
            plugins.closeHttpClients = [this] { ++seen.httpCloses; };
            plugins.pages = {{QStringLiteral("LoginPage"), QUrl::fromLocalFile(writeFakePage())}};
            return plugins;
        }

        // The item of that object name in one of the app's windows.
        static QQuickItem* item(const QString& name) {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (auto* quick = qobject_cast<QQuickWindow*>(window))
                    if (QQuickItem* found = test::QmlFixture::findItem(quick->contentItem(), name))
                        return found;
            return nullptr;
        }

        // Runs the event loop until the predicate holds, virtual time following real time (the
        // start-up stages and close steps are bounded by it) or, where nothing bounded runs,
        // a millisecond a turn.
        enum class Pace { real, fast };
        template <typename Pred> bool drive(Pred pred, Pace pace = Pace::real) {
            QElapsedTimer real;
            real.start();
            test::RealTimePacer pacer(clock);
            while (!pred()) {
                if (real.elapsed() > 60000)
                    return false;
                if (item(QStringLiteral("page:init")))
                    seen.loadingPlaceholderShown = true;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (pace == Pace::fast)
                    clock.advance(1ms);
                else
                    pacer.follow();
            }
            return true;
        }

        void watchPageStates() {
            shell::PageRegistry* registry = shell::PageRegistry::appInstance();
            if (!registry)
                return;
            const QString home = QStringLiteral("HomePage");
            seen.homeState = qobject_cast<screens::HomePageState*>(registry->state(home));
            seen.settingsState = qobject_cast<screens::settings::SettingsGroupsState*>(
                registry->state(screens::settings::SettingsScreens::page()));
            QObject::connect(registry, &shell::PageRegistry::statesChanged, registry,
                             [this, registry, home] {
                                 if (!registry->state(home) && seen.homeState)
                                     seen.homeStateTakenBackAlive = true;
                             });
        }

        // Drives the whole run; what did not happen is kept for every test to report, since a
        // failure in the suite's set-up would only skip them.
        void run() {
            root = std::make_unique<app::AppRoot>(
                app::AppRoot::Options{{QStringLiteral("norvane")}, plugins()});
            root->startApp();
            if (!drive([this] {
                    return seen.autoLatencyRuns > 0 && item(QStringLiteral("fakeLoginPage"));
                })) {
                missed = QStringLiteral("the sign-in page after the start (panel %1, latency %2)")
                             .arg(seen.panelInitializations)
                             .arg(seen.autoLatencyRuns);
                return;
            }
            watchPageStates();
            // The start-up update check comes 5 s after the first frame's work.
            clock.advance(5s);
            if (!drive([this] { return !dialogs->shownUpdates.isEmpty(); }, Pace::fast)) {
                missed = QStringLiteral("the update dialog");
                return;
            }
            // The quit event, as the system's quit menu sends it.
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
            if (!drive([this] { return seen.httpCloses > 0; }))
                missed = QStringLiteral("the http clients closed on quit");
        }

        QString missed;
    };

    static World* world;
};

AppRootPluginsTest::World* AppRootPluginsTest::world = nullptr;

TEST_F(AppRootPluginsTest, ThePanelStartUpGivenToTheRootRunsThePanelStepsOnTheAppsState) {
    EXPECT_EQ(world->seen.panelInitializations, 1);
    // Its readiness started the sign-in check and, through the root's scope, moved the router.
    EXPECT_EQ(world->seen.panelSignInChecks, 1);
    EXPECT_NE(world->seen.panelScope, nullptr);
    EXPECT_NE(World::item(QStringLiteral("fakeLoginPage")), nullptr);
}

TEST_F(AppRootPluginsTest, TheUpdateCheckerGivenToTheRootRunsTheStartUpCheck) {
    EXPECT_EQ(world->updates->updateChecks, 1);
}

TEST_F(AppRootPluginsTest, TheStartUpDialogsGivenToTheRootShowTheUpdateFound) {
    ASSERT_EQ(world->dialogs->shownUpdates.size(), 1);
    EXPECT_EQ(world->dialogs->shownUpdates.first().latestVersion, QStringLiteral("9.9.9"));
    EXPECT_EQ(world->dialogs->dismissibleUpdates, QList<bool>{true});
}

TEST_F(AppRootPluginsTest, TheListenerCallsGivenToTheRootRunAfterTheFirstFrame) {
    EXPECT_EQ(world->seen.autoLatencyRuns, 1);
    EXPECT_EQ(world->seen.listenerScope, world->seen.panelScope);
}

TEST_F(AppRootPluginsTest, TheQuitEventsShutdownClosesTheGivenHttpClientsOnce) {
    EXPECT_EQ(world->seen.httpCloses, 1);
}

TEST_F(AppRootPluginsTest, APageGivenToTheRootShowsForItsNameAndOthersArePlaceholders) {
    EXPECT_NE(World::item(QStringLiteral("fakeLoginPage")), nullptr);
    // The loading route's page is none of the given ones.
    EXPECT_TRUE(world->seen.loadingPlaceholderShown);
}

TEST_F(AppRootPluginsTest, TheRootRegistersThePageStatesItBuiltByPageName) {
    EXPECT_TRUE(world->seen.homeState);
    EXPECT_TRUE(world->seen.settingsState);
}

// The standard plug-ins hold the pages of every screen folder's module, each loadable under the
// route table's name.
TEST(AppPluginsStandard, HoldTheScreenModulesPagesByTheirRouteTableNames) {
    const QList<shell::PageEntry> pages = app::AppPlugins::standard().pages;
    const auto home = std::find_if(pages.begin(), pages.end(), [](const shell::PageEntry& entry) {
        return entry.page == QStringLiteral("HomePage");
    });
    ASSERT_NE(home, pages.end());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, home->url);
    EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
}

// The purchase route takes the plan catalogue's own record, nothing shaped like it.
TEST(AppPluginsStandard, TakeTheCataloguesPlanRecordForThePurchaseRoute) {
    const auto check = app::AppPlugins::standard().planRecordCheck;
    ASSERT_TRUE(check);
    EXPECT_TRUE(check(QVariant::fromValue(panel::DomainPlan{})));
    EXPECT_FALSE(check(QVariantMap{{QStringLiteral("id"), 7}}));
}

} // namespace
