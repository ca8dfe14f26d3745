/*
 * Drives the general, DNS and network settings rows as their controls would: a value goes in
 * through a row's write, is read back through its read, and the stored configuration and the
 * generated core set-up are compared before and after. The comparison works on JSON documents, so
 * a row that touches a neighbouring field fails just as one that stores nothing does. The fixture
 * holds one configuration with one profile, and writes pile up in it within a test, so the order
 * of the cases matters. Two further tests cover a null answer from a dialog and the subtitles
 * shown for the fixture's configuration.
 */
#include "screens/settings/settings_rows.h"

#include "app/state/state_fixture.h"
#include "core/core_config_generator.h"
#include "core/profile_world.h"
#include "core/profile_yaml.h"
#include "screens/settings/settings_edits.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <set>

using namespace norvane;
using namespace norvane::screens::settings;
using foundation::Json;

namespace {

// The leaf paths at which two documents differ; a changed list counts as one path.
void differences(const Json& a, const Json& b, const std::string& path,
                 std::set<std::string>& out) {
    // Two objects are walked key by key, so a change is reported as deep as both sides still have
    // objects. A key missing from b is compared as null: {"x":{"y":1}} against {} yields "/x", not
    // "/x/y", and a null that vanishes yields nothing.
    if (a.is_object() && b.is_object()) {
        for (const auto& [key, value] : a.items())
            differences(value, b.contains(key) ? b[key] : Json(), path + '/' + key, out);
        // The first loop has already handled the keys of a, so this one adds those that exist in b
        // alone, reported at the new key without descending into its value.
        for (const auto& [key, value] : b.items())
            if (!a.contains(key))
                out.insert(path + '/' + key);
        // Without this return the comparison below would also report the enclosing object, and the
        // root would appear as an empty path.
        return;
    }
    // Reached when at least one side is not an object; arrays are therefore compared whole, with
    // no index in the path.
    if (a != b)
        out.insert(path);
}

// The fields among `expected` that changed between the documents, and any other leaf path that
// changed outside them.
std::set<std::string> changedFields(const Json& a, const Json& b,
                                    const std::set<std::string>& expected) {
    std::set<std::string> paths;
    differences(a, b, "", paths);
    std::set<std::string> out;
    // Paths at or below an expected field fold into that field, the others stay as they are. With
    // "/raw-config/dns" expected, changes to its enable and nameserver keys become one entry.
    // Callers compare the result with `expected` itself, which catches both an expected field that
    // did not change and a stray one that did. The added '/' keeps a key that merely begins with
    // the same letters from matching.
    for (const std::string& path : paths) {
        const auto field = std::find_if(expected.begin(), expected.end(), [&](const auto& f) {
            return path == f || path.starts_with(f + '/');
        });
        out.insert(field == expected.end() ? path : *field);
    }
    return out;
}

QList<SettingsRow> rowsOf(const QList<SettingsSection>& sections) {
    QList<SettingsRow> rows;
    for (const SettingsSection& section : sections)
        rows.append(section.rows);
    return rows;
}

// One row's expected effect. The paths are those that differences() builds: a slash before each
// key, starting at the document's root.
struct RowCase {
    std::string key;
    std::string stored; // the one stored field that changes
    // Where the core's configuration (or the data of its set-up) changes; empty: not at all.
    std::set<std::string> core;
    QVariant value = {}; // none: the other switch position, another choice, a probe list or map
};

// A profile with DNS of its own, overridden by the settings: every DNS field reaches the core.
class SettingsRows : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // generated() takes the first profile of the held configuration, so the list must not be
        // empty. overrideDns starts as true, which makes the probe for its own row switch it off.
        core::Config config;
        config.overrideDns = true;
        config.currentProfileId = QStringLiteral("p");
        core::Profile profile = core::Profile::normal();
        profile.id = QStringLiteral("p");
        config.profiles = {profile};
        app::globalState().setConfig(config);
    }

    // Builds the core's set-up data from the configuration held at the moment of the call, so
    // calling it on both sides of a write shows what that write changes for the core.
    Json generated() {
        const core::Config config = heldConfig();
        core::CoreConfigGenerator generator(world.store,
                                            {[] { return app::globalState().config(); }, {}, {}});
        // The profile has a DNS section and a tun switch of its own, so a change under these keys
        // in the result shows that the setting reached the core over the profile's value.
        Json document = core::parseProfileYaml("dns:\n  enable: true\n  nameserver: [1.2.3.4]\n"
                                               "tun:\n  enable: false\n");
        Json raw = test::await(generator.finish(std::move(document), config,
                                                config.profiles.first(), config.patchTolvekConfig));
        // Left in, the secret would differ between two calls and count as a change in each
        // comparison.
        raw.erase("secret"); // new for every generator
        return foundation::encodeValue(generator.buildSetupParams(std::move(raw)));
    }

    // Picks a value that differs from the one the row shows now. Writing the current value again
    // would change nothing, and check() would then miss the expected paths.
    QVariant probeValue(const SettingsRow& row) {
        const QVariant current = row.read(scope);
        switch (row.behaviour) {
        case RowBehaviour::toggle:
            return !current.toBool();
        case RowBehaviour::options:
            // Searched from the back, so the first choice is taken just when no later one differs
            // from the current value. If none differs the result is an invalid variant.
            for (auto it = row.choices.rbegin(); it != row.choices.rend(); ++it)
                if (*it != current)
                    return *it;
            return {};
        case RowBehaviour::list:
            return QStringList{QStringLiteral("probe.example")};
        case RowBehaviour::map:
            return QVariantList{
                QVariantMap{{QStringLiteral("key"), QStringLiteral("probe.example")},
                            {QStringLiteral("value"), QStringLiteral("10.0.0.1, 10.0.0.2")}}};
        // Rows of other kinds, such as text input, have no general probe. Their case has to bring
        // a value, because an invalid variant stores nothing and the read-back comparison fails.
        default:
            return {};
        }
    }

    // Runs the cases one after another on the same state without resetting it. Each case is
    // compared with the documents taken just before its own write, so earlier writes do not
    // disturb it, but they do stay in force for later ones.
    void check(const QList<SettingsRow>& rows, const std::vector<RowCase>& cases) {
        std::set<QString> covered;
        for (const RowCase& c : cases) {
            const QString key = QString::fromStdString(c.key);
            const auto found = std::find_if(rows.begin(), rows.end(),
                                            [&](const SettingsRow& r) { return r.key == key; });
            // A failed assertion leaves this helper, not the test that called it, so the remaining
            // cases are skipped while the caller carries on.
            ASSERT_NE(found, rows.end()) << c.key;
            covered.insert(key);
            const Json storedBefore = heldConfig().toJson();
            const Json coreBefore = generated();
            const QVariant value = c.value.isValid() ? c.value : probeValue(*found);
            found->write(scope, value);
            EXPECT_EQ(found->read(scope), value) << c.key << ": the row shows what it stored";
            const std::set<std::string> stored{c.stored};
            EXPECT_EQ(changedFields(storedBefore, heldConfig().toJson(), stored), stored) << c.key;
            // An empty core set is a real expectation too: the generated data must then be the
            // same before and after the write.
            EXPECT_EQ(changedFields(coreBefore, generated(), c.core), c.core) << c.key;
        }
        // Guards against rows added without a case: a row that can write must have been visited
        // above. Rows without a write function need no case.
        for (const SettingsRow& row : rows) {
            if (row.write) {
                EXPECT_TRUE(covered.contains(row.key)) << row.key.toStdString() << " untested";
            }
        }
    }

    test::ProfileWorld world;
};

TEST_F(SettingsRows, generalRowsEachWriteOneFieldOfThePatch) {
    // A fourth element is written in place of a probe. The interval "-15" has to read back exactly
    // as given, so a negative number is kept rather than clamped or refused.
    check(rowsOf(generalSections()),
          {{"logLevel", "/patchTolvekConfig/log-level", {"/raw-config/log-level"}},
           {"globalUa",
            "/patchTolvekConfig/global-ua",
            {"/raw-config/global-ua"},
            userAgentChoices().first()},
           {"keepAliveInterval",
            "/patchTolvekConfig/keep-alive-interval",
            {"/raw-config/keep-alive-interval"},
            QStringLiteral("-15")},
           {"testUrl",
            "/appSetting/testUrl",
            {"/test-url"},
            QStringLiteral("https://probe.example/generate_204")},
           {"hosts", "/patchTolvekConfig/hosts", {"/raw-config/hosts"}},
           {"ipv6", "/patchTolvekConfig/ipv6", {"/raw-config/ipv6"}},
           // LAN access also offers the generated resolver to the LAN.
           {"allowLan",
            "/patchTolvekConfig/allow-lan",
            {"/raw-config/allow-lan", "/raw-config/dns/listen"}},
           {"unifiedDelay", "/patchTolvekConfig/unified-delay", {"/raw-config/unified-delay"}},
           {"findProcessMode",
            "/patchTolvekConfig/find-process-mode",
            {"/raw-config/find-process-mode"}},
           {"tcpConcurrent", "/patchTolvekConfig/tcp-concurrent", {"/raw-config/tcp-concurrent"}},
           {"geodataLoader", "/patchTolvekConfig/geodata-loader", {"/raw-config/geodata-loader"}},
           {"externalController",
            "/patchTolvekConfig/external-controller",
            {"/raw-config/external-controller"}}});
}

TEST_F(SettingsRows, dnsRowsEachWriteOneFieldOfTheDnsRecord) {
    // Row key, then the key below the stored DNS record and below the core's DNS section.
    const std::vector<std::tuple<const char*, const char*, QVariant>> fields = {
        {"status", "enable", {}},
        {"listen", "listen", QStringLiteral("0.0.0.0:5353")},
        {"useHosts", "use-hosts", {}},
        {"useSystemHosts", "use-system-hosts", {}},
        {"dnsIpv6", "ipv6", {}},
        {"respectRules", "respect-rules", {}},
        {"preferH3", "prefer-h3", {}},
        {"dnsMode", "enhanced-mode", {}},
        {"fakeIpRange", "fake-ip-range", QStringLiteral("10.10.0.1/16")},
        {"fakeIpFilter", "fake-ip-filter", {}},
        {"defaultNameserver", "default-nameserver", {}},
        {"nameserverPolicy", "nameserver-policy", {}},
        {"nameserver", "nameserver", {}},
        {"fallback", "fallback", {}},
        {"proxyNameserver", "proxy-server-nameserver", {}},
        {"geoip", "fallback-filter/geoip", {}},
        {"geoipCode", "fallback-filter/geoip-code", QStringLiteral("US")},
        {"geosite", "fallback-filter/geosite", {}},
        {"ipcidr", "fallback-filter/ipcidr", {}},
        {"domain", "fallback-filter/domain", {}},
    };
    std::vector<RowCase> cases;
    // The same relative path serves both documents. For geoip, "fallback-filter/geoip" becomes
    // "/patchTolvekConfig/dns/fallback-filter/geoip" in the stored configuration and
    // "/raw-config/dns/fallback-filter/geoip" in the core's.
    for (const auto& [key, path, value] : fields) {
        const std::string core = std::string("/raw-config/dns/") + path;
        cases.push_back({key, std::string("/patchTolvekConfig/dns/") + path, {core}, value});
    }
    // Last: with override DNS off the core gets the profile's own DNS section.
    cases.push_back({"overrideDns", "/overrideDns", {"/raw-config/dns"}});
    check(rowsOf(dnsSections()), cases);
    // Compared whole, so a single value left over from the rows written above would fail here.
    // What remains is the dns section of the YAML in generated().
    EXPECT_EQ(generated()["raw-config"]["dns"],
              (Json{{"enable", true}, {"nameserver", Json::array({"1.2.3.4"})}}));
}

TEST_F(SettingsRows, networkRowsEachWriteOneField) {
    check(rowsOf(networkSections()),
          {// The system proxy settings reach the operating system, not the core.
           {"systemProxy", "/networkProps/systemProxy", {}},
           {"bypassDomain", "/networkProps/bypassDomain", {}},
           {"autoSetSystemDns", "/networkProps/autoSetSystemDns", {}},
           {"tun", "/patchTolvekConfig/tun/enable", {"/raw-config/tun/enable"}},
           {"stackMode", "/patchTolvekConfig/tun/stack", {"/raw-config/tun/stack"}}});
}

// A choice or text dialog closed without an answer gives null: no row stores anything then, so
// dismissing the User-Agent choice keeps the User-Agent; its Default choice clears it.
TEST_F(SettingsRows, aDismissedDialogStoresNothing) {
    // A User-Agent is stored first, since with none set a null write that cleared it would leave
    // no trace in the comparison.
    editPatch(scope, [](core::TolvekConfig& patch) { patch.globalUa = QStringLiteral("ua/1"); });
    const core::Config before = heldConfig();
    for (const auto& sections : {generalSections(), dnsSections(), networkSections()})
        for (const SettingsRow& row : rowsOf(sections))
            if (row.write)
                row.write(scope, QVariant());
    EXPECT_EQ(heldConfig(), before);

    // The list needs a name of its own because `ua` refers into it; a reference into the temporary
    // returned by rowsOf would dangle.
    const QList<SettingsRow> general = rowsOf(generalSections());
    const SettingsRow& ua = general[1];
    // The row is picked by position, so this stops the test if the order of the general rows
    // changes.
    ASSERT_EQ(ua.key, QStringLiteral("globalUa"));
    const auto texts = l10n::AppTexts::placeholder();
    EXPECT_EQ(ua.subtitle(*texts, ua.read(scope)), QStringLiteral("ua/1"));
    ua.write(scope, ua.choices.first());
    EXPECT_EQ(heldConfig().patchTolvekConfig.globalUa, std::nullopt);
    EXPECT_EQ(ua.subtitle(*texts, ua.read(scope)), QStringLiteral("Default"));
}

TEST_F(SettingsRows, subtitlesShowTheValuesInTheirOwnWords) {
    const auto texts = l10n::AppTexts::placeholder();
    // Finds a row by key and renders its current value. An unknown key gives "no row", which then
    // shows up in the failed comparison.
    const auto subtitle = [&](const QList<SettingsSection>& sections, const char* key) {
        for (const SettingsRow& row : rowsOf(sections))
            if (row.key == QLatin1String(key))
                return row.subtitle(*texts, row.read(scope));
        return QStringLiteral("no row");
    };
    // No row is written in this test, so these texts describe the values that the fixture's
    // configuration starts with.
    EXPECT_EQ(subtitle(generalSections(), "keepAliveInterval"), QStringLiteral("30 Seconds"));
    EXPECT_EQ(subtitle(generalSections(), "ports"), QStringLiteral("7890"));
    EXPECT_EQ(subtitle(generalSections(), "logLevel"), QStringLiteral("error"));
    EXPECT_EQ(subtitle(dnsSections(), "dnsMode"), QStringLiteral("fakeIp"));
    EXPECT_EQ(subtitle(networkSections(), "stackMode"), QStringLiteral("mixed"));
}

} // namespace
