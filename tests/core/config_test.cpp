/*
 * Checks how Config, Profile and the records inside them are read from JSON, written back,
 * compared, hashed and printed. Most tests parse a short JSON text, decode it with
 * Config::fromJson or fromJson<Profile>, and compare the result either as a record or as dumped
 * text. Settings in the old layout go through Config::fromJsonCompat instead. The tables run in
 * one loop each and name the failing row by its JSON. Together they fix which bad input falls back
 * to a default and which input is refused with a message.
 */
#include "core/config.h"
#include "core_test_util.h"
#include "foundation/async/clock.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::core;
using namespace norvane::foundation;
using norvane::testing::failureOf;
using norvane::testing::readTestData;

namespace {

// Uses the plain decoder without the compatibility step, so a text in the old layout is not
// converted here.
Config decode(const char* json) {
    return Config::fromJson(Json::parse(json));
}

TEST(ConfigTest, DefaultEncodesToTheGoldenAndRoundTrips) {
    const std::string golden = readTestData("core/default_config.json");
    // Stops the test if the file gave nothing, since parsing an empty text further down would
    // throw and hide the real cause.
    ASSERT_FALSE(golden.empty());
    const Config defaults = decode("{}");
    // dump ends without a line break while the golden file has one, hence the added "\n".
    EXPECT_EQ(defaults.toJson().dump(2) + "\n", golden);
    // The defaults exist twice, as member initialisers and as what the decoder fills in for
    // missing keys. Comparing both with the same golden keeps them from drifting apart: a default
    // changed in one place only fails here.
    EXPECT_EQ(Config{}.toJson().dump(2) + "\n", golden);
    EXPECT_EQ(Config::fromJson(Json::parse(golden)).toJson().dump(2) + "\n", golden);
    EXPECT_EQ(defaults.themeProps.primaryColor, 0xFFD8C0C3);
    EXPECT_EQ(defaults.patchTolvekConfig, TolvekConfig{});
}

TEST(ConfigTest, FilledConfigRoundTripsByteForByte) {
    Config config;
    config.currentProfileId = "1700000000000";
    config.hotKeyActions = {{HotAction::mode, 49, {KeyboardModifier::meta, KeyboardModifier::alt}}};
    Profile profile;
    profile.id = "1700000000000";
    profile.label = "Work";
    // The 250 milliseconds and the UTC zone are chosen so that the text must keep the fraction and
    // end in "Z", as checked below.
    profile.lastUpdateDate = QDateTime(QDate(2024, 3, 1), QTime(8, 30, 15, 250), Qt::UTC);
    profile.autoUpdateDuration = std::chrono::hours(24);
    profile.subscriptionInfo = SubscriptionInfo{1, 2, 3, 4};
    profile.selectedMap = {{"Proxy", "HK 1"}, {"Auto", "JP"}};
    profile.unfoldSet = {"Proxy"};
    profile.overrideData.enable = true;
    profile.overrideData.rule.addedRules = {{"r1", "DOMAIN,a.com,DIRECT"}};
    config.profiles = {profile};
    config.proxiesStyle.iconMap = {{"^HK", "flag"}, {".*", "globe"}};
    config.windowProps.top = 12.5;
    config.scriptProps.scripts = {{"s", "Script", "main = c => c"}};
    ProxyGroup group;
    group.name = "G";
    group.type = GroupType::Fallback;
    config.patchTolvekConfig.proxyGroups = {group};

    const std::string text = config.toJson().dump();
    const Config back = Config::fromJson(Json::parse(text));
    EXPECT_EQ(back, config);
    // Equality skips some things, such as the updating flag of a profile. Comparing the text as
    // well catches a change in layout or key order that equal records would not show.
    EXPECT_EQ(back.toJson().dump(), text);
    EXPECT_NE(text.find(R"("lastUpdateDate":"2024-03-01T08:30:15.250Z")"), std::string::npos);
    // The duration is stored in microseconds: 24 h is 86,400 s, times 1,000,000 gives 86400000000.
    EXPECT_NE(text.find(R"("autoUpdateDuration":86400000000)"), std::string::npos);
}

TEST(ConfigTest, DecodeCases) {
    const struct {
        const char* json;
        std::function<void(const Config&)> check;
    } rows[] = {
        {R"({"themeProps":{}})",
         [](const Config& c) {
             EXPECT_EQ(c.themeProps, ThemeProps{});
             // An empty theme object is not the same as a missing one. Here the colour has no
             // value, while a Config without the key gets the default theme with its colour.
             EXPECT_EQ(c.themeProps.primaryColor, std::nullopt);
         }},
        {R"({"themeProps":{"themeMode":"sepia"},"overrideDns":true})",
         [](const Config& c) {
             // One unknown value inside the theme replaces the whole theme by the default one. The
             // rest of the Config is still decoded, so overrideDns keeps its true.
             EXPECT_EQ(c.themeProps, ThemeProps::defaultTheme());
             EXPECT_TRUE(c.overrideDns);
         }},
        {R"({"themeProps":{"primaryColor":"red"}})",
         [](const Config& c) { EXPECT_EQ(c.themeProps, ThemeProps::defaultTheme()); }},
        {R"({"themeProps":{"primaryColor":4278190080.9,"textScale":{"enable":true,"scale":1}}})",
         [](const Config& c) {
             // The fraction is cut off, not rounded: 4278190080.9 becomes 4278190080. In the other
             // direction, the whole number 1 is accepted for the scale, a floating-point field.
             EXPECT_EQ(c.themeProps.primaryColor, 4278190080);
             EXPECT_EQ(c.themeProps.textScale.scale, 1.0);
         }},
        {R"({"windowProps":{"width":1000}})",
         [](const Config& c) {
             // A key that is given wins and the missing ones take their own defaults: the height
             // becomes 800, while left has no value at all.
             EXPECT_EQ(c.windowProps.width, 1000.0);
             EXPECT_EQ(c.windowProps.height, 800.0);
             EXPECT_EQ(c.windowProps.left, std::nullopt);
         }},
        {R"({"patchTolvekConfig":{"tun":{"stack":"nope"},"mixed-port":1}})",
         [](const Config& c) {
             // An unknown stack resets the whole tun record, but the port next to it is kept. The
             // fallback covers only the record with the bad value.
             EXPECT_EQ(c.patchTolvekConfig.tun, Tun::defaultRecord());
             EXPECT_EQ(c.patchTolvekConfig.mixedPort, 1);
         }},
        {R"({"currentProfileId":null,"profiles":null})",
         [](const Config& c) {
             // An explicit null is treated like a missing key, for the optional id as well as for
             // the list.
             EXPECT_EQ(c.currentProfileId, std::nullopt);
             EXPECT_TRUE(c.profiles.isEmpty());
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        row.check(decode(row.json));
    }
}

TEST(ConfigTest, DecodeFailures) {
    // These inputs throw instead of falling back. Each message starts with the path to the field,
    // with list positions in brackets, and unknown enum names are followed by the accepted ones.
    // The first row marks the limit of the theme fallback: a bad value inside the object is
    // replaced, but something that is not an object is refused. Names are matched by case, so
    // "Rule" is not "rule", and 0 does not pass for false.
    const std::pair<const char*, const char*> rows[] = {
        {R"({"themeProps":[]})", "themeProps: expected an object, got array"},
        {R"({"proxiesStyle":{"type":"grid"}})",
         "proxiesStyle.type: unknown ProxiesType \"grid\"; supported: tab, list"},
        {R"({"hotKeyActions":[{"key":3}]})",
         "hotKeyActions[0].action: missing; supported: start, view, mode, proxy, tun"},
        {R"({"scriptProps":{"scripts":[{"id":"a","label":"b"}]}})",
         "scriptProps.scripts[0].content: missing"},
        {R"({"profiles":[{"autoUpdateDuration":1}]})", "profiles[0].id: missing"},
        {R"({"profiles":[{"id":"1"}]})", "profiles[0].autoUpdateDuration: missing"},
        {R"({"profiles":["1"]})", "profiles[0]: expected an object, got string"},
        {R"({"profiles":[{"id":"1","autoUpdateDuration":1,"lastUpdateDate":"yesterday"}]})",
         "profiles[0].lastUpdateDate: not an ISO-8601 date-time: \"yesterday\""},
        {R"({"profiles":[{"id":"1","autoUpdateDuration":1,"overwrite":{"type":"scripts"}}]})",
         "profiles[0].overwrite.type: unknown OverwriteType \"scripts\"; supported: standard, "
         "script"},
        {R"({"profiles":[{"id":"1","autoUpdateDuration":1,"overrideData":{"rule":{"addedRules":[{"id":"x"}]}}}]})",
         "profiles[0].overrideData.rule.addedRules[0].value: missing"},
        {R"({"patchTolvekConfig":{"mode":"Rule"}})",
         "patchTolvekConfig.mode: unknown Mode \"Rule\"; supported: rule, global, direct"},
        {R"({"overrideDns":0})", "overrideDns: expected a boolean, got number"},
    };
    for (const auto& [json, message] : rows)
        EXPECT_EQ(failureOf([&] { (void)decode(json); }), message) << json;
}

TEST(ConfigTest, CompatibilityMovesTheOldAccessControl) {
    // The access control record as the old layout had it, at the top level. Its own enable is
    // false, so a true in the result must come from the separate isAccessControl flag.
    const char* old =
        R"("accessControl":{"enable":false,"mode":"acceptSelected","acceptList":["a"]})";
    // In the first row the old record moves into vpnProps and the flag turns enable on. In the
    // second there is no flag, so enable ends false although vpnProps said true: the moved record
    // replaces the one there. The third has no vpnProps to move into, and in the fourth the old
    // value is not an object, so both keep the defaults.
    const struct {
        std::string json;
        bool vpnHasOld;
        bool enable;
    } rows[] = {
        {std::string("{") + old + R"(,"isAccessControl":true,"vpnProps":{"ipv6":true}})", true,
         true},
        {std::string("{") + old + R"(,"vpnProps":{"accessControl":{"enable":true}}})", true, false},
        {std::string("{") + old + R"(,"isAccessControl":true})", false, false},
        {R"({"accessControl":7,"isAccessControl":true,"vpnProps":{}})", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        const Config config = Config::fromJsonCompat(Json::parse(row.json));
        const AccessControl& access = config.vpnProps.accessControl;
        // acceptSelected can only come from the old record, because the default mode is
        // rejectSelected. That makes the mode a sign of whether the move took place.
        EXPECT_EQ(access.mode, row.vpnHasOld ? AccessControlMode::acceptSelected
                                             : AccessControlMode::rejectSelected);
        EXPECT_EQ(access.acceptList.size(), row.vpnHasOld ? 1 : 0);
        EXPECT_EQ(access.enable, row.enable);
        EXPECT_FALSE(config.toJson().contains("isAccessControl"));
    }
    // The move must leave the other VPN settings alone, so ipv6 from the first row is still on.
    EXPECT_TRUE(Config::fromJsonCompat(Json::parse(rows[0].json)).vpnProps.ipv6);
}

TEST(ConfigTest, EqualityAndHashOfSeparatelyBuiltConfigs) {
    const char* json =
        R"({"profiles":[{"id":"1","autoUpdateDuration":5,"selectedMap":{"a":"x","b":"y"}}],)"
        R"("networkProps":{"bypassDomain":["a","b"]}})";
    // The two are decoded separately so that they share no list or map data. Equality then has to
    // come from the contents, not from common storage.
    const Config a = decode(json);
    const Config b = decode(json);
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));

    Config changed = b;
    changed.networkProps.bypassDomain[1] = "c";
    EXPECT_NE(a, changed);
    // Different values may share a hash in general, so this check only shows that the changed list
    // entry takes part in the hash for this pair.
    EXPECT_NE(hashValue(a), hashValue(changed));

    const Config reordered =
        decode(R"({"profiles":[{"id":"1","autoUpdateDuration":5,"selectedMap":{"b":"y","a":"x"}}],)"
               R"("networkProps":{"bypassDomain":["a","b"]}})");
    // The order in which the keys of selectedMap were written must affect neither equality nor the
    // hash. A hash that depended on it would break lookups of equal configs.
    EXPECT_EQ(a, reordered);
    EXPECT_EQ(hashValue(a), hashValue(reordered));
    EXPECT_TRUE(toText(a).startsWith("Config(appSetting: AppSettingProps(locale: null, "));
    EXPECT_TRUE(toText(a).contains(", patchTolvekConfig: TolvekConfig(mixedPort: 7890, "));
}

TEST(ProfileTest, ReadingAppliesTheDefaults) {
    const Profile profile =
        fromJson<Profile>(Json::parse(R"({"id":"7","autoUpdateDuration":60.9})"));
    EXPECT_TRUE(profile.autoUpdate);
    // The number counts microseconds and loses its fraction, so 60.9 gives 60.
    EXPECT_EQ(profile.autoUpdateDuration, std::chrono::microseconds(60));
    EXPECT_TRUE(profile.selectedMap.isEmpty());
    EXPECT_TRUE(profile.unfoldSet.isEmpty());
    EXPECT_EQ(profile.overrideData, OverrideData{});
    EXPECT_EQ(profile.overwrite, Overwrite{});
    EXPECT_EQ(profile.label, std::nullopt);

    const Json json = toJson(profile);
    // Comparing dumped text also fixes the key order of the nested records, and shows that an
    // unset script id is written as null and not left out.
    EXPECT_EQ(json["overwrite"].dump(),
              R"({"type":"standard","standardOverwrite":{"addedRules":[],"disabledRuleIds":[]},)"
              R"("scriptOverwrite":{"scriptId":null}})");
    EXPECT_EQ(json["overrideData"].dump(),
              R"({"enable":false,"rule":{"type":"added","overrideRules":[],"addedRules":[]}})");

    const SubscriptionInfo info =
        fromJson<SubscriptionInfo>(Json::parse(R"({"upload":1.5,"total":null})"));
    // 1.5 is cut to 1, the null total becomes 0, and the two missing counters are 0 as well.
    EXPECT_EQ(info, (SubscriptionInfo{1, 0, 0, 0}));
    EXPECT_EQ(toText(info), "SubscriptionInfo(upload: 1, download: 0, total: 0, expire: 0)");
}

TEST(ProfileTest, UpdatingFlagIsNeitherStoredNorCompared) {
    Profile updating = Profile::normal();
    updating.isUpdating = true;
    // Copied instead of made by a second call to normal(), which takes its id from the clock. The
    // two can then differ only in the flag.
    Profile idle = updating;
    idle.isUpdating = false;
    EXPECT_EQ(updating, idle);
    EXPECT_EQ(hashValue(updating), hashValue(idle));

    const Json json = toJson(updating);
    EXPECT_FALSE(json.contains("isUpdating"));
    // The number of keys is fixed so that a field added to the stored form is noticed here.
    EXPECT_EQ(json.size(), 11u);
    EXPECT_FALSE(fromJson<Profile>(json).isUpdating);
    // The flag does appear in the printed text, so two equal profiles can still print differently.
    EXPECT_TRUE(toText(updating).endsWith(", isUpdating: true)"));
}

TEST(ProfileTest, NormalProfileTakesItsIdFromTheClock) {
    FakeClock clock(1'700'000'000'123'456);
    // Has to be in place before normal() is called. The fake time is in microseconds and the id in
    // milliseconds: 1700000000123456 / 1000 gives 1700000000123, with the last three digits
    // dropped.
    Clock::Override use(clock);
    const Profile profile = Profile::normal();
    EXPECT_EQ(profile.id, "1700000000123");
    EXPECT_EQ(profile.label, "");
    EXPECT_EQ(profile.autoUpdateDuration, std::chrono::hours(24));
    EXPECT_TRUE(profile.autoUpdate);
    EXPECT_TRUE(toText(profile).startsWith("Profile(id: 1700000000123, label: , currentGroupName: "
                                           "null, lastUpdateDate: null, autoUpdateDuration: 24:"));
}

} // namespace
