/*
 * Loads the tools page and the pages and dialogs behind it in a QML window, clicks through them
 * and checks the providers they write to. The fixture hands ToolsPageState fake actions, prompts
 * and a clock: restarting the core takes one fake second, so a test can look at the state before
 * and after it ends. A test creates the state first and passes it to the QML root as a property,
 * and that state has to outlive the page showing it. Where an overlay opens or closes, the tests
 * wait for the item to appear or vanish before going on.
 */
#include "fake_prompts.h"
#include "settings_qml_fixture.h"

#include "screens/settings/tools_page_state.h"

#include "app/state/settings_providers.h"
#include "shell/dialogs/back_guard.h"

#include "shell/router/page_registry.h"
#include "support/quiet_guard.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace norvane;
using namespace norvane::screens::settings;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

// The tools page and the pages it opens, over fakes of what the root hands the state.
class ToolsQml : public SettingsQml {
protected:
    void SetUp() override {
        SettingsQml::SetUp();
        // The pages take their labels from the loaded texts, so these have to be in place before a
        // test opens one.
        await(l10n::AppTexts::load(l10n::Locale(QStringLiteral("en"))));
        // Counts the call at once and then suspends, so a test can tell a restart that has begun
        // from one that has ended. With restartFails set it throws after the wait, as a core that
        // does not return would. The captured `this` lives in the lambda object, not in the
        // coroutine, so that object must still exist when the coroutine resumes.
        actions.restartCore = [this]() -> QCoro::Task<> {
            ++restarts;
            auto waiting = clock.sleep(1s);
            co_await std::move(waiting);
            if (restartFails)
                throw std::runtime_error("core did not come back");
        };
        // `agree` is read when the action runs, which lets a test change the answer between two
        // calls.
        actions.showDisclaimer = [this]() -> QCoro::Task<bool> { co_return agree; };
        actions.closeApp = [this]() -> QCoro::Task<> {
            ++closed;
            co_return;
        };
    }
    // The Loader stays inactive while root.tools is null, so the page is not created before it has
    // a state to bind to. The fixture keeps ownership of the state; QML gets a plain pointer.
    QQuickItem* open() {
        state = std::make_unique<ToolsPageState>(scope, guard, prompts, actions, clock);
        return loadPage("Loader { anchors.fill: parent; active: !!root.tools;"
                        " sourceComponent: ToolsPage { state: root.tools } }",
                        {{QStringLiteral("tools"), QVariant::fromValue(state.get())}});
    }
    // False both for an item that does not exist and for one that is hidden, because a row may be
    // absent from the tree altogether.
    bool shown(const char* name) {
        QQuickItem* item = overlayItem(name);
        return item && item->isVisible();
    }
    // Edits a copy of the stored settings and hands it back as the new value, then lets the window
    // settle so that bindings show the change.
    void setApp(const std::function<void(foundation::AppSettingProps&)>& edit) {
        scope.update(app::appSettingProvider, [&](foundation::AppSettingProps props) {
            edit(props);
            return props;
        });
        qml.settle();
    }

    // Member order matters here: `guard` and `prompts` come from the members above them, and
    // `state`, declared after everything it is given, is destroyed before the clock, the actions
    // and the guard.
    QuietGuard quiet;
    shell::SafeRunner& guard = quiet.guard;
    foundation::FakeClock clock;
    ToolsPageState::Actions actions;
    FakePrompts fake;
    SettingsPrompts prompts = fake.prompts();
    QStringList& successes = fake.successes;
    std::unique_ptr<ToolsPageState> state;
    int restarts = 0, closed = 0;
    bool restartFails = false, agree = true;
};

TEST_F(ToolsQml, RowsFollowDeveloperModeLogsAndLanguage) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(shown("moreSection"));
    EXPECT_TRUE(shown("tool_disclaimer"));
    EXPECT_FALSE(shown("tool_developer"));
    EXPECT_TRUE(shown("tool_about"));
    // With no locale stored, the language row reads Default; the zh_CN set below changes it.
    EXPECT_EQ(textOf(overlayItem("tool_language"), "listItemSubtitle"), QStringLiteral("Default"));

    setApp([](auto& props) {
        props.developerMode = true;
        props.openLogs = true;
        props.locale = QStringLiteral("zh_CN");
    });
    EXPECT_TRUE(shown("moreSection"));
    EXPECT_TRUE(shown("tool_logs"));
    ASSERT_TRUE(shown("tool_developer"));
    // The developer row has just appeared and may still sit at y = 0, so the order is compared
    // once the layout has placed it.
    ASSERT_TRUE(waitUntil([&] { return overlayItem("tool_developer")->y() > 0; }));
    // Between the Important Notice and About.
    EXPECT_GT(overlayItem("tool_developer")->y(), overlayItem("tool_disclaimer")->y());
    EXPECT_LT(overlayItem("tool_developer")->y(), overlayItem("tool_about")->y());
    EXPECT_EQ(textOf(overlayItem("tool_language"), "listItemSubtitle"),
              QStringLiteral("Simplified Chinese"));

    // An empty string stands for the system default: it is stored as no locale at all, not as an
    // empty one.
    state->setLocale(QString());
    EXPECT_EQ(scope.read(app::appSettingProvider).locale, std::nullopt);
}

// The logs entry opens the logs page another screen folder registered, as the router would.
TEST_F(ToolsQml, LogsEntryOpensTheRegisteredLogsPage) {
    QTemporaryDir dir;
    QFile stub(dir.filePath(QStringLiteral("LogsPage.qml")));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write("import QtQuick\nItem { objectName: \"registeredLogsPage\" }\n");
    // Closing writes the buffered text to disk; the engine opens the file by its URL later on.
    stub.close();
    shell::PageRegistry registry(
        nullptr, {{QStringLiteral("LogsPage"), QUrl::fromLocalFile(stub.fileName())}});
    shell::PageRegistry::setAppInstance(&registry);
    // Clears the global registry on an early exit from a failed assertion too. Being declared
    // after `registry`, it runs before that object is destroyed, so the global pointer does not
    // dangle.
    const auto uninstall = qScopeGuard([] { shell::PageRegistry::setAppInstance(nullptr); });

    ASSERT_TRUE(open());
    setApp([](auto& props) { props.openLogs = true; });
    ASSERT_TRUE(shown("tool_logs"));
    click(overlayItem("tool_logs"));
    EXPECT_TRUE(waitUntil([&] { return shown("registeredLogsPage"); }));
}

TEST_F(ToolsQml, RestartTellsOnlyOnceTheCoreIsBack) {
    ASSERT_TRUE(open());
    // Runs as far as the fake sleep: the restart has been counted, but no success may be told yet.
    // Advancing the clock by the full second lets it finish.
    state->restartCore();
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(successes.isEmpty());
    clock.advance(1s);
    EXPECT_EQ(successes, QStringList{QStringLiteral("核心已重启")});

    // The second restart throws after its wait, so the number of messages has to stay at the one
    // from the first run.
    restartFails = true;
    state->restartCore();
    clock.advance(1s);
    EXPECT_EQ(successes.size(), 1);
}

TEST_F(ToolsQml, ConfirmRestartClosesTheSheetThenRestarts) {
    state = std::make_unique<ToolsPageState>(scope, guard, prompts, actions, clock);
    // A small opener item shows the sheet as soon as it is completed and serves as its context, so
    // the sheet is tested without building the tools page.
    ASSERT_TRUE(
        loadPage("Loader { active: !!root.tools; sourceComponent: Item { id: opener\n"
                 " Component.onCompleted: Dialogs.showCommonDialog(sheet, { state: root.tools },"
                 " { context: opener })\n Component { id: sheet; RestartCoreSheet {} } } }",
                 {{QStringLiteral("tools"), QVariant::fromValue(state.get())}}));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("restartCoreSheet") != nullptr; }));
    click(overlayItem("restartConfirm"));
    // Once the sheet is gone the restart must have begun but not ended: the count is 1 and the
    // message is still missing until the clock moves.
    ASSERT_TRUE(waitUntil([&] { return overlayItem("restartCoreSheet") == nullptr; }));
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(successes.isEmpty());
    clock.advance(1s);
    EXPECT_EQ(successes, QStringList{QStringLiteral("核心已重启")});
}

TEST_F(ToolsQml, AnythingButAgreeQuits) {
    ASSERT_TRUE(open());
    state->showDisclaimer();
    // Agreeing must not close the app. After `agree` is turned off, the same call has to reach
    // closeApp exactly once.
    EXPECT_EQ(closed, 0);
    agree = false;
    state->showDisclaimer();
    EXPECT_TRUE(waitUntil([&] { return closed == 1; }));
}

TEST_F(ToolsQml, ThemePageKeepsItsOrderAndThePaletteAddsAnOpaqueColour) {
    // Runs at a narrow and a wide size, since the order of the items has to hold in both.
    for (const QSizeF size : {QSizeF(360, 900), QSizeF(1000, 900)}) {
        state = std::make_unique<ToolsPageState>(scope, guard, prompts, actions, clock);
        ASSERT_TRUE(loadPage("ThemePage { anchors.fill: parent; state: root.theme }",
                             {{QStringLiteral("theme"), QVariant::fromValue(state->theme())}},
                             size));
        const char* order[] = {"themeModeItem", "themeColorItem", "pureBlackItem", "textScaleItem"};
        // Compares each item with the one before it, so three comparisons settle the order of four
        // items.
        for (int i = 1; i < 4; ++i)
            EXPECT_LT(overlayItem(order[i - 1])->y(), overlayItem(order[i])->y())
                << order[i] << " at " << size.width();
        // The page must go before the next pass replaces `state`, because it still points at the
        // old state's theme. After the loop the last state is kept and used for the load below.
        qml.unload();
    }
    ASSERT_TRUE(loadPage("ThemePage { anchors.fill: parent; state: root.theme }",
                         {{QStringLiteral("theme"), QVariant::fromValue(state->theme())}}));
    // Only the entry without a colour carries the colorize mark.
    EXPECT_TRUE(findItem(overlayItem("swatch_none"), QStringLiteral("swatchMark"))->isVisible());
    // Swatches are named after their ARGB value in decimal: 4292395203 is 0xFFD8C0C3.
    EXPECT_FALSE(
        findItem(overlayItem("swatch_4292395203"), QStringLiteral("swatchMark"))->isVisible());
    // Back in delete mode only leaves delete mode.
    state->theme()->enterDeleteMode(qint64(0xFF795548));
    // The first back request is used up by leaving delete mode. The second is not intercepted, so
    // it stays free for ordinary navigation.
    EXPECT_TRUE(shell::BackGuard::interceptBack());
    EXPECT_FALSE(state->theme()->deleteMode());
    EXPECT_FALSE(shell::BackGuard::interceptBack());

    click(overlayItem("themeMode_2"));
    EXPECT_EQ(scope.read(app::themeSettingProvider).themeMode, foundation::AppThemeMode::dark);

    click(overlayItem("addColor"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("paletteDialog") != nullptr; }));
    // The palette starts at black and is confirmed unchanged. The hex text leaves out alpha, so
    // the stored value is checked as well: it must be 0xFF000000, not 0.
    EXPECT_EQ(textOf(overlayItem("paletteDialog"), "paletteHex"), QStringLiteral("#000000"));
    click(overlayItem("paletteConfirm"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("paletteDialog") == nullptr; }));
    EXPECT_EQ(scope.read(app::themeSettingProvider).primaryColors.last(), 0xFF000000);
}

// The icon map in the shared editor: each entry under its pattern with its address, and every
// change the editor hands on stored as the whole map.
TEST_F(ToolsQml, IconConfigurationStoresTheEditedMap) {
    // The entry is stored before the page is loaded, so the editor has exactly one address to show
    // and textOf cannot pick another.
    scope.update(app::proxiesStyleSettingProvider, [](foundation::ProxiesStyle style) {
        style.iconMap.insert(QStringLiteral("^HK"), QStringLiteral("https://icons.test/hk.png"));
        return style;
    });
    state = std::make_unique<ToolsPageState>(scope, guard, prompts, actions, clock);
    ASSERT_TRUE(loadPage("Loader { anchors.fill: parent; active: !!root.tools; sourceComponent:"
                         " IconConfigurationPage { state: root.tools.iconConfiguration } }",
                         {{QStringLiteral("tools"), QVariant::fromValue(state.get())}}));
    QQuickItem* editor = overlayItem("page:iconConfiguration");
    ASSERT_TRUE(editor);
    EXPECT_EQ(textOf(editor, "iconAddress"), QStringLiteral("https://icons.test/hk.png"));

    const QVariantList edited{
        QVariantMap{{QStringLiteral("key"), QStringLiteral("^JP")},
                    {QStringLiteral("value"), QStringLiteral("https://icons.test/jp.png")}},
        QVariantMap{{QStringLiteral("key"), QStringLiteral("^HK")},
                    {QStringLiteral("value"), QStringLiteral("https://icons.test/hk.png")}}};
    // Calls the editor's `change` by name, standing in for an edit made by hand. invokeMethod
    // returns false if no such method takes a QVariant, hence the assertion.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "change", Q_ARG(QVariant, QVariant(edited))));
    const auto stored = scope.read(app::proxiesStyleSettingProvider).iconMap;
    ASSERT_EQ(stored.size(), 2);
    // A map sorted by key would put ^HK first, so finding ^JP here shows that the order of the
    // list survives storing.
    EXPECT_EQ(stored.begin()->first, QStringLiteral("^JP")); // in the editor's order
    ASSERT_TRUE(stored.find(QStringLiteral("^HK")));
    EXPECT_EQ(*stored.find(QStringLiteral("^HK")), QStringLiteral("https://icons.test/hk.png"));
}

// The dialog keeps Escape and Enter for the recording; only Confirm and Remove store.
TEST_F(ToolsQml, TheHotKeyDialogRecordsEscapeInsteadOfClosing) {
    state = std::make_unique<ToolsPageState>(scope, guard, prompts, actions, clock);
    ASSERT_TRUE(loadPage("Loader { anchors.fill: parent; active: !!root.tools;"
                         " sourceComponent: HotKeyPage { state: root.tools.hotKeys } }",
                         {{QStringLiteral("tools"), QVariant::fromValue(state.get())}}));
    click(overlayItem("hotKey_1"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("hotKeyDialog") != nullptr; }));
    EXPECT_EQ(textOf(overlayItem("hotKeyDialog"), "dialogTitle"), QStringLiteral("Show/Hide"));
    QTest::keyClick(&qml.window(), Qt::Key_Escape);
    QTest::keyClick(&qml.window(), Qt::Key_Return);
    // Gives a closing dialog the chance to go away before the check that it is still there.
    qml.settle();
    EXPECT_NE(overlayItem("hotKeyDialog"), nullptr);
    click(overlayItem("hotKeyRemove"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("hotKeyDialog") == nullptr; }));
    // Remove closes the dialog and writes as well: the stored actions hold one entry afterwards.
    EXPECT_EQ(scope.read(app::hotKeyActionsProvider)->size(), 1);
}

TEST_F(ToolsQml, TheSwitcherShowsTheStoredLanguageOrChinese) {
    struct Case {
        std::optional<QString> locale;
        const char* shown;
    };
    // A missing locale and one the switcher does not offer, such as fr, both give the Chinese
    // entry, so the index can be used without a range check in these cases.
    for (const Case& c : {Case{std::nullopt, "中"}, Case{QStringLiteral("en"), "EN"},
                          Case{QStringLiteral("ru"), "RU"}, Case{QStringLiteral("fr"), "中"}})
        EXPECT_EQ(switcherLanguages()[switcherIndex(c.locale)].shortName,
                  QString::fromUtf8(c.shown));

    state = std::make_unique<ToolsPageState>(scope, guard, prompts, actions, clock);
    ASSERT_TRUE(loadPage("Loader { active: !!root.tools;"
                         " sourceComponent: LanguageSwitcher { state: root.tools } }",
                         {{QStringLiteral("tools"), QVariant::fromValue(state.get())}}));
    // Nothing has been stored at this point, so the button shows the fallback from the cases
    // above.
    EXPECT_EQ(textOf(overlayItem("languageSwitcher"), "languageSwitcherShort"),
              QStringLiteral("中"));
    click(overlayItem("languageSwitcher"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("language_en") != nullptr; }));
    click(overlayItem("language_en"));
    EXPECT_EQ(scope.read(app::appSettingProvider).locale, QStringLiteral("en"));
    // The locale is stored by the click itself; the button's text follows through its binding, so
    // the window settles before it is read.
    qml.settle();
    EXPECT_EQ(textOf(overlayItem("languageSwitcher"), "languageSwitcherShort"),
              QStringLiteral("EN"));
}

} // namespace
