/*
 * Feeds small JSON documents to ConfigurationParser and compares the findings, exception texts and
 * parsed objects it gives back. Broken documents go through validate and isValid as a table; one
 * complete document goes through parseWithValidation and then into the service classes, which act
 * as views over the parsed lists. That complete document is shared and const, so tests that need a
 * damaged form edit a copy. Many expectations are whole strings, so a changed message or toString
 * layout must be changed here too.
 */
#include "foundation/protection/crypto.h"
#include "panel/net/parsed_configuration.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using norvane::test::TaggedLogCapture;
using enum ValidationErrorType;

namespace {

Json doc(const char* text) {
    return Json::parse(text);
}

// The name becomes the suffix of the generated test name, so it must be unique and hold nothing
// but letters, digits and underscores. An empty expected list marks a document that must pass.
struct ValidationCase {
    const char* name;
    const char* document;
    QList<ValidationError> expected;
};

class Validation : public ::testing::TestWithParam<ValidationCase> {};

// Holds oddities that later tests rely on: a repeated proxy protocol, an endpoint that is a
// number, an update with neither version nor size, and a date that cannot be parsed. It must still
// pass validation, since parseWithValidation is run on it.
const Json validDocument = Json::parse(R"({
    "panelType": "xboard",
    "panels": {"Norvane": [{"url": "https://a.example", "description": "A"}],
               "Other": [{"url": "https://b.example", "description": "B"}]},
    "proxy": [{"url": "socks5://p:1080", "description": "p", "protocol": "socks5"},
              {"url": "http://q:80", "description": "q", "protocol": "http"},
              {"url": "socks5://r:1080", "description": "r", "protocol": "socks5"}],
    "ws": [{"url": "wss://w.example", "description": "w", "timeout": 1500}],
    "update": [{"url": "https://u.example", "description": "u", "version": "1.2",
                "fileSize": 1536}, {"url": "http://v.example", "description": "v"}],
    "onlineSupport": [{"url": "https://s", "description": "s",
                       "apiBaseUrl": "https://api.example", "wsBaseUrl": "wss://ws.example"}],
    "subscription": {"urls": [{"url": "https://sub.example", "description": "d",
                               "endpoints": {"v2": {"path": "/s", "isEncrypt": true}, "bad": 1}}]},
    "metadata": {"version": "2.0.0", "lastUpdated": "not a date"}})");

} // namespace

TEST_P(Validation, ReportsEachFindingWithItsFieldMessageAndType) {
    const ValidationCase& c = GetParam();
    ConfigurationParser parser;
    // The list comparison covers order as well as content, so findings must come in a fixed
    // sequence. isValid has to agree with validate: true exactly when no finding is expected.
    EXPECT_EQ(parser.validate(doc(c.document)), c.expected);
    EXPECT_EQ(parser.isValid(doc(c.document)), c.expected.isEmpty());
}

// A wrong type inside an item counts as a missing field, but as invalidType when it is the item or
// section itself: in "services" the ws entry 3 gives one invalidType, while {"url": 1} gives
// missingField for url and for the absent description. The update finding comes last although
// update stands first in that document, so the order is the parser's own.
INSTANTIATE_TEST_SUITE_P(
    Messages, Validation,
    ::testing::Values(
        ValidationCase{"empty",
                       "{}",
                       {{"root",
                         "Configuration must contain at least one of: panels, proxy, ws, update, "
                         "onlineSupport, subscription",
                         missingField}}},
        ValidationCase{"subscriptionNumber",
                       R"({"subscription": 5})",
                       {{"subscription", "subscription must be an object", invalidType}}},
        ValidationCase{
            "proxyWithoutProtocol",
            R"({"proxy": [{"url": "u", "description": "d"}]})",
            {{"proxy[0].protocol", "Proxy item must have a valid protocol field", missingField}}},
        ValidationCase{"wsNeedsNoProtocol", R"({"ws": [{"url": "u", "description": "d"}]})", {}},
        ValidationCase{"services",
                       R"({"update": {}, "ws": [3, {"url": 1}]})",
                       {{"ws[0]", "Service item must be an object", invalidType},
                        {"ws[1].url", "Service item must have a valid url field", missingField},
                        {"ws[1].description", "Service item must have a valid description field",
                         missingField},
                        {"update", "update must be an array", invalidType}}},
        ValidationCase{
            "panels",
            R"({"panels": {"A": 1, "B": [2, {"description": "d"}]}})",
            {{"panels.A", "Panel list for A must be an array", invalidType},
             {"panels.B[0]", "Panel item must be an object", invalidType},
             {"panels.B[1].url", "Panel item must have a valid url field", missingField}}},
        ValidationCase{"panelsNotAMap",
                       R"({"panels": []})",
                       {{"panels", "Panels must be a map", invalidType}}},
        ValidationCase{"supportFtp",
                       R"({"onlineSupport": [{"url": "u", "description": "d",
                           "apiBaseUrl": "ftp://h.example", "wsBaseUrl": "wss://h.example"}]})",
                       {{"onlineSupport[0].apiBaseUrl", "apiBaseUrl must be a valid HTTP/HTTPS URL",
                         invalidFormat}}},
        ValidationCase{"supportNumber",
                       R"({"onlineSupport": [{"url": "u", "description": "d",
                           "apiBaseUrl": 5, "wsBaseUrl": "http://h.example"}]})",
                       {{"onlineSupport[0].apiBaseUrl",
                         "Online support item must have a valid apiBaseUrl field", missingField},
                        {"onlineSupport[0].wsBaseUrl", "wsBaseUrl must be a valid WebSocket URL",
                         invalidFormat}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParsedConfigurationTest, ParsesEveryPartWithItsDefaultsAndViews) {
    const ParsedConfiguration config =
        ConfigurationParser().parseWithValidation(validDocument, QStringLiteral("Norvane"));
    EXPECT_EQ(config.toString(),
              QLatin1String("ParsedConfiguration(panels: PanelConfiguration(currentProvider: "
                            "Norvane, providers: Norvane, Other), proxies: 3, ws: 1, updates: 2, "
                            "onlineSupport: 1, subscription: 1)"));
    EXPECT_EQ(config.ws[0].timeout, std::optional<Millis>(1500));
    // The document gives no supportsPing, so true is the default for an absent value.
    EXPECT_TRUE(config.ws[0].supportsPing);
    // 1536 bytes divided by 1024 gives 1.5 KB, and the absent region prints as null.
    EXPECT_EQ(config.updates[0].toString(),
              QLatin1String("UpdateInfo(url: https://u.example, version: 1.2, region: null, "
                            "size: 1.5 KB)"));
    // Two endpoints are listed, but "bad" holds a number instead of an object and is dropped
    // without failing the parse, which leaves one. The isEncrypt flag of v2 belongs to that
    // endpoint and does not turn on encrypt for the URL.
    EXPECT_EQ(config.subscription->urls[0].toString(),
              QLatin1String("SubscriptionUrlInfo(url: https://sub.example, encrypt: false, "
                            "endpoints: 1)"));
    EXPECT_EQ(config.subscription->urls[0].endpoints.value("v2").method, QLatin1String("GET"));
    EXPECT_EQ(config.metadata.version, QLatin1String("2.0.0"));
    // Exact equality needs both fields to hold the same instant; two separate clock readings could
    // differ by milliseconds.
    EXPECT_EQ(config.metadata.lastUpdated, config.parsedAt) << "an unparseable time is now";

    EXPECT_EQ(PanelService(config.panels).panels().first().url, QLatin1String("https://a.example"));
    // Protocols are listed once each in order of first appearance: socks5, http, socks5 becomes
    // socks5, http.
    EXPECT_EQ(ProxyService(config.proxies).toString(),
              QLatin1String("ProxyService(proxies: 3, protocols: socks5, http)"));
    EXPECT_EQ(UpdateService(config.updates).toString(),
              QLatin1String("UpdateService(updateSources: 2, secure: 1, versions: 1.2)"));
    EXPECT_EQ(WebSocketService(config.ws).toString(),
              QLatin1String("WebSocketService(webSockets: 1, secure: 1, insecure: 0)"));
    EXPECT_EQ(OnlineSupportService(config.onlineSupport).apiBaseUrl(),
              QStringLiteral("https://api.example"));
    EXPECT_EQ(OnlineSupportService({}).toString(),
              QLatin1String("OnlineSupportService(configs: 0, hasApiConfig: false, "
                            "hasWebSocketConfig: false)"));
    // The dump is compared as text, so key order counts: url, description, protocol is not
    // alphabetical and must be kept.
    EXPECT_EQ(config.toJson()["proxy"][0].dump(),
              R"({"url":"socks5://p:1080","description":"p","protocol":"socks5"})");
}

TEST(ParsedConfigurationTest, ParseFailuresNameTheirCause) {
    ConfigurationParser parser;
    Json v2board = validDocument;
    v2board["panelType"] = "v2board";
    Json none = validDocument;
    none.erase("panelType");
    Json badMetadata = validDocument;
    badMetadata["metadata"] = 5;
    struct Case {
        Json document;
        QString message;
    };
    // The prefix shows which stage stopped. A bad panelType or metadata gets past validation and
    // fails in the parse, while {"subscription": 5} is stopped by validation even though it lacks
    // panelType too, so validation runs first.
    for (const Case& c :
         {Case{v2board, "Failed to parse configuration: FormatError(FORMAT_ERROR): Unsupported "
                        "panelType: v2board (this build only supports \"xboard\"; v2board panel "
                        "support is not part of this build)"},
          Case{none, "Failed to parse configuration: FormatError(FORMAT_ERROR): panelType is "
                     "required in configuration"},
          Case{badMetadata, "Failed to parse configuration: FormatError(FORMAT_ERROR): metadata "
                            "must be an object"},
          Case{doc(R"({"subscription": 5})"),
               "Configuration validation failed: ValidationError(field: subscription, message: "
               "subscription must be an object, type: ValidationErrorType.invalidType)"}}) {
        try {
            (void)parser.parseWithValidation(c.document, QStringLiteral("Norvane"));
            // Reached only if nothing was thrown; without it a document that parses by mistake
            // would pass unnoticed.
            ADD_FAILURE() << c.message.toStdString();
        } catch (const ConfigurationParseException& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST(ParsedConfigurationTest, AnUnknownProviderGivesNoPanelsAndAWarning) {
    const ParsedConfiguration config =
        ConfigurationParser().parse(validDocument, QStringLiteral("Missing"));
    // Created after the parse, so the single line expected below comes from using PanelService.
    TaggedLogCapture logs;
    EXPECT_TRUE(PanelService(config.panels).panels().isEmpty());
    ASSERT_EQ(logs.lines.size(), 1);
    EXPECT_TRUE(logs.lines[0].contains(
        QStringLiteral("[panel_configuration] currentProvider \"Missing\" 不在远程面板配置中（可用 "
                       "provider: Norvane, Other）")));
}

TEST(ParsedConfigurationTest, LegacyPanelUrlsBecomeTheNorvaneProvider) {
    // The number 5 is turned into the string "5" instead of being dropped, and both entries get
    // the same fixed description.
    EXPECT_EQ(
        ConfigurationParser::convertLegacy(doc(R"({"panel_urls": ["https://a", 5]})"))->dump(),
        R"({"panels":{"Norvane":[{"url":"https://a","description":"从旧格式转换的面板URL"},)"
        R"({"url":"5","description":"从旧格式转换的面板URL"}]}})");
    EXPECT_EQ(ConfigurationParser::convertLegacy(validDocument), validDocument);
    // null counts the same as an absent key and yields no result, while a string throws.
    EXPECT_FALSE(ConfigurationParser::convertLegacy(doc(R"({"panel_urls": null})")));
    EXPECT_FALSE(ConfigurationParser::convertLegacy(doc(R"({"other": 1})")));
    EXPECT_THROW((void)ConfigurationParser::convertLegacy(doc(R"({"panel_urls": "x"})")),
                 norvane::foundation::FormatError);
}

TEST(ParsedConfigurationTest, UpdateSizesStopAtGigabytes) {
    struct Case {
        std::optional<qint64> bytes;
        const char* text;
    };
    // Sizes are divided by 1024 until they fall below it or the units run out: 512 stays in B,
    // 1536 becomes 1.5 KB, and 1024 GB stays in GB because no larger unit is used. The LL suffix
    // matters, as 5 << 30 does not fit a 32-bit int.
    for (const Case& c : {Case{std::nullopt, "Unknown"}, Case{512, "512.0 B"}, Case{1536, "1.5 KB"},
                          Case{5LL << 30, "5.0 GB"}, Case{1024LL << 30, "1024.0 GB"}}) {
        UpdateInfo info;
        info.fileSize = c.bytes;
        EXPECT_EQ(info.sizeText(), QLatin1String(c.text));
    }
}
