/*
 * Runs CoreConfigGenerator on small profile documents and checks the JSON configuration it makes,
 * or the error it throws. The input comes from two sides: the Config given to ProfileWorld holds
 * the current profile, its overrides and the scripts, while the TolvekConfig passed to generate
 * holds the client's own settings. A test builds the Config, writes the YAML document under the
 * same profile id, and only then generates, since the document is looked up by that id.
 * Parameterized suites cover the DNS section, the rule list and the refused documents; single
 * tests cover secrets, scripts, provider paths and the file envelope.
 */
#include "core/core_config_generator.h"
#include "core/core_errors.h"
#include "core/profile_yaml.h"
#include "profile_world.h"
#include "support/log_capture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace norvane::core;
using norvane::foundation::Script;
using norvane::test::await;
using norvane::test::LogCapture;
using norvane::test::ProfileWorld;

namespace {

QString fixture(const char* name) {
    QFile file(QStringLiteral(NORVANE_TEST_DATA_DIR "/core/generation/") + QLatin1String(name));
    // EXPECT is used because ASSERT needs a function that returns void. If the file cannot be
    // opened, the test is marked as failed and goes on with an empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

Rule rule(const char* id, const char* value) {
    return Rule{QString::fromLatin1(id), QString::fromLatin1(value)};
}

Profile profile(const QString& id) {
    Profile p = Profile::normal();
    // Replaces the id taken from the clock by a fixed one, which the test also uses to write the
    // document.
    p.id = id;
    p.label = id;
    return p;
}

Config configWith(Profile current) {
    Config config;
    // The id must be copied before the next line moves the profile into the list, since a
    // moved-from profile may no longer have it.
    config.currentProfileId = current.id;
    config.profiles = {std::move(current)};
    return config;
}

QString sha256Of(const char* text) {
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

Json generate(ProfileWorld& world, const TolvekConfig& effective = {},
              OverrideScriptRunner::Options script = {}) {
    // Only the script limits are passed on; the other options keep their defaults, so the secret
    // is a random one here. Tests that compare the whole output build their own generator with a
    // fixed secret.
    CoreConfigGenerator generator(world.store, {{}, script, {}});
    return await(generator.generate(effective));
}

TEST(CoreConfigGeneration, turnsTheProfileAndSettingsIntoTheExactOrderedConfiguration) {
    Profile current = profile(QStringLiteral("p1"));
    current.overrideData.enable = true;
    current.overrideData.rule.addedRules = {rule("r1", "DOMAIN,added.example,DIRECT")};
    current.selectedMap.insert(QStringLiteral("Main"), QStringLiteral("node-b"));
    Config config = configWith(current);
    config.appSetting.testUrl = QStringLiteral("https://test.example/generate_204");
    ProfileWorld world(config);
    world.writeProfile(QStringLiteral("p1"), fixture("profile.yaml"));

    TolvekConfig effective;
    effective.mixedPort = 7897;
    effective.externalController = ExternalControllerStatus::open;
    effective.globalUa = QStringLiteral("ua/1");
    // The three hosts cover the ways a value may be written: several addresses with mixed
    // separators and a space, a single address, and one with a trailing comma. The expected file
    // fixes what becomes of each.
    effective.hosts.insert(QStringLiteral("multi.example"),
                           QStringLiteral("1.1.1.1, 2.2.2.2;3.3.3.3"));
    effective.hosts.insert(QStringLiteral("single.example"), QStringLiteral("9.9.9.9"));
    effective.hosts.insert(QStringLiteral("comma.example"), QStringLiteral("8.8.8.8,"));

    // The fixed secret makes the output repeatable, as a random one could never match the expected
    // file. The same generator is used again below for the setup parameters.
    CoreConfigGenerator generator(world.store, {{}, {}, QStringLiteral("per-run-secret")});
    const Json raw = await(generator.generate(effective));
    QString expected = fixture("expected.json");
    // The provider paths contain the directory of this test's world, so the expected file has a
    // placeholder for it.
    expected.replace(QStringLiteral("@PROVIDERS@"), world.providersDir());
    // Both sides are compared as dumped text, so the order of the keys counts as well as their
    // values. Parsing the expected file first makes its own spacing irrelevant.
    EXPECT_EQ(raw.dump(2), Json::parse(expected.toStdString()).dump(2));

    // The provider files are named by the SHA-256 of their URLs.
    EXPECT_TRUE(raw["proxy-providers"]["remote"]["path"].get<std::string>().ends_with(
        "/p1/proxies/" + sha256Of("https://sub.example/list?token=abc").toStdString()));

    // The setup parameters add what the configuration itself does not carry: the node chosen per
    // group, from the current profile, and the test URL, from the app settings.
    const Json params = norvane::foundation::encodeValue(generator.buildSetupParams(raw));
    EXPECT_EQ(params["selected-map"], (Json{{"Main", "node-b"}}));
    EXPECT_EQ(params["test-url"], Json("https://test.example/generate_204"));
    // The position is checked as well: selected-map has to be the first key.
    EXPECT_EQ(params.begin().key(), "selected-map");
}

// Without a given secret each generator makes its own random one, and every configuration it
// generates carries it, the controller closed or open.
TEST(CoreConfigGeneration, givesTheControllerARandomSecretPerGenerator) {
    ProfileWorld world(configWith(profile(QStringLiteral("p"))));
    // The document brings a blank secret of its own, so the loop below also shows that the
    // generator's secret replaces it.
    world.writeProfile(QStringLiteral("p"), QStringLiteral("secret: ''\n"));
    CoreConfigGenerator first(world.store);
    CoreConfigGenerator second(world.store);
    EXPECT_EQ(first.controllerSecret().size(), 32);
    EXPECT_NE(first.controllerSecret(), second.controllerSecret());
    for (const auto status : {ExternalControllerStatus::close, ExternalControllerStatus::open}) {
        TolvekConfig effective;
        effective.externalController = status;
        EXPECT_EQ(await(first.generate(effective))["secret"],
                  Json(first.controllerSecret().toStdString()));
    }
}

// The DNS section: the profile's own, or the settings' one (with the system resolver last when
// the profile has none).
struct DnsCase {
    const char* name;
    // Becomes the enable value of the document's dns section. The section itself is there in every
    // row, so a profile without DNS here means one that has it switched off.
    bool profileDns;
    bool overrideDns;
    const char* expectLastNameserver; // "" : the profile's section untouched
};

class DnsBranches : public ::testing::TestWithParam<DnsCase> {};

TEST_P(DnsBranches, pickTheSectionTheCoreGets) {
    const auto& c = GetParam();
    Config config = configWith(profile(QStringLiteral("p")));
    config.overrideDns = c.overrideDns;
    ProfileWorld world(config);
    world.writeProfile(QStringLiteral("p"),
                       QStringLiteral("dns:\n  enable: %1\n  nameserver: [1.2.3.4]\n")
                           .arg(c.profileDns ? "true" : "false"));
    TolvekConfig effective;
    // Empties the default policy, so that the entry added next is the only one and the section can
    // be compared exactly.
    effective.dns.nameserverPolicy = {};
    effective.dns.nameserverPolicy.insert(QStringLiteral("+.corp.example"),
                                          QStringLiteral("10.0.0.1;10.0.0.2"));
    const Json dns = generate(world, effective)["dns"];
    // The empty string marks the row where the profile's section is passed through. It is compared
    // as a whole, and the checks after it do not apply, as they describe the section built from
    // the settings.
    if (*c.expectLastNameserver == 0) {
        EXPECT_EQ(dns, (Json{{"enable", true}, {"nameserver", Json::array({"1.2.3.4"})}}));
        return;
    }
    EXPECT_EQ(dns["nameserver"].back(), Json(c.expectLastNameserver));
    // With the profile's DNS off, the list is one longer than the one in the settings, because the
    // system resolver is added at the end. With it on, the lengths are equal.
    EXPECT_EQ(dns["nameserver"].size(), effective.dns.nameserver.size() + (c.profileDns ? 0 : 1));
    // A policy value with several servers is split at the semicolon into a list.
    EXPECT_EQ(dns["nameserver-policy"],
              (Json{{"+.corp.example", Json::array({"10.0.0.1", "10.0.0.2"})}}));
    EXPECT_EQ(dns["listen"], Json("127.0.0.1:1053")); // no LAN access: not offered to the LAN
}

// A switched-off profile section gives the same result with and without the override. The override
// only makes a difference when the profile's own DNS is on: it then decides whose section is used.
// The name of each row becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Generation, DnsBranches,
    ::testing::Values(DnsCase{"profileOffOverrideOff", false, false, "system://"},
                      DnsCase{"profileOffOverrideOn", false, true, "system://"},
                      DnsCase{"profileOnOverrideOn", true, true,
                              "https://dns.alidns.com/dns-query"},
                      DnsCase{"profileOnOverrideOff", true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule list: "rule" or "rules" in the document, the profile's overrides, and a script in force.
struct RulesCase {
    const char* name;
    const char* document;
    OverrideRuleType type;
    bool overrideEnabled;
    bool withScript;
    std::vector<const char*> expected;
};

class RuleLists : public ::testing::TestWithParam<RulesCase> {};

TEST_P(RuleLists, endUnderTheKeyRule) {
    const auto& c = GetParam();
    Profile current = profile(QStringLiteral("p"));
    current.overrideData.enable = c.overrideEnabled;
    current.overrideData.rule.type = c.type;
    // Both lists are filled in every row, so the result shows which of them the type picked, if
    // any.
    current.overrideData.rule.addedRules = {rule("a", "A1")};
    current.overrideData.rule.overrideRules = {rule("o", "O1")};
    Config config = configWith(current);
    if (c.withScript) {
        // The script returns the document unchanged. Any difference in the result comes from a
        // script being in force, not from what it does.
        config.scriptProps.scripts = {Script{QStringLiteral("s"), QStringLiteral("S"),
                                             QStringLiteral("function main(c) { return c; }")}};
        config.scriptProps.currentId = QStringLiteral("s");
    }
    ProfileWorld world(config);
    world.writeProfile(QStringLiteral("p"), QString::fromLatin1(c.document));
    const Json raw = generate(world);
    // Starts as an empty array, so that a row without expected rules is compared with [] and not
    // with null.
    Json expected = Json::array();
    for (const char* item : c.expected)
        expected.push_back(item);
    // Whichever key the document used, the rules must end up under "rule" alone. A leftover
    // "rules" key would give the core two lists.
    EXPECT_EQ(raw["rule"], expected);
    EXPECT_FALSE(raw.contains("rules"));
}

// When a document has both keys, "rules" wins and the X under "rule" is dropped. Added rules go
// before the document's own, giving A1, R1, R2, while the override type leaves only O1. With a
// script in force the profile's overrides are skipped even though they are enabled, so R1 and R2
// stay. A document without rules gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Generation, RuleLists,
    ::testing::Values(
        RulesCase{
            "ruleKey", "rule: [R1, R2]\n", OverrideRuleType::added, false, false, {"R1", "R2"}},
        RulesCase{
            "rulesKey", "rules: [R1, R2]\n", OverrideRuleType::added, false, false, {"R1", "R2"}},
        RulesCase{"bothKeepsRules",
                  "rule: [X]\nrules: [R1, R2]\n",
                  OverrideRuleType::added,
                  false,
                  false,
                  {"R1", "R2"}},
        RulesCase{"addedGoFirst",
                  "rules: [R1, R2]\n",
                  OverrideRuleType::added,
                  true,
                  false,
                  {"A1", "R1", "R2"}},
        RulesCase{"overrideReplaces",
                  "rules: [R1, R2]\n",
                  OverrideRuleType::override,
                  true,
                  false,
                  {"O1"}},
        RulesCase{"scriptInForceSkipsOverrides",
                  "rules: [R1, R2]\n",
                  OverrideRuleType::override,
                  true,
                  true,
                  {"R1", "R2"}},
        RulesCase{"noRules", "mode: rule\n", OverrideRuleType::added, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreConfigGeneration, noCurrentProfileGivesAnEmptyConfiguration) {
    ProfileWorld world;
    // Having no current profile is a normal state and not an error: nothing is read, and the
    // result is an empty object.
    EXPECT_EQ(generate(world), Json::object());
}

TEST(CoreConfigGeneration, aScriptEditsTheDocumentBeforeTheClientsKeysAreForced) {
    Config config = configWith(profile(QStringLiteral("p")));
    // Both scripts are stored and currentId chooses the one that runs. The first adds a rule,
    // tries to set the port and counts the proxy providers. The second changes the document but
    // returns null.
    config.scriptProps.scripts = {
        Script{QStringLiteral("s"), QStringLiteral("S"),
               QStringLiteral("function main(c) { c.rules.unshift('DOMAIN,script.example,DIRECT');"
                              " c['mixed-port'] = 1; c.seen = "
                              "Object.keys(c['proxy-providers']).length; return c; }")},
        Script{QStringLiteral("n"), QStringLiteral("N"),
               QStringLiteral("function main(c) { c.x = 1; return null; }")}};
    config.scriptProps.currentId = QStringLiteral("s");
    ProfileWorld world(config);
    world.writeProfile(QStringLiteral("p"), QStringLiteral("rules: ['MATCH,DIRECT']\n"));

    // The document has no proxy providers, and Object.keys would throw on a missing value. The
    // script can only run through because an empty map is put in before it starts.
    Json raw = generate(world);
    EXPECT_EQ(raw["rule"], Json::parse(R"(["DOMAIN,script.example,DIRECT","MATCH,DIRECT"])"));
    EXPECT_EQ(raw["mixed-port"], Json(7890)); // the client's key wins over the script
    EXPECT_EQ(raw["seen"], Json(0));          // the script saw an empty provider map

    config.scriptProps.currentId = QStringLiteral("n");
    // Replaces the held Config as a whole, which is how the change to the local copy reaches the
    // next generation. The document written earlier is used again.
    norvane::core::HeldConfig::update([&](Config) { return config; });
    raw = generate(world);
    // A script that returns null leaves the document as it was. Its edit to x must not leak
    // through, and the rules are those of the file.
    EXPECT_FALSE(raw.contains("x"));
    EXPECT_EQ(raw["rule"], Json::parse(R"(["MATCH,DIRECT"])"));
}

TEST(CoreConfigGeneration, aScriptThatNeverEndsIsInterruptedAndReported) {
    Config config = configWith(profile(QStringLiteral("p")));
    config.scriptProps.scripts = {Script{QStringLiteral("s"), QStringLiteral("S"),
                                         QStringLiteral("function main(c) { while (true) {} }")}};
    config.scriptProps.currentId = QStringLiteral("s");
    ProfileWorld world(config);
    world.writeProfile(QStringLiteral("p"), QStringLiteral("mode: rule\n"));
    // Has to exist before the generation starts, so that the message logged during the run is
    // captured.
    LogCapture log;
    try {
        // The short limit keeps the test quick. The script never returns by itself, so without an
        // interruption this call would hang.
        generate(world, {}, {.timeLimit = std::chrono::milliseconds(100)});
        // Reached only if no exception was thrown. An exception of another type is not caught
        // below and fails the test as well.
        ADD_FAILURE() << "generated";
    } catch (const OverrideScriptException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("OVERRIDE_SCRIPT_INTERRUPTED"));
    }
    EXPECT_TRUE(
        log.contains(QStringLiteral("OverrideScript: the override script ran longer than 100 ms")));
}

// Documents the generator refuses; nothing would be sent to the core.
struct RefusedCase {
    const char* name;
    const char* document;
    const char* code;
    // Only a part of the message is compared, so the wording around it may change; the code above
    // has to match exactly.
    const char* messagePart;
};

class RefusedDocuments : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDocuments, failTheGeneration) {
    const auto& c = GetParam();
    ProfileWorld world(configWith(profile(QStringLiteral("p"))));
    world.writeProfile(QStringLiteral("p"), QString::fromUtf8(c.document));
    // The error must come out of the generation itself, so that the caller gets no configuration
    // at all, not even a partial one.
    try {
        generate(world);
        ADD_FAILURE() << "generated";
    } catch (const norvane::foundation::AppError& e) {
        EXPECT_EQ(e.code(), QLatin1String(c.code));
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart)))
            << e.message().toStdString();
    }
}

// The first three rows have the wrong kind of value at the root, for the rules and for the
// providers. The others have provider paths that end up outside the core's home directory.
// Relative paths are followed step by step: rules/../../x.yaml enters one folder and leaves two,
// so it lands one level above. A folder whose name merely begins like an allowed one does not
// count as inside it, and an http provider without a URL has its path checked too.
INSTANTIATE_TEST_SUITE_P(
    Generation, RefusedDocuments,
    ::testing::Values(
        RefusedCase{"rootNotAMap", "- a\n- b\n", "PROFILE_FORMAT_ERROR",
                    "Profile YAML root must be a map"},
        RefusedCase{"rulesNotAList", "rules: MATCH\n", "PROFILE_FORMAT_ERROR",
                    "\"rules\" must be a list"},
        RefusedCase{"providersNotAMap", "proxy-providers: [a]\n", "PROFILE_FORMAT_ERROR",
                    "\"proxy-providers\" must be a map"},
        RefusedCase{"relativePathEscapes",
                    "proxy-providers:\n  x: {type: file, path: ../../../etc/passwd}\n",
                    "PROVIDER_PATH_REJECTED",
                    "provider \"x\" path \"../../../etc/passwd\" lies outside"},
        RefusedCase{"absolutePathOutside",
                    "rule-providers:\n  r: {type: file, path: /etc/sudoers}\n",
                    "PROVIDER_PATH_REJECTED", "provider \"r\""},
        RefusedCase{"httpWithoutUrlStillChecked",
                    "proxy-providers:\n  h: {type: http, path: /tmp/x.yaml}\n",
                    "PROVIDER_PATH_REJECTED", "provider \"h\""},
        RefusedCase{"providersSiblingPrefix",
                    "proxy-providers:\n  s: {type: file, path: ../providers-evil/x}\n",
                    "PROVIDER_PATH_REJECTED", "provider \"s\""},
        RefusedCase{"climbsOutThroughASubfolder",
                    "rule-providers:\n  c: {type: file, path: rules/../../x.yaml}\n",
                    "PROVIDER_PATH_REJECTED", "lies outside the core's home directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths of providers that are not downloaded stay as the profile wrote them: the core resolves
// them against its home directory.
TEST(CoreConfigGeneration, ownProviderPathsInsideTheCoreHomeAreKeptAsWritten) {
    // The third path goes up, but only out of the folder it has just entered, so it stays inside
    // the home directory. It is kept with its ".." and not shortened, and the empty path is let
    // through unchanged.
    for (const char* path : {"./local.yaml", "rules/ads.yaml", "rules/../local.yaml", ""}) {
        SCOPED_TRACE(path);
        ProfileWorld world(configWith(profile(QStringLiteral("p"))));
        world.writeProfile(QStringLiteral("p"),
                           QStringLiteral("rule-providers:\n  f: {type: file, path: \"%1\"}\n")
                               .arg(QLatin1String(path)));
        EXPECT_EQ(generate(world)["rule-providers"]["f"]["path"], Json(path));
    }
}

TEST(CoreConfigGeneration, aFileWithoutTheEnvelopeIsNotRead) {
    ProfileWorld world(configWith(profile(QStringLiteral("p"))));
    // The file is written by hand at the path the store gives, because writeProfile would add the
    // envelope that must be missing here.
    const QString path = await(world.store.profilePath(QStringLiteral("p")));
    // Opening a file for writing does not create its folders, so they are made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mixed-port: 7890\n");
    // Closing writes out the buffered bytes; without it the generator could find an empty file and
    // fail for another reason.
    file.close();
    try {
        generate(world);
        ADD_FAILURE() << "generated";
    } catch (const norvane::foundation::AppError& e) {
        // The content is valid YAML, so the refusal comes from the missing envelope and not from
        // the parser. There is no fallback that reads the file as plain text.
        EXPECT_EQ(e.code(), QStringLiteral("PROFILE_ENVELOPE_BAD_MAGIC"));
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("legacy unauthenticated CBC decoding has been removed")));
    }
}

} // namespace
