/*
 * Pins down how ConfigSettings is read from JSON, written back and checked. read() takes
 * snake_case keys and fills gaps with defaults, while toJson() writes camelCase keys. Two checks
 * then work on the result: validate() lists findings as text in a fixed order, and isValid() gives
 * a verdict of its own. The two can disagree in either direction, so the tests assert them
 * separately.
 */
#include "panel/net/module_config.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using namespace std::chrono_literals;

namespace {

Json section(const char* text) {
    return Json::parse(text);
}

// The other settings keep their defaults, which raise no findings, so whatever validate() reports
// comes from these sources or from a later change in the test.
ConfigSettings withSources(std::initializer_list<RemoteConfigSource> sources) {
    ConfigSettings settings;
    settings.remoteConfig.sources = sources;
    return settings;
}

} // namespace

// An empty object can be read because no key is required. It fails validation for one reason: the
// source list has no default entry, while the default retries, times and log settings pass.
TEST(ModuleConfigTest, AnEmptySectionTakesEveryDefaultAndIsNotValid) {
    const ConfigSettings settings = ConfigSettings::read(Json::object());
    EXPECT_EQ(settings.provider, QLatin1String("Norvane"));
    EXPECT_TRUE(settings.remoteConfig.sources.isEmpty());
    EXPECT_EQ(settings.remoteConfig.maxRetries, 3);
    EXPECT_EQ(settings.remoteConfig.timeout, 10s);
    EXPECT_EQ(settings.remoteConfig.retryDelay, 2s);
    EXPECT_FALSE(settings.subscription.preferEncrypt);
    EXPECT_TRUE(settings.log.enabled);
    EXPECT_EQ(settings.log.level, QLatin1String("info"));
    EXPECT_EQ(settings.log.prefix, QLatin1String("[XBoard]"));
    EXPECT_EQ(settings.validate(), QStringList{"Remote config sources cannot be empty"});
    EXPECT_FALSE(settings.isValid());
    EXPECT_EQ(settings.toString(), QLatin1String("ConfigSettings(provider: Norvane, subscription: "
                                                 "SubscriptionSettings(preferEncrypt: false, "
                                                 "enableRace: false))"));
}

// The output is compared as text, so key order counts too. The key `provider` comes back as
// `currentProvider`, and the second source shows that absent optional keys are left out instead of
// being written as null.
TEST(ModuleConfigTest, ReadsTheAssetFormAndWritesTheCamelCaseForm) {
    const ConfigSettings settings = ConfigSettings::read(section(R"({
        "provider": "Other",
        "remote_config": {"sources": [{"name": "gitee", "url": "https://h.example/c",
                                       "headers": {"X-A": "1"}, "timeout_seconds": 4,
                                       "encryption_key": "a2V5"},
                                      {"name": "b", "url": "https://h.example/d"}],
                          "max_retries": 2, "timeout_seconds": 7, "retry_delay_seconds": 0},
        "subscription": {"prefer_encrypt": true},
        "log": {"enabled": false, "level": "DEBUG", "prefix": "[P]"}})"));
    EXPECT_TRUE(settings.isValid());
    EXPECT_EQ(settings.remoteConfig.sources[0].timeout, std::optional<Millis>(4s));
    // A source without its own timeout stays without one; the section's 7 s is not copied into it.
    EXPECT_FALSE(settings.remoteConfig.sources[1].timeout.has_value());
    EXPECT_EQ(settings.toJson().dump(),
              R"({"currentProvider":"Other","remoteConfig":{"sources":[{"name":"gitee",)"
              R"("url":"https://h.example/c","headers":{"X-A":"1"},"timeoutSeconds":4,)"
              R"("encryptionKey":"a2V5"},{"name":"b","url":"https://h.example/d"}],)"
              R"("maxRetries":2,"timeoutSeconds":7,"retryDelaySeconds":0},)"
              R"("subscription":{"preferEncrypt":true},)"
              R"("log":{"enabled":false,"level":"DEBUG","prefix":"[P]"}})");
}

TEST(ModuleConfigTest, AKeyOfTheWrongTypeFailsTheRead) {
    // One wrong type per text: a number for a string, a string for a number, a fraction for whole
    // seconds and an array for an object. None of them is converted or replaced by the default.
    for (const char* text :
         {R"({"provider": 3})", R"({"remote_config": {"max_retries": "3"}})",
          R"({"remote_config": {"sources": [{"timeout_seconds": 1.5}]}})", R"({"log": []})"})
        EXPECT_THROW((void)ConfigSettings::read(section(text)), norvane::foundation::DecodeError)
            << text;
}

TEST(ModuleConfigTest, ValidationFindingsComeInOrderWithTheirSourcePositions) {
    // sources[0] gives two findings, and sources[3] gives none, so the index in a finding is the
    // position in the list and not a running count. The repeated name "gitee" is no finding.
    ConfigSettings settings =
        withSources({{QString(), QString()},
                     {QStringLiteral("gitee"), QStringLiteral("http://h.example/c")},
                     {QStringLiteral("gitee"), QStringLiteral("/relative/path")},
                     {QStringLiteral("gitee"), QStringLiteral("https://h.example/ok")},
                     {QStringLiteral("gitee"), QStringLiteral("https://exa mple.com/")}});
    settings.log.level = QStringLiteral("Verbose");
    settings.log.prefix.clear();
    EXPECT_EQ(settings.validate(),
              (QStringList{"sources[0]: Source name cannot be empty",
                           "sources[0]: Source URL cannot be empty",
                           "sources[1]: Source URL must use https: http://h.example/c",
                           "sources[2]: Invalid URL format: /relative/path",
                           "sources[4]: Invalid URL: https://exa mple.com/",
                           "Invalid log level: Verbose", "Log prefix cannot be empty"}));
    // The sources' own findings do not make the configuration invalid; the logger's do.
    settings.log = LoggerConfig{true, QStringLiteral("WARNING"), QStringLiteral("[P]")};
    EXPECT_TRUE(settings.isValid());

    // A timeout of 500 ms is reported as not greater than 0, just as zero whole seconds would be.
    RemoteConfigSettings remote;
    remote.maxRetries = 0;
    remote.timeout = 500ms;
    EXPECT_EQ(remote.validate(), (QStringList{"Remote config sources cannot be empty",
                                              "Max retries must be greater than 0",
                                              "Timeout must be greater than 0"}));
}

TEST(ModuleConfigTest, ValidityRejectsANegativeDelayThatValidationDoesNotReport) {
    struct Case {
        Millis timeout;
        Millis retryDelay;
        bool valid;
    };
    // A delay of 0 s is the lowest accepted value, while a timeout of 0 s is refused.
    for (const Case& c : {Case{0s, 2s, false}, Case{1s, 0s, true}, Case{1s, -1s, false}}) {
        ConfigSettings settings =
            withSources({{QStringLiteral("gitee"), QStringLiteral("https://h/")}});
        settings.remoteConfig.timeout = c.timeout;
        settings.remoteConfig.retryDelay = c.retryDelay;
        EXPECT_EQ(settings.isValid(), c.valid) << c.timeout.count() << " " << c.retryDelay.count();
        if (c.retryDelay < 0s) {
            EXPECT_TRUE(settings.validate().isEmpty());
        }
    }
}
