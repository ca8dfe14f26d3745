/*
 * Checks how the core's settings travel between Json and typed records in both directions, and
 * which values are worked out from them. Tests decode short documents, compare fields or the exact
 * error text, and encode again to see what is kept. An unusable value has one of three outcomes: a
 * default for that field, a default for the whole nested record, or an error that names the path.
 * The later tests cover the tun routes, UpdateParams, SetupParams and the DNS listen address.
 */
#include "core/tolvek_config.h"
#include "core_test_util.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::core;
using norvane::foundation::fromJson;
using norvane::foundation::hashValue;
using norvane::foundation::toJson;
using norvane::foundation::toText;
using norvane::testing::failureOf;
using norvane::testing::readTestData;

namespace {

TolvekConfig decode(const char* json) {
    return fromJson<TolvekConfig>(Json::parse(json));
}

TEST(TolvekConfigTest, DefaultEncodesToTheGoldenAndRoundTrips) {
    const std::string golden = readTestData("core/default_tolvek_config.json");
    ASSERT_FALSE(golden.empty());
    // A default object, an empty document and the decoded golden must all encode to the same
    // bytes, so a default that differs between the struct and the decoder is caught.
    EXPECT_EQ(toJson(TolvekConfig{}).dump(2) + "\n", golden);
    EXPECT_EQ(toJson(decode("{}")).dump(2) + "\n", golden);
    EXPECT_EQ(toJson(fromJson<TolvekConfig>(Json::parse(golden))).dump(2) + "\n", golden);
    EXPECT_EQ(decode("{}"), TolvekConfig{});
}

// Fractions are cut off and not rounded: 7890.7 gives 7890. One unusable value inside tun, dns or
// geox-url discards the whole record: the dns rows with a bad policy or geoip lose their valid
// listen too and equal Dns{}, while the redir-host row keeps it. An unknown find-process-mode
// affects only itself and becomes always.
TEST(TolvekConfigTest, DecodeCases) {
    const struct {
        const char* json;
        std::function<void(const TolvekConfig&)> check;
    } rows[] = {
        {R"({"mixed-port":7890.7,"socks-port":null})",
         [](const TolvekConfig& c) {
             EXPECT_EQ(c.mixedPort, 7890);
             EXPECT_EQ(c.socksPort, 0);
         }},
        {R"({"tun":{"device":"utun9"}})",
         [](const TolvekConfig& c) {
             // Comparing with a default Tun changed in one field proves that the device alone came
             // from the document.
             Tun expected;
             expected.device = "utun9";
             EXPECT_EQ(c.tun, expected);
             EXPECT_FALSE(c.tun.enable);
         }},
        {R"({"tun":{"enable":false,"stack":"lwip"}})",
         [](const TolvekConfig& c) { EXPECT_EQ(c.tun, Tun::defaultRecord()); }},
        {R"({"tun":{"dns-hijack":["any:53",5]}})",
         [](const TolvekConfig& c) { EXPECT_EQ(c.tun, Tun::defaultRecord()); }},
        {R"({"find-process-mode":"strict"})",
         [](const TolvekConfig& c) { EXPECT_EQ(c.findProcessMode, FindProcessMode::always); }},
        {R"({"find-process-mode":"off"})",
         [](const TolvekConfig& c) { EXPECT_EQ(c.findProcessMode, FindProcessMode::off); }},
        {R"({"external-controller":"127.0.0.1:9090"})",
         [](const TolvekConfig& c) {
             EXPECT_EQ(c.externalController, ExternalControllerStatus::open);
         }},
        {R"({"external-controller":""})",
         [](const TolvekConfig& c) {
             EXPECT_EQ(c.externalController, ExternalControllerStatus::close);
         }},
        {R"({"dns":{"listen":"127.0.0.1:53","nameserver-policy":{"a":["b"]}}})",
         [](const TolvekConfig& c) { EXPECT_EQ(c.dns, Dns{}); }},
        {R"({"dns":{"listen":"127.0.0.1:53","fallback-filter":{"geoip":"yes"}}})",
         [](const TolvekConfig& c) { EXPECT_EQ(c.dns, Dns{}); }},
        {R"({"dns":{"listen":"127.0.0.1:53","enhanced-mode":"redir-host"}})",
         [](const TolvekConfig& c) {
             EXPECT_EQ(c.dns.listen, "127.0.0.1:53");
             EXPECT_EQ(c.dns.enhancedMode, DnsMode::redirHost);
             EXPECT_EQ(c.dns.fallbackFilter, FallbackFilter{});
         }},
        {R"({"geox-url":{"mmdb":"https://m"}})",
         [](const TolvekConfig& c) {
             EXPECT_EQ(c.geoXUrl.mmdb, "https://m");
             EXPECT_EQ(c.geoXUrl.asn, GeoXUrl{}.asn);
         }},
        {R"({"geox-url":{"mmdb":1}})",
         [](const TolvekConfig& c) { EXPECT_EQ(c.geoXUrl, GeoXUrl{}); }},
        {R"({"hosts":{"b":"1","a":"2"},"rule":["MATCH,DIRECT"],"global-ua":"ua","x":1})",
         [](const TolvekConfig& c) {
             // hosts keeps the document's order, so b stays ahead of a.
             EXPECT_EQ(c.hosts.at(0).first, "b");
             EXPECT_EQ(c.rule, QList<QString>{"MATCH,DIRECT"});
             EXPECT_EQ(c.globalUa, "ua");
             EXPECT_FALSE(toJson(c).contains("x"));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        row.check(decode(row.json));
    }
}

// A nested record of the wrong kind, such as true for tun, is an error, although a wrong value
// inside it is not. Text is not converted, so a quoted port is refused. Messages begin with the
// path, and list places count from 0: rule[1] is the second rule.
TEST(TolvekConfigTest, DecodeFailures) {
    const std::pair<const char*, const char*> rows[] = {
        {R"({"mode":"Rule"})", "mode: unknown Mode \"Rule\"; supported: rule, global, direct"},
        {R"({"external-controller":"0.0.0.0:9090"})",
         "external-controller: unknown ExternalControllerStatus \"0.0.0.0:9090\"; supported: \"\", "
         "127.0.0.1:9090"},
        {R"({"log-level":"verbose"})",
         "log-level: unknown LogLevel \"verbose\"; supported: debug, info, warning, error, silent"},
        {R"({"allow-lan":"true"})", "allow-lan: expected a boolean, got string"},
        {R"({"mixed-port":"7890"})", "mixed-port: expected a number, got string"},
        {R"({"tun":true})", "tun: expected an object, got boolean"},
        {R"({"dns":[]})", "dns: expected an object, got array"},
        {R"({"geox-url":"x"})", "geox-url: expected an object, got string"},
        {R"({"rule":["a",1]})", "rule[1]: expected a text, got number"},
        {R"({"hosts":{"a":1}})", "hosts.a: expected a text, got number"},
        {R"({"proxy-groups":[{"name":"g","type":"URLTest"}]})",
         "proxy-groups[0].type: unknown GroupType \"URLTest\"; supported: select, url-test, "
         "fallback, load-balance, relay"},
        {R"({"proxy-groups":[{"type":"select"}]})", "proxy-groups[0].name: missing"},
        {R"({"proxy-groups":[3]})", "proxy-groups[0]: expected an object, got number"},
    };
    for (const auto& [json, message] : rows)
        EXPECT_EQ(failureOf([&] { (void)decode(json); }), message) << json;
}

TEST(TolvekConfigTest, ProxyGroupTravelsByConfigWord) {
    const Json json =
        Json::parse(R"({"name":"auto","type":"url-test","proxies":["a","b"],"interval":300.5,)"
                    R"("expected-filter":"HK","expected-status":"200/204","lazy":true})");
    const ProxyGroup group = fromJson<ProxyGroup>(json);
    EXPECT_EQ(group.type, GroupType::URLTest);
    // excludeFilter travels under the key expected-filter, both here and in the encoded form
    // below.
    EXPECT_EQ(group.excludeFilter, "HK");
    EXPECT_EQ(group.interval, 300);
    EXPECT_EQ(group.expectedStatus, Json("200/204"));
    const Json encoded = toJson(group);
    // Fifteen keys come out although seven went in: a field that was not given, such as use, is
    // still written, here as null.
    EXPECT_EQ(encoded.size(), 15u);
    EXPECT_EQ(encoded["type"], "url-test");
    EXPECT_EQ(encoded["expected-filter"], "HK");
    EXPECT_TRUE(encoded["use"].is_null());
    EXPECT_EQ(fromJson<ProxyGroup>(encoded), group);
    EXPECT_EQ(toText(group).left(37), "ProxyGroup(name: auto, type: GroupTyp");

    EXPECT_EQ(groupTypeFromConfigWord("load-balance"), GroupType::LoadBalance);
    // Selector is not one of the config words, and neither is an enumerator name such as URLTest,
    // as the failure table shows.
    EXPECT_THROW((void)groupTypeFromConfigWord("Selector"), norvane::foundation::DecodeError);
}

TEST(TolvekConfigTest, EqualityAndHash) {
    const char* json = R"({"rule":["A","B"],"hosts":{"x":"1","y":"2"}})";
    const TolvekConfig a = decode(json);
    const TolvekConfig b = decode(json);
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));

    // hosts compares as a map, although decoding keeps its order, so the hash must not depend on
    // the sequence of its entries or equal configs would hash differently. rule compares as a
    // list, where a swap has to change both results.
    const TolvekConfig hostsReordered = decode(R"({"rule":["A","B"],"hosts":{"y":"2","x":"1"}})");
    EXPECT_EQ(a, hostsReordered);
    EXPECT_EQ(hashValue(a), hashValue(hostsReordered));

    const TolvekConfig rulesReordered = decode(R"({"rule":["B","A"],"hosts":{"x":"1","y":"2"}})");
    EXPECT_NE(a, rulesReordered);
    EXPECT_NE(hashValue(a), hashValue(rulesReordered));
}

TEST(TolvekConfigTest, TunPreparationAndUpdateParams) {
    Tun tun;
    tun.routeAddress = {"10.0.0.0/8"};
    tun.device = "utun5";
    // Both modes clear the given route address and turn autoRoute on, while other settings such as
    // the device pass through.
    for (const RouteMode mode : {RouteMode::bypassPrivate, RouteMode::config}) {
        const Tun prepared = TunSettings::routeAddressFor(tun, mode);
        EXPECT_TRUE(prepared.autoRoute);
        EXPECT_TRUE(prepared.routeAddress.isEmpty());
        EXPECT_EQ(prepared.device, "utun5");
    }

    TolvekConfig config;
    config.mixedPort = 7777;
    config.mode = Mode::global;
    config.externalController = ExternalControllerStatus::open;
    // The route mode is passed beside the config and shapes the tun in the result, so autoRoute is
    // on here too.
    const UpdateParams params = UpdateParams::fromConfig(config, RouteMode::config);
    EXPECT_TRUE(params.tun.autoRoute);
    EXPECT_EQ(params.mixedPort, 7777);
    const Json json = toJson(params);
    EXPECT_EQ(json.size(), 10u);
    EXPECT_EQ(json.begin().key(), "tun");
    EXPECT_EQ(json["mode"], "global");
    EXPECT_EQ(json["external-controller"], "127.0.0.1:9090");
    EXPECT_EQ(fromJson<UpdateParams>(json), params);
    EXPECT_EQ(toText(params).left(24), "UpdateParams(tun: Tun(en");
}

TEST(TolvekConfigTest, SetupParamsCarryTheRawDocument) {
    SetupParams params;
    params.selectedMap.insert("g", "n");
    params.testUrl = "https://t";
    // With z before a, sorted output would fail the comparison below: the raw document has to come
    // through in its own key order.
    params.rawConfig = Json::parse(R"({"z":1,"a":[true]})");
    EXPECT_EQ(
        toJson(params).dump(),
        R"({"selected-map":{"g":"n"},"test-url":"https://t","raw-config":{"z":1,"a":[true]}})");
    EXPECT_EQ(fromJson<SetupParams>(toJson(params)), params);
}

// Without LAN access, a listen address covering all interfaces is narrowed to loopback and keeps
// its port. An empty host, as in ":53", counts as all interfaces, and the IPv6 wildcard becomes
// the IPv4 loopback. An address naming one interface is left alone even if it is on the LAN, and
// with allowLan on the rows come back unchanged.
TEST(TolvekConfigTest, DnsListenIsNarrowedWithoutLanAccess) {
    const struct {
        const char* listen;
        bool allowLan;
        const char* generated;
    } rows[] = {
        {"0.0.0.0:1053", false, "127.0.0.1:1053"},
        {"0.0.0.0:1053", true, "0.0.0.0:1053"},
        {":53", false, "127.0.0.1:53"},
        {"[::]:1053", false, "127.0.0.1:1053"},
        {"192.168.1.2:53", false, "192.168.1.2:53"},
        {"127.0.0.1:5353", true, "127.0.0.1:5353"},
    };
    for (const auto& row : rows) {
        TolvekConfig config;
        config.dns.listen = row.listen;
        config.allowLan = row.allowLan;
        EXPECT_EQ(dnsListenFor(config), row.generated) << row.listen << row.allowLan;
        // Only the returned text is narrowed. The setting itself stays, so turning allowLan on
        // later brings the wide address back.
        EXPECT_EQ(config.dns.listen, row.listen);
    }
    // The default covers all interfaces, so a config that never sets listen relies on the
    // narrowing as well.
    EXPECT_EQ(TolvekConfig{}.dns.listen, "0.0.0.0:1053");
}

} // namespace
