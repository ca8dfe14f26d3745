/*
 * These tests pin down how the core's JSON becomes records and how the records are written back. A
 * table drives the decoding: each row pairs a JSON text with a function that either inspects the
 * decoded record or demands a DecodeError. The later tests cover what a single decoding cannot
 * show, such as the time stamped on a log entry, round trips through the encoder, hashing and
 * equality. Together they fix the line between keys that may be missing, keys that are required
 * and words that are refused.
 */
#include "core/payload/connection_records.h"
#include "core/payload/proxy_records.h"
#include "foundation/async/clock.h"

#include <functional>
#include <gtest/gtest.h>

using namespace norvane::core;
using norvane::foundation::Clock;
using norvane::foundation::DecodeError;
using norvane::foundation::decodeValue;
using norvane::foundation::encodeValue;
using norvane::foundation::FakeClock;
using norvane::foundation::hashValue;
using norvane::foundation::toText;

namespace {

Json parse(const char* text) {
    return Json::parse(text);
}

// One decoding: the JSON, and either a check of the record or the expected failure.
struct DecodeCase {
    const char* name;
    const char* json;
    std::function<void(const Json&)> check; // runs the decoding and checks the result
};

class PayloadDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PayloadDecoding, readsTheCoresJson) {
    GetParam().check(parse(GetParam().json));
}

// Builds the check for a row that must decode. The inner function is captured by value because the
// table keeps it long after this call has returned. A DecodeError is not caught here, so it fails
// the row.
template <typename T> std::function<void(const Json&)> reads(std::function<void(const T&)> check) {
    return [check](const Json& json) { check(decodeValue<T>(json)); };
}
// Builds the check for a row that must not decode. Matching part of the message ties the failure
// to the intended key, so a row cannot pass because some other field was wrong.
template <typename T> std::function<void(const Json&)> fails(QString messagePart = {}) {
    return [messagePart](const Json& json) {
        try {
            (void)decodeValue<T>(json);
            // Reached when the decoder accepts input that it should refuse.
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_TRUE(e.message().contains(messagePart)) << e.message().toStdString();
        }
    };
}

// Shared by the defaults row and the round trip. It mixes a fractional number, a null and several
// missing keys, so both uses exercise the lenient side of the decoder.
const char* trackerJson = R"({"id":"c1","upload":12.7,"start":"2026-03-01T08:05:09.000Z",
    "metadata":{"uid":5,"network":"tcp","sourcePort":"51000","dnsMode":"fake-ip"},
    "chains":["Main","node"],"rule":"MATCH","rulePayload":"","downloadSpeed":null})";

// The rows come in groups by record, with accepted input beside the nearest refused input. A group
// type, for example, must be "Selector" as the core reports it, and "select" fails with the list
// of accepted words.
INSTANTIATE_TEST_SUITE_P(
    Records, PayloadDecoding,
    ::testing::Values(
        DecodeCase{"groupDefaults", R"({"type":"URLTest","name":"Auto"})",
                   reads<Group>([](const Group& g) {
                       EXPECT_EQ(g.type, GroupType::URLTest);
                       EXPECT_TRUE(g.all.isEmpty());
                       // A QString compares equal whether it is null or empty, so this accepts
                       // either form for a missing icon.
                       EXPECT_EQ(g.icon, QString());
                       EXPECT_FALSE(g.hidden.has_value()); // absent, not false
                       EXPECT_FALSE(g.now.has_value());
                   })},
        DecodeCase{
            "groupMembers",
            R"({"type":"Selector","name":"G","all":[{"name":"a","type":"Shadowsocks"},{"name":"S","type":"URLTest","now":"a"}],"hidden":false})",
            reads<Group>([](const Group& g) {
                // The size check is fatal because the next check indexes the second element, which
                // would be out of range in a shorter list.
                ASSERT_EQ(g.all.size(), 2);
                EXPECT_EQ(g.all[1], (Proxy{QStringLiteral("S"), QStringLiteral("URLTest"),
                                           QStringLiteral("a")}));
                // The field is optional, so this fails for an absent value as well as for true: an
                // explicit false has to be kept.
                EXPECT_EQ(g.hidden, false);
            })},
        DecodeCase{"groupConfigWordIsNoType", R"({"type":"select","name":"G"})",
                   fails<Group>(QStringLiteral("Selector, URLTest, Fallback, LoadBalance, Relay"))},
        DecodeCase{"groupWithoutType", R"({"name":"G"})", fails<Group>(QStringLiteral("type"))},
        DecodeCase{"groupWithoutName", R"({"type":"Relay"})", fails<Group>(QStringLiteral("name"))},
        DecodeCase{"proxyWithoutType", R"({"name":"a"})", fails<Proxy>(QStringLiteral("type"))},
        DecodeCase{"delayTruncates", R"({"name":"a","url":"u","value":120.7})",
                   reads<Delay>([](const Delay& d) { EXPECT_EQ(d.value, 120); })},
        DecodeCase{"delayNullValueStaysAbsent", R"({"name":"a","url":"u","value":null})",
                   reads<Delay>([](const Delay& d) { EXPECT_FALSE(d.value); })},
        DecodeCase{
            "providerCapitalisedFigures",
            R"({"name":"p","type":"Proxy","count":3.9,"subscription-info":{"Upload":1,"Download":2,"Total":30},"vehicle-type":"HTTP","update-at":"2026-03-01T08:05:09Z"})",
            reads<ExternalProvider>([](const ExternalProvider& p) {
                // The count 3.9 becomes 3, so fractions are cut off and not rounded.
                EXPECT_EQ(p.count, 3);
                // The figures stand in the order upload, download, total, expire. The input has no
                // Expire key, which gives the final 0.
                EXPECT_EQ(p.subscriptionInfo, (SubscriptionInfo{1, 2, 30, 0}));
                // A missing isUpdating reads as plain false, whereas a missing path stays absent.
                EXPECT_FALSE(p.isUpdating);
                EXPECT_FALSE(p.path);
            })},
        DecodeCase{
            "providerLowerCaseFiguresReadAsZero",
            R"({"name":"p","type":"Proxy","count":1,"subscription-info":{"upload":1,"total":9},"vehicle-type":"HTTP","update-at":"2026-03-01T08:05:09Z"})",
            reads<ExternalProvider>([](const ExternalProvider& p) {
                // The keys are case-sensitive. Here upload 1 and total 9 are passed over without
                // an error, and all the figures keep their zero defaults.
                EXPECT_EQ(p.subscriptionInfo, SubscriptionInfo{});
            })},
        DecodeCase{
            "providerBadDate",
            R"({"name":"p","type":"Proxy","count":1,"vehicle-type":"HTTP","update-at":"yesterday"})",
            fails<ExternalProvider>(QStringLiteral("update-at"))},
        DecodeCase{
            "providerWithoutCount",
            R"({"name":"p","type":"Proxy","vehicle-type":"HTTP","update-at":"2026-03-01T08:05:09Z"})",
            fails<ExternalProvider>(QStringLiteral("count"))},
        DecodeCase{"trackerDefaults", trackerJson, reads<TrackerInfo>([](const TrackerInfo& t) {
                       // 12.7 is truncated to 12, and the download total, missing from the input,
                       // counts as 0.
                       EXPECT_EQ(t.upload, 12);
                       EXPECT_EQ(t.download, 0);
                       // A null speed stays absent and does not become 0, so an unknown speed can
                       // be told from an idle connection.
                       EXPECT_FALSE(t.downloadSpeed);
                       // The JSON word is "fake-ip", while the enumerator is fakeIp. The
                       // enumerator's spelling is refused as input, as the unknown mode row shows.
                       EXPECT_EQ(t.metadata.dnsMode, DnsMode::fakeIp);
                       EXPECT_TRUE(t.metadata.sourceGeoIP.isEmpty());
                       EXPECT_EQ(t.metadata.host, QString());
                       EXPECT_EQ(t.chains,
                                 (QList<QString>{QStringLiteral("Main"), QStringLiteral("node")}));
                   })},
        DecodeCase{"metadataNumericPortFails", R"({"sourcePort":443})",
                   fails<Metadata>(QStringLiteral("sourcePort"))},
        DecodeCase{"metadataUnknownDnsMode", R"({"dnsMode":"fakeIp"})",
                   fails<Metadata>(QStringLiteral("normal, fake-ip, redir-host, hosts"))},
        DecodeCase{
            "trackerWithoutId",
            R"({"start":"2026-03-01T08:05:09Z","metadata":{},"chains":[],"rule":"","rulePayload":""})",
            fails<TrackerInfo>(QStringLiteral("id"))},
        DecodeCase{"logWithoutLevelIsInfo", R"({"Payload":"hello"})", reads<Log>([](const Log& l) {
                       // A missing level falls back to info, but a level that is present and
                       // unknown is an error, as the next row shows.
                       EXPECT_EQ(l.logLevel, LogLevel::info);
                       EXPECT_EQ(l.payload, QStringLiteral("hello"));
                   })},
        DecodeCase{"logUnknownLevel", R"({"LogLevel":"fatal","Payload":"x"})",
                   fails<Log>(QStringLiteral("`fatal` is not one of the supported values: debug, "
                                             "info, warning, error, silent"))},
        DecodeCase{"trafficMissingKeysCountZero", R"({"up":5})",
                   reads<Traffic>([](const Traffic& t) {
                       EXPECT_EQ(t, (Traffic{5, 0}));
                   })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogRecord, isStampedWithTheTimeItIsReadAndPrintsForTheExport) {
    // The moment is built from local date and time, so the expected text reads 08:05:09 in
    // whatever time zone the test runs. The factor 1000 turns milliseconds into the microseconds
    // the fake clock takes.
    FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)).toMSecsSinceEpoch() * 1000);
    // Decoding takes no clock argument, so the clock has to be replaced for this scope.
    Clock::Override use(clock);
    const Log log = decodeValue<Log>(
        parse(R"({"LogLevel":"info","Payload":"[APP] started","dateTime":"1999-01-01 00:00:00"})"));
    // The 1999 date in the input is ignored and the time of reading wins.
    EXPECT_EQ(log.dateTime, QStringLiteral("2026-03-01 08:05:09"));
    EXPECT_EQ(
        toText(log),
        QStringLiteral(
            "Log(logLevel: LogLevel.info, payload: [APP] started, dateTime: 2026-03-01 08:05:09)"));
    // The stamp is written out, but decoding this JSON again would replace it with the time of
    // that later reading. A log record therefore keeps its time across a round trip only while the
    // clock stands still.
    EXPECT_EQ(
        encodeValue(log),
        parse(R"({"LogLevel":"info","Payload":"[APP] started","dateTime":"2026-03-01 08:05:09"})"));
    // Both stamps agree because the fake clock has not moved between the two calls.
    EXPECT_EQ(Log::app(QStringLiteral("x")).dateTime, log.dateTime);
}

TEST(PayloadRoundTrips, keepEveryFieldExceptProviderFigures) {
    const auto group = decodeValue<Group>(parse(
        R"({"type":"Fallback","name":"F","all":[{"name":"a","type":"Vmess"}],"now":"a","testUrl":"https://t/","icon":"i"})"));
    // Comparing whole records catches a field that the encoder drops or the decoder reads under
    // another name.
    EXPECT_EQ(decodeValue<Group>(encodeValue(group)), group);
    EXPECT_EQ(encodeValue(group)["type"], Json("Fallback"));
    const auto tracker = decodeValue<TrackerInfo>(parse(trackerJson));
    EXPECT_EQ(decodeValue<TrackerInfo>(encodeValue(tracker)), tracker);
    EXPECT_EQ(encodeValue(tracker)["metadata"]["dnsMode"], Json("fake-ip"));
    // The input had no sourceGeoIP, yet the encoder writes the default as an empty array instead
    // of leaving the key out.
    EXPECT_EQ(encodeValue(tracker)["metadata"]["sourceGeoIP"], Json::array());
    // Equal records must hash alike even when they are separate objects, or lookups in hashed
    // containers would miss.
    EXPECT_EQ(hashValue(decodeValue<TrackerInfo>(encodeValue(tracker))), hashValue(tracker));
    const Delay delay{QStringLiteral("a"), QStringLiteral("u"), std::nullopt};
    // An absent delay is written as an explicit null, and the decoder reads that null as absent
    // again.
    EXPECT_EQ(encodeValue(delay), parse(R"({"name":"a","url":"u","value":null})"));

    const auto provider = decodeValue<ExternalProvider>(parse(
        R"({"name":"p","type":"Proxy","path":"/x","count":2,"subscription-info":{"Upload":1,"Download":2,"Total":3,"Expire":4},"isUpdating":true,"vehicle-type":"HTTP","update-at":"2026-03-01T08:05:09.000Z"})"));
    const auto back = decodeValue<ExternalProvider>(encodeValue(provider));
    EXPECT_EQ(back.subscriptionInfo, SubscriptionInfo{}); // written lower-case, read capitalised
    // Putting the lost figures back into the copy lets one comparison prove that all other
    // compared fields survived.
    EXPECT_EQ(norvane::foundation::with(back, &ExternalProvider::subscriptionInfo,
                                        provider.subscriptionInfo),
              provider);
}

TEST(ExternalProviderEquality, needsTheSameInstantAndTheSameUtcFlag) {
    // Builds providers that differ in their update time alone, so any inequality comes from that
    // field.
    const auto at = [](const char* updateAt) {
        Json json = parse(R"({"name":"p","type":"Proxy","count":0,"vehicle-type":"HTTP"})");
        json["update-at"] = updateAt;
        return decodeValue<ExternalProvider>(json);
    };
    // Written milliseconds of zero make no difference, because parsed times are compared and not
    // their texts.
    EXPECT_EQ(at("2026-03-01T08:00:00Z"), at("2026-03-01T08:00:00.000Z"));
    // 10:00 at two hours ahead of UTC is 08:00 UTC, yet the records differ.
    EXPECT_NE(at("2026-03-01T08:00:00Z"), at("2026-03-01T10:00:00+02:00")); // same instant, not UTC
    EXPECT_NE(at("2026-03-01T08:00:00Z"), at("2026-03-01T08:00:01Z"));
}

TEST(GroupTypeNames, areTheMemberNamesInOrder) {
    // The order is part of the contract here: the decoder's error message for a bad group type
    // lists the names in the same sequence.
    EXPECT_EQ(groupTypeNames(),
              (QList<QString>{QStringLiteral("Selector"), QStringLiteral("URLTest"),
                              QStringLiteral("Fallback"), QStringLiteral("LoadBalance"),
                              QStringLiteral("Relay")}));
    EXPECT_EQ(toText(GroupType::LoadBalance), QStringLiteral("GroupType.LoadBalance"));
}

} // namespace
