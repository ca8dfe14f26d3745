/*
 * Checks how settings records are read from JSON: which defaults fill absent fields, which input
 * is refused and with what message, and how a hot key is written back. Most refusals go through
 * decodeFailure, which turns the error into text that can be compared whole. The last test leaves
 * JSON aside and looks up the selected script in a list built by hand.
 */
#include "foundation/settings/app_setting_props.h"
#include "foundation/settings/hot_key_action.h"
#include "foundation/settings/network_props.h"
#include "foundation/settings/proxies_style.h"
#include "foundation/settings/script_props.h"
#include "foundation/settings/theme_props.h"
#include "foundation/settings/vpn_props.h"
#include "foundation/settings/window_props.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::foundation;

namespace {

// Returns the message of the DecodeError that reading T raises. If the input is accepted it
// returns "decoded", which matches no expected message, so a missing refusal fails the comparison.
// Other exceptions are not caught here.
template <typename T> QString decodeFailure(const char* json) {
    try {
        (void)fromJson<T>(Json::parse(json));
    } catch (const DecodeError& error) {
        return error.message();
    }
    return QStringLiteral("decoded");
}

TEST(SettingsRecordsTest, EmptyObjectsGiveTheDefaults) {
    const AppSettingProps app = fromJson<AppSettingProps>(Json::object());
    EXPECT_EQ(app, AppSettingProps{});
    EXPECT_EQ(app.locale, std::nullopt);
    EXPECT_TRUE(app.closeConnections && app.isAnimateToPage && app.disclaimerAccepted &&
                app.minimizeOnExit);
    EXPECT_FALSE(app.autoLaunch || app.hidden || app.developerMode || app.showLabel);
    EXPECT_TRUE(app.testUrl.startsWith("https://"));

    const NetworkProps network = fromJson<NetworkProps>(Json::object());
    ASSERT_EQ(network.bypassDomain.size(), 17);
    // mid(5, 3) takes the entries at indexes 5, 6 and 7; the order of the list is part of what is
    // checked.
    EXPECT_EQ(network.bypassDomain.mid(5, 3), (QList<QString>{"localhost", "*.local", "127.*"}));
    EXPECT_EQ(network.bypassDomain[13], "172.2*");
    EXPECT_EQ(network.bypassDomain.last(), "192.168.*");
    EXPECT_EQ(network.routeMode, RouteMode::config);

    // An empty theme object has no primary colour; the default theme instance has one.
    const ThemeProps theme = fromJson<ThemeProps>(Json::object());
    EXPECT_EQ(theme.primaryColor, std::nullopt);
    EXPECT_EQ(ThemeProps::defaultTheme().primaryColor, 4292395203);
    EXPECT_EQ(theme.primaryColors.first(), 4286141768);
    EXPECT_EQ(theme.primaryColors.size(), 7);
    EXPECT_EQ(theme.schemeVariant, ColorSchemeVariant::content);

    // Defaults apply field by field: the width given is kept while the absent height still becomes
    // 800.
    const WindowProps window = fromJson<WindowProps>(Json::parse(R"({"width":1000})"));
    EXPECT_EQ(window.width, 1000.0);
    EXPECT_EQ(window.height, 800.0);
    EXPECT_EQ(window.top, std::nullopt);
}

TEST(SettingsRecordsTest, HotKeyActionDecoding) {
    const HotKeyAction action = fromJson<HotKeyAction>(
        Json::parse(R"({"action":"tun","modifiers":["meta","meta","shift"]})"));
    EXPECT_EQ(action.action, HotAction::tun);
    EXPECT_EQ(action.key, std::nullopt);
    // The modifiers behave as a set that keeps the order of first appearance: the second meta is
    // dropped and shift stays after it.
    EXPECT_EQ(action.modifiers.items(),
              (QList<KeyboardModifier>{KeyboardModifier::meta, KeyboardModifier::shift}));
    EXPECT_EQ(toJson(action).dump(), R"({"action":"tun","key":null,"modifiers":["meta","shift"]})");
    EXPECT_EQ(toText(action),
              "HotKeyAction(action: HotAction.tun, key: null, modifiers: {KeyboardModifier.meta, "
              "KeyboardModifier.shift})");

    // The action is required, unlike key and modifiers, which may be absent.
    EXPECT_EQ(decodeFailure<HotKeyAction>(R"({"key":5})"),
              "action: missing; supported: start, view, mode, proxy, tun");
    // The key 1.9 raises no error, so the first fault reported is the modifier, with its index in
    // the path.
    EXPECT_EQ(decodeFailure<HotKeyAction>(R"({"action":"tun","key":1.9,"modifiers":["super"]})"),
              "modifiers[0]: unknown KeyboardModifier \"super\"; supported: alt, capsLock, "
              "control, fn, meta, shift");
    // A fractional key code is cut, not rounded: 65.9 gives 65.
    EXPECT_EQ(fromJson<HotKeyAction>(Json::parse(R"({"action":"view","key":65.9})")).key, 65);
}

TEST(SettingsRecordsTest, RecordDecodeFailures) {
    EXPECT_EQ(decodeFailure<Script>(R"({"id":"a","label":"b"})"), "content: missing");
    EXPECT_EQ(decodeFailure<Script>(R"({"id":"a","label":"b","content":3})"),
              "content: expected a text, got number");
    // A type that is present but unknown is an error, while the next case leaves it out and gets
    // no complaint about it.
    EXPECT_EQ(decodeFailure<ProxiesStyle>(R"({"type":"grid"})"),
              "type: unknown ProxiesType \"grid\"; supported: tab, list");
    EXPECT_EQ(decodeFailure<ProxiesStyle>(R"({"iconMap":{"a":1}})"),
              "iconMap.a: expected a text, got number");
    // The path in front of the message runs from the outermost record down to the faulty field,
    // joined by dots.
    EXPECT_EQ(decodeFailure<VpnProps>(R"({"accessControl":{"mode":"all"}})"),
              "accessControl.mode: unknown AccessControlMode \"all\"; supported: acceptSelected, "
              "rejectSelected");
    EXPECT_EQ(decodeFailure<AppSettingProps>(R"({"autoRun":"yes"})"),
              "autoRun: expected a boolean, got string");
}

TEST(SettingsRecordsTest, CurrentScriptIsTheFirstWithTheSelectedId) {
    ScriptProps props;
    // Two scripts share the id b. The lookup takes the earlier one, "two", and gives nothing when
    // no id is selected or the id matches no script.
    props.scripts = {{"a", "one", "1"}, {"b", "two", "2"}, {"b", "three", "3"}};
    EXPECT_EQ(props.currentScript(), std::nullopt);
    props.currentId = "b";
    EXPECT_EQ(props.currentScript()->label, "two");
    props.currentId = "c";
    EXPECT_EQ(props.currentScript(), std::nullopt);
}

} // namespace
