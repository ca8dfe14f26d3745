/*
 * Drives the settings row lists through real clicks and key presses and checks both what the page
 * shows and what is stored. A test opens one set of sections, which builds a SettingsRowsModel
 * over the scope and binds it to a SettingsRowList. Edits then go from a row or its dialog to the
 * global state, which patch() reads back. Changes made outside the page are checked in the other
 * direction, after the event loop has settled.
 */
#include "settings_qml_fixture.h"

#include "app/state/settings_providers.h"
#include "screens/settings/settings_edits.h"
#include "screens/settings/settings_rows_model.h"

using namespace norvane;
using namespace norvane::screens::settings;
using namespace norvane::test;

namespace {

class SettingsRowsQml : public SettingsQml {
protected:
    // The rows property is undefined until loadPage sets it after loading, hence the fallback to
    // null. The ports action is replaced by a counter, so a click on that row can be checked
    // without the real form.
    QQuickItem* open(const QList<SettingsSection>& sections) {
        model = std::make_unique<SettingsRowsModel>(scope, sections);
        return loadPage("property int portsOpened: 0\n"
                        "SettingsRowList { anchors.fill: parent; rows: root.rows ?? null;"
                        " actions: ({ ports: () => root.portsOpened++ }) }",
                        {{QStringLiteral("rows"), QVariant::fromValue(model.get())}});
    }
    // The keys go to the window, so the input field must already have focus. The old text is
    // deleted first; otherwise the new text would be added to it.
    void selectAllAndType(const QString& text) {
        QTest::keyClick(&qml.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&qml.window(), Qt::Key_Delete);
        type(text);
    }
    // Reads the global state directly and not through the model, so a check on it proves that the
    // value was stored and not just displayed.
    [[nodiscard]] static const core::TolvekConfig& patch() {
        return app::globalState().config().patchTolvekConfig;
    }

    // Outlives the page, which TearDown unloads before members are destroyed, and goes before the
    // base fixture's scope that it was built on.
    std::unique_ptr<SettingsRowsModel> model;
};

TEST_F(SettingsRowsQml, generalRowsShowTheirValuesAndWriteTheirFields) {
    QQuickItem* root = open(generalSections());
    ASSERT_TRUE(root);
    EXPECT_EQ(textOf(row("logLevel"), "listItemTitle"), QStringLiteral("LogLevel"));
    EXPECT_EQ(textOf(row("logLevel"), "listItemSubtitle"), QStringLiteral("error"));
    EXPECT_EQ(textOf(row("globalUa"), "listItemSubtitle"), QStringLiteral("Default"));
    EXPECT_EQ(textOf(row("keepAliveInterval"), "listItemSubtitle"), QStringLiteral("30 Seconds"));
    EXPECT_EQ(textOf(row("ports"), "listItemSubtitle"), QStringLiteral("7890"));

    // The click lands on the row, not on the switch inside it, and still flips the value.
    click(row("allowLan"));
    EXPECT_TRUE(patch().allowLan);
    EXPECT_TRUE(
        findItem(row("allowLan"), QStringLiteral("listItemSwitch"))->property("checked").toBool());

    click(row("ports"));
    EXPECT_EQ(root->property("portsOpened").toInt(), 1);
}

// A configuration stored without these keys: three switches on, four off; each flip changes
// its own field only, and a change made elsewhere moves the switch.
TEST_F(SettingsRowsQml, applicationSwitchesEditOneFieldEach) {
    app::globalState().setConfig(core::Config::fromJson(core::Json::object()));
    ASSERT_TRUE(open(applicationSections()));
    using foundation::AppSettingProps;
    // Pairs a row key with the field it edits, because the two names can differ: "tabAnimation"
    // edits isAnimateToPage and "autoCloseConnections" edits closeConnections.
    const std::pair<const char*, bool AppSettingProps::*> rows[] = {
        {"minimizeOnExit", &AppSettingProps::minimizeOnExit},
        {"autoLaunch", &AppSettingProps::autoLaunch},
        {"silentLaunch", &AppSettingProps::silentLaunch},
        {"autoRun", &AppSettingProps::autoRun},
        {"tabAnimation", &AppSettingProps::isAnimateToPage},
        {"autoCloseConnections", &AppSettingProps::closeConnections},
        {"onlyStatisticsProxy", &AppSettingProps::onlyStatisticsProxy}};
    const auto shown = [&](const char* key) {
        return findItem(row(key), QStringLiteral("listItemSwitch"))->property("checked").toBool();
    };
    QStringList on;
    for (const auto& [key, field] : rows)
        if (shown(key))
            on << QLatin1String(key);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(on, (QStringList{"minimizeOnExit", "tabAnimation", "autoCloseConnections"}));

    // A copy, not a reference, so it keeps the starting values while the clicks change the state.
    const AppSettingProps start = app::globalState().config().appSetting;
    for (const auto& [key, field] : rows) {
        click(row(key));
        AppSettingProps expected = start;
        // For autoLaunch, which starts off, this expects true with the other fields unchanged.
        // Comparing the whole record catches a row that writes a second field.
        expected.*field = !(start.*field);
        EXPECT_EQ(app::globalState().config().appSetting, expected) << key;
        // The second click checks the way back and also restores the start, which the next row's
        // comparison relies on.
        click(row(key));
        EXPECT_EQ(app::globalState().config().appSetting, start) << key;
    }

    // Goes through the provider instead of the page. The loop left autoLaunch off, so a switch
    // that is on afterwards must have followed this change.
    scope.update(app::appSettingProvider, [](AppSettingProps props) {
        props.autoLaunch = true;
        return props;
    });
    qml.settle();
    EXPECT_TRUE(shown("autoLaunch"));
}

// Dismissing the choice keeps the User-Agent; the Default choice clears it.
TEST_F(SettingsRowsQml, theUserAgentChoiceKeepsItsValueWhenDismissed) {
    // Stored before the page opens, so the row starts from a real choice and a dismissal that
    // cleared it would be noticed.
    editPatch(scope, [](core::TolvekConfig& p) { p.globalUa = userAgentChoices().last(); });
    ASSERT_TRUE(open(generalSections()));
    EXPECT_EQ(textOf(row("globalUa"), "listItemSubtitle"), userAgentChoices().last());
    click(row("globalUa"));
    ASSERT_TRUE(opened());
    // A point near the window's corner, outside the dialog, which dismisses it without a choice.
    clickAt({2, 2});
    ASSERT_TRUE(allClosed());
    EXPECT_EQ(patch().globalUa, userAgentChoices().last());

    click(row("globalUa"));
    ASSERT_TRUE(opened());
    QQuickItem* list = overlayItem("optionList");
    EXPECT_EQ(textOf(findItem(list, QStringLiteral("listItem")), "listItemTitle"),
              QStringLiteral("Default"));
    click(findItem(list, QStringLiteral("listItemRadio")));
    ASSERT_TRUE(allClosed());
    // Default is stored as no value at all; the row turns the missing value back into the word
    // "Default".
    EXPECT_EQ(patch().globalUa, std::nullopt);
    EXPECT_EQ(textOf(row("globalUa"), "listItemSubtitle"), QStringLiteral("Default"));
}

TEST_F(SettingsRowsQml, theKeepAliveEntryRefusesTextAndStoresANumber) {
    ASSERT_TRUE(open(generalSections()));
    click(row("keepAliveInterval"));
    ASSERT_TRUE(opened());
    selectAllAndType(QStringLiteral("4s"));
    // The message appears while typing, before Return is pressed.
    EXPECT_EQ(overlayItem("inputField")->property("errorText").toString(),
              QStringLiteral("Interval must be a number"));
    key(Qt::Key_Return);
    // The dialog staying open is the sign that Return was refused.
    EXPECT_EQ(dialogs.openRoutes(), 1) << "refused text stores nothing";
    selectAllAndType(QStringLiteral("-4"));
    key(Qt::Key_Return);
    ASSERT_TRUE(allClosed());
    // A negative number is valid here, in line with keepAliveIntervalError, which accepts "-15".
    EXPECT_EQ(patch().keepAliveInterval, -4);
    EXPECT_EQ(textOf(row("keepAliveInterval"), "listItemSubtitle"), QStringLiteral("-4 Seconds"));
}

// The DNS page: sections under their titles; a list row opens its editor, whose changes are
// stored at once, and the page shows what was stored.
TEST_F(SettingsRowsQml, aListRowOpensItsEditorThatStoresEveryChange) {
    ASSERT_TRUE(open(dnsSections()));
    click(row("fakeIpFilter"));
    ASSERT_TRUE(opened());
    QQuickItem* editor = overlayItem("listEditor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->property("items").toStringList(),
              (QStringList{"*.lan", "localhost.ptlogin2.qq.com"}));
    // Calls change on the editor's own item with the finished list instead of removing entries by
    // hand. The argument is wrapped as a QVariant because that is how an untyped QML parameter
    // appears to invokeMethod.
    QMetaObject::invokeMethod(findItem(editor, QStringLiteral("editorList"))->parentItem(),
                              "change", Q_ARG(QVariant, QVariant(QStringList{})));
    // Checked before settling, since the store happens within the call; the editor's bindings are
    // given time to catch up first.
    EXPECT_TRUE(patch().dns.fakeIpFilter.isEmpty()) << "an emptied list stays empty";
    qml.settle();
    EXPECT_TRUE(editor->property("items").toStringList().isEmpty());
}

} // namespace
