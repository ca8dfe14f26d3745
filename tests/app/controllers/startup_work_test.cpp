/*
 * Runs the app's start-up work with fake dialogs, a fake panel and a fake clock, and checks which
 * steps run, in what order and how often. AppStartupWork::init() checks the store, asks for the
 * disclaimer, connects the core and starts the proxy if autoRun is on; an unusable store or a
 * declined disclaimer leads to the close coordinator instead. RootAppWork calls it among its
 * first-frame work and goes on with links, panel and a delayed update check even when it fails.
 * Tests put settings and scripted answers in place before starting the work, because it reads them
 * as it runs. Tables of cases for dueProfiles() and chooseLocalAddress() need none of these fakes.
 */
#include "app/bootstrap/app_close_coordinator.h"
#include "app/controllers/app_startup_work.h"
#include "app/controllers/controller_fixture.h"
#include "app/controllers/local_address.h"
#include "app/controllers/root_app_work.h"
#include "app/links/app_link_service.h"
#include "app/state/panel_states.h"
#include "app/state/state_fixture.h"
#include "support/fake_startup_seams.h"
#include "support/log_capture.h"
#include "support/print_qt.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::app;
using namespace std::chrono_literals;
using test::LogCapture;

namespace {

using FakeDialogs = test::FakeStartupDialogs;
using FakePanel = test::FakePanelStartup;

// The start-up sequence on a real controller and the stand-in core; quitting goes through a
// close coordinator whose one step records that it ran.
class StartupWorkTest : public test::AppControllerTest {
protected:
    // Builds the work with its outside effects replaced by callbacks that read or record fixture
    // members. They capture this, so the work must not run on after the fixture is gone. Tests
    // that run init() call controllerFor() first; the repeated-disclaimer test does without it, as
    // it calls only ensureDisclaimerAccepted().
    std::shared_ptr<AppStartupWork> startupWork() {
        StartupServices services(scope, controller, dialogs);
        services.isStoreAvailable = [this]() -> QCoro::Task<bool> { co_return storeAvailable; };
        services.preferencesStoreFile = [this]() -> QCoro::Task<QString> {
            // UnusableStore creates its file under this same name; if the two differ, the deletion
            // it checks would miss the file.
            co_return prefsDir.filePath(QStringLiteral("norvane_preferences.json"));
        };
        services.closeApp = [this]() -> QCoro::Task<> {
            closing = true;
            auto closed = coordinator.close();
            co_await std::move(closed);
        };
        services.cleanUpStore = [this]() -> QCoro::Task<> {
            // Records the core's status at the moment of the clean-up, which lets a test prove
            // that the clean-up came after the connection.
            statusAtCleanUp = scope.read(coreStatusProvider);
            co_return;
        };
        // Only records the ids and leaves lastUpdateDate alone, so a profile that is due stays due
        // at the next check.
        services.updateDueProfiles = [this](QList<core::Profile> due) -> QCoro::Task<> {
            QStringList ids;
            for (const core::Profile& profile : due)
                ids << profile.id;
            updates << ids;
            co_return;
        };
        services.clock = &clock;
        return AppStartupWork::create(std::move(services));
    }
    // Passes a copy of the settings to change and stores the result, so fields the test does not
    // name keep their values.
    void setAppSetting(const std::function<void(foundation::AppSettingProps&)>& change) {
        scope.update(appSettingProvider, [&](foundation::AppSettingProps props) {
            change(props);
            return props;
        });
    }
    // Counts on getIsInit reaching the core whenever start-up gets that far, so zero such calls
    // means the sequence stopped earlier.
    [[nodiscard]] bool coreContacted() { return received("getIsInit") > 0; }

    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    bool storeAvailable = true;
    QTemporaryDir prefsDir;
    int closeRuns = 0;
    // Stays empty when the clean-up never ran, which the declined disclaimer test relies on.
    std::optional<CoreStatus> statusAtCleanUp;
    QList<QStringList> updates; // the due profiles of each update, by id
    // A real coordinator, so isClosing() can be checked as well. Its step raises closeRuns, which
    // must therefore be declared above it.
    AppCloseCoordinator coordinator{{CloseStep{QStringLiteral("stop-new-operations"), false, 2s,
                                               [this]() -> QCoro::Task<> {
                                                   ++closeRuns;
                                                   co_return;
                                               }}},
                                    [](const QString&) {},
                                    [](const QString&, foundation::LogLevel) {},
                                    &clock};
};

struct AutoRunCase {
    const char* name;
    bool autoRun;
};

class AutoStart : public StartupWorkTest, public ::testing::WithParamInterface<AutoRunCase> {};

// Both rows connect the core and send setupConfig once; autoRun changes only the last step, with
// one startListener when it is on and none when it is off.
TEST_P(AutoStart, TheSequenceConnectsAppliesAndStartsTheProxyWhenAutoRunIsOn) {
    setAppSetting([](auto& props) { props.autoRun = GetParam().autoRun; });
    controllerFor();
    drive(startupWork()->init());
    EXPECT_EQ(scope.read(coreStatusProvider), CoreStatus::connected);
    EXPECT_EQ(received("setupConfig"), 1);
    EXPECT_EQ(started(), GetParam().autoRun);
    EXPECT_EQ(received("startListener"), GetParam().autoRun ? 1 : 0);
    EXPECT_TRUE(scope.read(initProvider));
    EXPECT_EQ(closeRuns, 0);
    EXPECT_EQ(statusAtCleanUp, CoreStatus::connected)
        << "the store's clean-up goes through the core";
}

INSTANTIATE_TEST_SUITE_P(Settings, AutoStart,
                         ::testing::Values(AutoRunCase{"autoRun", true},
                                           AutoRunCase{"manual", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupWorkTest, ADeclinedDisclaimerClosesTheAppAndStartsNothing) {
    setAppSetting([](auto& props) {
        props.disclaimerAccepted = false;
        // With autoRun on, a proxy that stays stopped is due to the declined disclaimer and not to
        // the setting.
        props.autoRun = true;
    });
    dialogs->answers = {DisclaimerAnswer::declined};
    controllerFor();
    drive(startupWork()->init());
    EXPECT_EQ(dialogs->disclaimers, 1);
    EXPECT_EQ(closeRuns, 1);
    EXPECT_TRUE(coordinator.isClosing());
    EXPECT_FALSE(coreContacted());
    EXPECT_FALSE(started());
    EXPECT_FALSE(scope.read(appSettingProvider).disclaimerAccepted);
    EXPECT_FALSE(statusAtCleanUp.has_value());
}

// No answer is scripted here: the fake dialogs agree by default.
TEST_F(StartupWorkTest, AnAgreedDisclaimerIsStoredAndTheStartupGoesOn) {
    setAppSetting([](auto& props) { props.disclaimerAccepted = false; });
    controllerFor();
    drive(startupWork()->init());
    EXPECT_TRUE(scope.read(appSettingProvider).disclaimerAccepted);
    EXPECT_TRUE(coreContacted());
    EXPECT_EQ(closeRuns, 0);
}

// A disclaimer that ended without a button's answer is asked again, until one comes.
TEST_F(StartupWorkTest, ADismissedDisclaimerIsAskedAgain) {
    using enum DisclaimerAnswer;
    struct Case {
        const char* name;
        QList<DisclaimerAnswer> answers;
        bool accepted;
    };
    // The order of the rows matters: closeRuns is not reset between them, so the row that closes
    // the app has to come last to give 0 and then 1.
    const Case cases[] = {
        {"dismissed twice, then agreed", {dismissed, dismissed, agreed}, true},
        {"dismissed, then declined", {dismissed, declined}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back in each round, because the agreed row leaves the setting accepted and the next
        // round would then have nothing to ask.
        setAppSetting([](auto& props) { props.disclaimerAccepted = false; });
        dialogs->answers = c.answers;
        dialogs->disclaimers = 0;
        EXPECT_EQ(drive(startupWork()->ensureDisclaimerAccepted()), c.accepted);
        // Each scripted answer is used by one question: three for the first row, two for the
        // second.
        EXPECT_EQ(dialogs->disclaimers, c.answers.size());
        EXPECT_EQ(scope.read(appSettingProvider).disclaimerAccepted, c.accepted);
        EXPECT_EQ(closeRuns, c.accepted ? 0 : 1);
    }
}

// One answer to the question about clearing the store: confirm is what the user picks, fileRemains
// whether something must still stand at the path afterwards, and directory puts a folder there
// instead of a file.
struct StoreCase {
    const char* name;
    bool confirm;
    bool fileRemains;
    bool directory = false;
};

class UnusableStore : public StartupWorkTest, public ::testing::WithParamInterface<StoreCase> {};

// Confirming clears the live store, whatever stands at its path.
TEST_P(UnusableStore, TheUserIsAskedThenTheAppExitsConfirmingDeletesTheFile) {
    QFile prefs(prefsDir.filePath(QStringLiteral("norvane_preferences.json")));
    if (GetParam().directory) {
        // The inner folder makes the directory non-empty, so neither a plain file removal nor a
        // plain rmdir can clear it; the deletion has to be recursive.
        ASSERT_TRUE(QDir().mkpath(prefs.fileName() + QStringLiteral("/inner")));
    } else {
        // Opening for writing creates the file. Its content does not matter, since storeAvailable
        // alone makes the store unusable.
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.close();
    }
    storeAvailable = false;
    dialogs->clearCache = GetParam().confirm;
    controllerFor();
    drive(startupWork()->init());
    EXPECT_EQ(dialogs->cacheQuestions, 1);
    EXPECT_EQ(prefs.exists(), GetParam().fileRemains);
    // Confirmed or cancelled, the app closes once, and the two checks below show that the start-up
    // went no further.
    EXPECT_EQ(closeRuns, 1);
    EXPECT_EQ(dialogs->disclaimers, 0);
    EXPECT_FALSE(coreContacted());
}

INSTANTIATE_TEST_SUITE_P(Answers, UnusableStore,
                         ::testing::Values(StoreCase{"confirmed", true, false},
                                           StoreCase{"cancelled", false, true},
                                           StoreCase{"directory", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupWorkTest, DamagedFilesSetAsideAreToldTheUserOnceAndTheStartupGoesOn) {
    const QStringList aside{QStringLiteral("/d/norvane_preferences.json.corrupt-20260101T000000Z")};
    // Stands for what loading left behind; init() has to show this list and then empty it, or the
    // user would be told again.
    globalState().setAsideFiles = aside;
    controllerFor();
    drive(startupWork()->init());
    EXPECT_EQ(dialogs->shownResets, QList<QStringList>{aside});
    EXPECT_TRUE(globalState().setAsideFiles.isEmpty()) << "told once";
    EXPECT_TRUE(scope.read(initProvider));
}

TEST_F(StartupWorkTest, AFailedCoreConnectionIsLoggedAndTheRestOfTheFirstFrameWorkRuns) {
    controllerFor(QStringLiteral("no-connect"));
    system::LinkSource source;
    AppLinkService links(&source);
    auto panel = std::make_shared<FakePanel>();
    QStringList printed;
    RootAppServices services(scope);
    services.startupWork = startupWork();
    services.links = &links;
    // One fake serves as both the panel and the update source, so a single object holds the
    // counters and the update state.
    services.panel = panel;
    services.updates = panel;
    services.dialogs = dialogs;
    services.print = [&](const QString& line) { printed << line; };
    services.clock = &clock;
    auto root = RootAppWork::create(std::move(services));
    root->mount();
    LogCapture log;
    drive(root->runFirstFrameWork(), 1s);

    EXPECT_TRUE(log.contains("[APP] appController.init() failed: "));
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.first().startsWith("[Application] appController.init() failed: "));
    // Initialisation is marked as done even after the failure, while the proxy stays stopped.
    EXPECT_TRUE(scope.read(initProvider));
    EXPECT_FALSE(started());
    EXPECT_TRUE(links.listening());
    EXPECT_EQ(panel->initializations, 1);
    // The update check waits for this delay, so its lines appear only now. The first printed line
    // is the init() failure, which mid(1) skips.
    clock.advance(RootAppWork::updateCheckDelay);
    EXPECT_EQ(printed.mid(1),
              (QStringList{"[Application] 开始自动检查更新...", "[Application] 已是最新版本"}));
}

TEST_F(StartupWorkTest, DueProfilesAreUpdatedAtOnceAndEveryTwentyMinutes) {
    controllerFor(QStringLiteral("no-connect"));
    core::Profile due;
    due.id = QStringLiteral("due");
    due.autoUpdate = true;
    due.autoUpdateDuration = std::chrono::minutes(30);
    // Last updated 60 minutes ago with a 30-minute interval, so it is due at once. The other
    // profile starts at 0 minutes and has reached only 20 when the timer fires.
    due.lastUpdateDate = clock.now().addSecs(-3600);
    core::Profile fresh = due;
    fresh.id = QStringLiteral("fresh");
    fresh.lastUpdateDate = clock.now();
    scope.set(profilesProvider, core::makeProfileList({due, fresh}));

    const auto work = startupWork();
    RootAppServices services(scope);
    services.startupWork = work;
    services.print = [](const QString&) {};
    services.clock = &clock;
    auto root = RootAppWork::create(std::move(services));
    // Called directly, this gives the first update; the second has to come from the timer that
    // mount() starts.
    test::TaskProbe<QList<core::Profile>> first(work->checkAutoUpdateProfiles());
    ASSERT_TRUE(first.done());
    EXPECT_EQ(updates, (QList<QStringList>{{"due"}}));

    root->mount();
    clock.advance(std::chrono::minutes(19));
    EXPECT_EQ(updates.size(), 1);
    clock.advance(std::chrono::minutes(1));
    EXPECT_EQ(updates, (QList<QStringList>{{"due"}, {"due"}})) << "fresh is not due yet at 20 min";
    root->unmount();
}

// ---------------------------------------------------------------- without a core

class RootAppTest : public test::StateTest {
protected:
    // Leaves startupWork and links unset, so these tests stay with the update check and the
    // sign-in check and do not run the first-frame work.
    std::shared_ptr<RootAppWork> rootWork() {
        RootAppServices services(scope);
        services.panel = panel;
        services.updates = panel;
        services.dialogs = dialogs;
        services.print = [this](const QString& line) { printed << line; };
        services.clock = &clock;
        return RootAppWork::create(std::move(services));
    }

    foundation::FakeClock clock;
    // Takes the address of nothing newer than clock: it is declared after it and so is released
    // before the clock is destroyed.
    foundation::Clock::Override use{clock};
    std::shared_ptr<FakePanel> panel = std::make_shared<FakePanel>();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    QStringList printed;
};

// One state reported by the update source and what must follow: line is the second and last
// printed line, and shownDismissible has one entry for each dialog shown, true if it can be tapped
// away. An empty list means no dialog.
struct UpdateCase {
    const char* name;
    UpdateCheckState state;
    bool mounted;
    const char* line;
    QList<bool> shownDismissible;
};

class StartupUpdateCheck : public RootAppTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(StartupUpdateCheck, OnlyAFoundUpdateIsShownAndAForcedOneCannotBeTappedAway) {
    const UpdateCase& c = GetParam();
    panel->update = c.state;
    auto root = rootWork();
    if (c.mounted)
        root->mount();
    test::TaskProbe<void> check(root->runStartupUpdateCheck());
    ASSERT_TRUE(check.done());
    EXPECT_EQ(printed,
              (QStringList{"[Application] 开始自动检查更新...", QString::fromUtf8(c.line)}));
    EXPECT_EQ(dialogs->dismissibleUpdates, c.shownDismissible);
}

// The flag turns round on its way to the dialog: forced false is shown as dismissible true, and
// forced true as dismissible false.
UpdateCheckState withUpdate(bool forced) {
    UpdateCheckState state;
    state.hasUpdate = true;
    state.latestVersion = QStringLiteral("2.0.0");
    state.forceUpdate = forced;
    return state;
}
UpdateCheckState withError() {
    UpdateCheckState state;
    state.error = QStringLiteral("Update server URL not configured, please check configuration");
    return state;
}

// The last row has an update but no mounted root: no dialog appears, and the line printed is the
// one for being up to date.
INSTANTIATE_TEST_SUITE_P(
    States, StartupUpdateCheck,
    ::testing::Values(
        UpdateCase{"upToDate", {}, true, "[Application] 已是最新版本", {}},
        UpdateCase{"failed",
                   withError(),
                   true,
                   "[Application] 自动更新检查失败，忽略错误: Update server URL not configured, "
                   "please check configuration",
                   {}},
        UpdateCase{
            "update", withUpdate(false), true, "[Application] 发现新版本，显示更新弹窗", {true}},
        UpdateCase{
            "forced", withUpdate(true), true, "[Application] 发现新版本，显示更新弹窗", {false}},
        UpdateCase{"unmounted", withUpdate(false), false, "[Application] 已是最新版本", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootAppTest, TheSignInCheckStartsOnceWhenTheInitialisationFirstBecomesReady) {
    scope.set(initializationStatusProvider, InitializationStatus::readyGuest);
    auto root = rootWork();
    root->mount();
    EXPECT_EQ(panel->quickChecks, 0) << "not for the status found at mounting";
    scope.set(initializationStatusProvider, InitializationStatus::initializing);
    EXPECT_EQ(panel->quickChecks, 0);
    // The first change to a ready status after mounting starts the check. The error and the second
    // ready status that follow must not start another, so the count stays at 1.
    scope.set(initializationStatusProvider, InitializationStatus::readyAuthenticated);
    scope.set(initializationStatusProvider, InitializationStatus::recoverableError);
    scope.set(initializationStatusProvider, InitializationStatus::readyGuest);
    EXPECT_EQ(panel->quickChecks, 1);
    EXPECT_TRUE(root->signInCheckStarted());
}

// Dates the update back from second 1'700'000'000, the same moment the test uses as now, so the
// two must change together. For 25 hours that gives 1'699'910'000. Without hoursAgo the date stays
// unset, as for a profile never updated.
core::Profile profileUpdated(const char* id, std::optional<qint64> hoursAgo,
                             bool autoUpdate = true) {
    core::Profile profile;
    profile.id = QString::fromLatin1(id);
    profile.autoUpdate = autoUpdate;
    profile.autoUpdateDuration = std::chrono::hours(24);
    if (hoursAgo)
        profile.lastUpdateDate = QDateTime::fromSecsSinceEpoch(1'700'000'000 - *hoursAgo * 3600);
    return profile;
}

// With a 24-hour interval only "old" at 25 hours is due. "fresh" is an hour short, "never" has no
// date, "manual" does not update itself, and "exact" shows that the comparison is strict: 24 hours
// is not yet more than 24.
TEST(DueProfiles, DueWhenAutoUpdatingAndTheIntervalHasPassedSinceAKnownUpdate) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const QList<core::Profile> profiles{profileUpdated("old", 25), profileUpdated("fresh", 23),
                                        profileUpdated("never", std::nullopt),
                                        profileUpdated("manual", 48, false),
                                        profileUpdated("exact", 24)};
    QStringList due;
    for (const core::Profile& profile : dueProfiles(profiles, now))
        due << profile.id;
    EXPECT_EQ(due, QStringList{"old"});
}

} // namespace

namespace {

// The interfaces are listed in the order the function sees them, and chosen is the address it must
// return.
struct AddressCase {
    const char* name;
    QList<norvane::app::InterfaceAddresses> interfaces;
    const char* chosen;
};

class LocalAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LocalAddress, WiFiAndTheFirstEthernetComeFirstThenInterfacesWithIpv4) {
    EXPECT_EQ(norvane::app::chooseLocalAddress(GetParam().interfaces),
              QString::fromLatin1(GetParam().chosen));
}

QHostAddress ip(const char* text) {
    return QHostAddress(QString::fromLatin1(text));
}

// The rows rank the rules against each other. en0 wins although utun3 is listed first, and its
// IPv4 address is taken over the IPv6 one before it. A preferred name outweighs the address
// family: wlan0 and en0 win with IPv6 alone against others that have IPv4. Without a preferred
// name, bridge0 with IPv4 beats utun0 with IPv6. eth0 has no address, so the choice passes to
// tun1.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, LocalAddress,
    ::testing::Values(
        AddressCase{"wifiBeforeOthers",
                    {{"utun3", {ip("10.8.0.2")}}, {"en0", {ip("fe80::1"), ip("192.168.1.5")}}},
                    "192.168.1.5"},
        AddressCase{
            "wlanByName", {{"enp3s0", {ip("10.0.0.4")}}, {"wlan0", {ip("fe80::2")}}}, "fe80::2"},
        AddressCase{"ipv4BeforeIpv6Only",
                    {{"utun0", {ip("fe80::3")}}, {"bridge0", {ip("172.16.0.1")}}},
                    "172.16.0.1"},
        AddressCase{"preferredNameBeforeIpv4",
                    {{"utun3", {ip("10.8.0.2")}},
                     {"en1", {ip("192.168.1.7")}},
                     {"en0", {ip("2001:db8::5")}}},
                    "2001:db8::5"},
        AddressCase{"emptyInterfacesSkipped", {{"eth0", {}}, {"tun1", {ip("fe80::4")}}}, "fe80::4"},
        AddressCase{"none", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
