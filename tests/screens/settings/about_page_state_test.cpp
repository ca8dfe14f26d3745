/*
 * Exercises the about page's state object without its view: the five-tap gesture, the log test,
 * the project link and the clearing of data. A fake clock drives the tap timing, fake prompts
 * answer the questions, and the page's outside effects are passed in as actions. Results are then
 * read back from the providers in the fixture's scope, from the recorded messages or from the
 * preference store. The clearing test goes furthest, as it also saves and reloads the
 * configuration to imitate a restart.
 */
#include "screens/settings/about_page_state.h"
#include "screens/settings/data_reset.h"

#include "fake_prompts.h"

#include "app/state/app_state_providers.h"
#include "app/state/panel_states.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "core/prefs/core_preferences.h"
#include "support/log_capture.h"
#include "support/task_driver.h"
#include "support/test_preferences.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::screens::settings;
using namespace std::chrono_literals;
using foundation::FakeClock;

namespace {

TEST(FiveTaps, FireOnlyWhenEachFollowsWithinASecond) {
    struct Case {
        const char* name;
        QList<int> gapsMs; // before each tap after the first
        int fired;
    };
    // A gap of 900 ms keeps the count going and one of 1000 ms ends it, with the late tap counting
    // as the first of a new run. Firing also restarts the count, so ten quick taps fire at the
    // fifth and the tenth.
    const Case cases[] = {
        {"five quick taps", {900, 900, 900, 900}, 1},
        {"four, a second's pause, four", {100, 100, 100, 1000, 100, 100, 100}, 0},
        {"a pause starts the count again", {100, 1000, 100, 100, 100, 100}, 1},
        {"ten quick taps fire twice", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 2},
        {"four taps", {10, 10, 10}, 0},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        int fired = 0;
        FiveTapDetector taps(clock, [&] { ++fired; });
        // The first tap has no gap before it, so n gaps make n + 1 taps.
        taps.tap();
        for (int gap : c.gapsMs) {
            clock.advance(std::chrono::milliseconds(gap));
            taps.tap();
        }
        EXPECT_EQ(fired, c.fired) << c.name;
    }
}

// Holds what a page is built from, plus short names for the records of the fake prompts. The fake
// is declared before the references and the prompts because members are initialised in order of
// declaration and these are made from it.
class AboutPage : public test::StateTest {
protected:
    // Builds the page from the current state of the prompts, so a test that replaces a callback
    // has to do so before this call. Tests pass only the actions they need.
    std::unique_ptr<AboutPageState> open(AboutPageState::Actions actions = {}) {
        return std::make_unique<AboutPageState>(scope, prompts, std::move(actions), clock);
    }
    bool developerMode() { return scope.read(app::appSettingProvider).developerMode; }

    FakeClock clock;
    test::FakePrompts fake;
    bool& answer = fake.answer;
    QStringList& asked = fake.asked;
    QStringList& messages = fake.messages;
    SettingsPrompts prompts = fake.prompts();
};

TEST_F(AboutPage, FiveTapsUnlockDeveloperModeAndSayItEveryTime) {
    const auto page = open();
    // Ten taps 100 ms apart complete the gesture twice. Developer mode is already on in the second
    // round, yet the message is expected again.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5; ++i) {
            clock.advance(100ms);
            page->tapHeader();
        }
    EXPECT_TRUE(developerMode());
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Developer mode is enabled.")));
    page->setDeveloperMode(false);
    EXPECT_FALSE(developerMode());
}

TEST_F(AboutPage, LogTestFillsTheBufferWithNumberedRandomLines) {
    // The page is a temporary that is gone after this statement, so the lines are read from the
    // provider.
    open()->logsTest();
    const auto logs = scope.read(app::logsProvider);
    ASSERT_EQ(logs->size(), 1000);
    // Each payload is its number in brackets followed by 20 to 200 letters, digits or characters
    // from U+4E00 to U+9FA5. The first capture is the number, compared below with the line's
    // position from 0 to 999.
    static const QRegularExpression line(
        QStringLiteral("^\\[(\\d+)\\]([a-zA-Z0-9\\x{4E00}-\\x{9FA5}]{20,200})$"));
    for (qsizetype n = 0; n < logs->size(); ++n) {
        const auto match = line.match(logs->itemAt(n).payload);
        ASSERT_TRUE(match.hasMatch()) << logs->itemAt(n).payload.toStdString();
        EXPECT_EQ(match.captured(1).toInt(), n);
        EXPECT_EQ(logs->itemAt(n).logLevel, core::LogLevel::info);
    }
}

TEST_F(AboutPage, ProjectPageOpensOnlyAfterGo) {
    QStringList links, opened;
    bool go = false;
    // The answer is captured by reference, so one page can be refused first and allowed
    // afterwards.
    prompts.confirmLink = [&](QString address) -> QCoro::Task<bool> {
        links << address;
        co_return go;
    };
    AboutPageState::Actions actions;
    actions.projectPage = []() -> QCoro::Task<QString> {
        co_return QStringLiteral("https://project.example");
    };
    actions.openUrl = [&](QString address) -> QCoro::Task<> {
        opened << address;
        co_return;
    };
    const auto page = open(actions);
    page->openProjectPage();
    go = true;
    page->openProjectPage();
    // Both calls ask about the address, but only the second one, after the answer changed, opens
    // it.
    EXPECT_EQ(links, QStringList(2, QStringLiteral("https://project.example")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://project.example")});
}

// Clear Data, then what the app stores next and reads at its next start.
TEST_F(AboutPage, ClearDataAsksThenTheNextStartShowsTheDefaults) {
    test::TestPreferences t;
    core::CorePreferences prefs(t.store());
    // The fields set here differ from the defaults, so a value that survives the reset shows up in
    // the comparisons below.
    core::Config used;
    used.appSetting.developerMode = true;
    used.appSetting.minimizeOnExit = false;
    used.themeProps.primaryColor = 0xFF00FF00;
    used.patchTolvekConfig.mixedPort = 7000;
    used.hotKeyActions = {foundation::HotKeyAction{foundation::HotAction::tun, 0x70004, {}}};
    core::Profile profile;
    profile.id = QStringLiteral("p1");
    used.profiles = {profile};
    used.currentProfileId = profile.id;
    app::globalState().setConfig(used);
    // Live containers, as the screens and managers hold them.
    const auto config = scope.listen(app::configStateProvider, [](const auto&, const auto&) {});
    ASSERT_TRUE(test::await(prefs.saveConfig(scope.read(app::configStateProvider))));
    // A second key beside the configuration shows that the whole store is emptied, not just the
    // one entry.
    ASSERT_TRUE(test::await(t.kv->setString(QStringLiteral("xboard_token"), QStringLiteral("t"))));

    QList<QString> deleted;
    int signedOut = 0;
    AboutPageState::Actions actions;
    // The three actions are given by position: clear the preferences, delete the profiles with the
    // given ids, sign out.
    actions.dataReset = {[&]() -> QCoro::Task<> {
                             auto clearing = t.kv->clear();
                             co_await std::move(clearing);
                         },
                         [&](QList<QString> ids) -> QCoro::Task<> {
                             deleted = ids;
                             co_return;
                         },
                         [&]() -> QCoro::Task<> {
                             ++signedOut;
                             co_return;
                         }};
    const auto page = open(actions);

    // A refusal must leave the configuration as it was and run no sign-out.
    answer = false;
    page->clearData();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(scope.read(app::configStateProvider), used);
    EXPECT_EQ(signedOut, 0);

    answer = true;
    // The capture has to exist before the call so that it sees the line logged on the way.
    test::LogCapture capture;
    page->clearData();
    // Clearing runs as a task, so the test waits for the sign-out and checks the other effects
    // after it.
    ASSERT_TRUE(test::waitUntil([&] { return signedOut == 1; }));
    EXPECT_TRUE(capture.lines.contains(QStringLiteral("[APP] clear preferences")));
    EXPECT_TRUE(t.kv->keys().isEmpty());
    EXPECT_EQ(deleted, QList<QString>{QStringLiteral("p1")});
    // The live containers must be reset along with the store, or the next save would write the old
    // values back.
    EXPECT_EQ(scope.read(app::configStateProvider), core::Config{});

    // The next save writes what the containers hold; the next start reads the defaults.
    ASSERT_TRUE(test::await(prefs.saveConfig(scope.read(app::configStateProvider))));
    t.kv = t.reopened();
    const std::optional<core::Config> restarted =
        test::await(core::CorePreferences(t.store()).loadConfig());
    ASSERT_TRUE(restarted.has_value());
    EXPECT_EQ(*restarted, core::Config{});
    // The save brought back the configuration alone, and the extra key stays gone.
    EXPECT_EQ(t.kv->keys(), QStringList{QStringLiteral("config")});
}

} // namespace
