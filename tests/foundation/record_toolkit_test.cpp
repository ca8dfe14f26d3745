/*
 * Tests the record toolkit, which turns described structs into JSON, reads them back, compares and
 * hashes them, and prints them as text. The fixture types drive it: Boost.Describe lists their
 * members, EnumWords gives the JSON words for Speed, and Sample's jsonKeys and fieldOptions() set
 * key style and per-field behaviour. Encoding, decoding, equality and the text form take the same
 * member list but treat some fields differently, and the tests pin those differences along with
 * the exact error messages.
 */
#include "foundation/records/json_codec.h"
#include "foundation/records/record.h"
#include "support/print_qt.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <gtest/gtest.h>

using namespace norvane::foundation;

namespace fixture {

enum class Speed { slowPace, fastPace };
BOOST_DESCRIBE_ENUM(Speed, slowPace, fastPace)

struct Inner {
    // These defaults are the opposite of the section value in Sample, so a test can tell which of
    // the two defaults was used.
    bool on = true;
    Speed speed = Speed::slowPace;
    bool operator==(const Inner&) const = default;
};
BOOST_DESCRIBE_STRUCT(Inner, (), (on, speed))

// A kebab-case record using every field option the codec offers.
struct Sample {
    qint64 portNumber = 7;
    double ratio = 850.0;
    std::optional<QString> label;
    QList<QString> names;
    OrderedMap<QString, QString> hosts;
    OrderedSet<Speed> speeds;
    Speed strictSpeed = Speed::slowPace;
    // The default differs from strictSpeed's, so falling back to it cannot be mistaken for falling
    // back to the first enumerator.
    Speed lenientSpeed = Speed::fastPace;
    Speed byName = Speed::slowPace;
    Inner section = {false, Speed::fastPace};
    QString renamed;
    QString id;
    bool scratch = false;

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    // Options are looked up by the C++ member name, not by the JSON key; a field not named here
    // gets the defaults.
    static constexpr FieldOptions fieldOptions(std::string_view field) {
        // An unknown word leaves the field at its default instead of failing the whole record.
        if (field == "lenientSpeed")
            return {.lenient = true};
        // JSON then uses the enumerator's own name, such as fastPace, and the EnumWords form is
        // refused.
        if (field == "byName")
            return {.memberNames = true};
        // Bad content inside the section gives the section's default, but a value that is not an
        // object is still an error.
        if (field == "section")
            return {.tolerant = true};
        if (field == "renamed")
            return {.key = "other-key"};
        if (field == "id")
            return {.required = true};
        // The field is left out of JSON, equality and the hash, but it still appears in the text
        // form.
        if (field == "scratch")
            return {.stored = false, .compared = false};
        return {};
    }
    // Declared here and defined below BOOST_DESCRIBE_STRUCT, so that the member list is known when
    // recordEquals is used with Sample.
    bool operator==(const Sample& other) const;
};
BOOST_DESCRIBE_STRUCT(Sample, (),
                      (portNumber, ratio, label, names, hosts, speeds, strictSpeed, lenientSpeed,
                       byName, section, renamed, id, scratch))
inline bool Sample::operator==(const Sample& other) const {
    return recordEquals(*this, other);
}

Sample withId(const char* id) {
    Sample sample;
    sample.id = QString::fromLatin1(id);
    return sample;
}

} // namespace fixture

// These words are used in JSON both ways. Their order here is also the order in which error
// messages list the supported values.
template <> struct norvane::foundation::EnumWords<fixture::Speed> {
    static constexpr std::pair<fixture::Speed, std::string_view> words[] = {
        {fixture::Speed::slowPace, "slow"}, {fixture::Speed::fastPace, "fast"}};
};

namespace {

using fixture::Sample;
using fixture::Speed;
using fixture::withId;

Json parse(const char* text) {
    return Json::parse(text);
}

TEST(RecordToolkitTest, EncodesEveryKeyInFieldOrderWithTheRecordsKeyStyle) {
    Sample sample;
    sample.id = QStringLiteral("a");
    // Inserted as z and then b, which is not alphabetical, so the expected text shows that a map
    // keeps insertion order. An unset label is written as null instead of being left out, while
    // scratch does not appear.
    sample.hosts.insert(QStringLiteral("z"), QStringLiteral("1"));
    sample.hosts.insert(QStringLiteral("b"), QStringLiteral("2"));
    sample.speeds.insert(Speed::fastPace);
    EXPECT_EQ(
        toJson(sample).dump(),
        R"({"port-number":7,"ratio":850.0,"label":null,"names":[],"hosts":{"z":"1","b":"2"},)"
        R"("speeds":["fast"],"strict-speed":"slow","lenient-speed":"fast","by-name":"slowPace",)"
        R"("section":{"on":false,"speed":"fast"},"other-key":"","id":"a"})");
}

TEST(RecordToolkitTest, DecodeCases) {
    // A row with an empty error must decode and is then passed to check; the failing rows leave
    // check null because it is not called for them.
    const struct {
        const char* json;
        const char* error; // empty: decodes
        std::function<void(const Sample&)> check;
    } rows[] = {
        {R"({"id":"x"})", "", [](const Sample& s) { EXPECT_EQ(s, withId("x")); }},
        {R"({"id":"x","port-number":7890.7,"ratio":3})", "",
         [](const Sample& s) {
             // The fraction is cut off, not rounded: 7890.7 would round to 7891. An integer is
             // accepted for a double field.
             EXPECT_EQ(s.portNumber, 7890);
             EXPECT_EQ(s.ratio, 3.0);
         }},
        {R"({"id":"x","label":null,"names":null})", "",
         [](const Sample& s) {
             // Null counts as absent: the fields take their defaults here, while the required id
             // reports missing for null in a later row.
             EXPECT_EQ(s.label, std::nullopt);
             EXPECT_TRUE(s.names.isEmpty());
         }},
        {R"({"id":"x","speeds":["fast","slow","fast"]})", "",
         [](const Sample& s) {
             // The repeated word is dropped and the first occurrence keeps its place, so the order
             // is fast, slow.
             EXPECT_EQ(s.speeds.items(), (QList<Speed>{Speed::fastPace, Speed::slowPace}));
         }},
        {R"({"id":"x","lenient-speed":"warp"})", "",
         [](const Sample& s) { EXPECT_EQ(s.lenientSpeed, Speed::fastPace); }},
        {R"({"id":"x","by-name":"fastPace"})", "",
         [](const Sample& s) { EXPECT_EQ(s.byName, Speed::fastPace); }},
        {R"({"id":"x","other-key":"r","renamed":"ignored","unknown":1})", "",
         [](const Sample& s) { EXPECT_EQ(s.renamed, "r"); }},
        // A damaged section gives its whole default, never a mix.
        {R"({"id":"x","section":{"on":true,"speed":"warp"}})", "",
         [](const Sample& s) {
             // Although "on" was readable as true, it is back at false, the value from Sample's
             // own default for the section.
             EXPECT_EQ(s.section, (fixture::Inner{false, Speed::fastPace}));
         }},
        {R"({"id":"x","section":{"on":true}})", "",
         [](const Sample& s) {
             // A missing key is not damage. The section is decoded as an Inner of its own, so
             // speed takes Inner's default, slowPace, and not the fastPace of Sample's section.
             EXPECT_EQ(s.section, (fixture::Inner{true, Speed::slowPace}));
         }},
        {R"({"id":"x","section":[]})", "section: expected an object, got array", nullptr},
        {R"({})", "id: missing", nullptr},
        {R"({"id":null})", "id: missing", nullptr},
        {R"({"id":1})", "id: expected a text, got number", nullptr},
        {R"({"id":"x","strict-speed":"warp"})",
         "strict-speed: unknown Speed \"warp\"; supported: slow, fast", nullptr},
        {R"({"id":"x","strict-speed":"slowPace"})",
         "strict-speed: unknown Speed \"slowPace\"; supported: slow, fast", nullptr},
        {R"({"id":"x","by-name":"slow"})",
         "by-name: unknown Speed \"slow\"; supported: slowPace, fastPace", nullptr},
        {R"({"id":"x","names":["a",2]})", "names[1]: expected a text, got number", nullptr},
        {R"({"id":"x","hosts":{"h":true}})", "hosts.h: expected a text, got boolean", nullptr},
        {R"({"id":"x","port-number":"7"})", "port-number: expected a number, got string", nullptr},
        {R"({"id":"x","port-number":1e300})", "port-number: number out of range", nullptr},
        {R"([])", "expected an object, got array", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        // Tests the first character, so an empty string selects the decoding branch.
        if (*row.error) {
            try {
                (void)fromJson<Sample>(parse(row.json));
                ADD_FAILURE() << "decoded";
            } catch (const DecodeError& error) {
                // The message starts with the path to the bad value, built from JSON keys and list
                // positions, as in names[1] or hosts.h. An error at the top level has no path.
                EXPECT_EQ(error.message(), row.error);
                EXPECT_EQ(error.code(), "DECODE_ERROR");
            }
        } else {
            row.check(fromJson<Sample>(parse(row.json)));
        }
    }
}

TEST(RecordToolkitTest, RoundTripKeepsTheBytes) {
    // Each value differs from Sample's default, so a field lost in either direction would change
    // the output. The map and both lists are out of alphabetical order to show that nothing is
    // sorted.
    const char* text =
        R"({"port-number":1,"ratio":0.5,"label":"l","names":["b","a"],"hosts":{"z":"1","a":"2"},)"
        R"("speeds":["fast","slow"],"strict-speed":"fast","lenient-speed":"slow","by-name":"fastPace",)"
        R"("section":{"on":true,"speed":"slow"},"other-key":"o","id":"i"})";
    EXPECT_EQ(toJson(fromJson<Sample>(parse(text))).dump(), text);
}

TEST(RecordToolkitTest, EqualityAndHashAgree) {
    Sample a = withId("x");
    // The maps and sets are filled in opposite orders in a and b. Equality ignores that order, so
    // the hash has to ignore it too, or equal records would hash differently.
    a.hosts = {{"a", "1"}, {"b", "2"}};
    a.speeds = {Speed::slowPace, Speed::fastPace};
    Sample b = withId("x");
    b.hosts = {{"b", "2"}, {"a", "1"}};
    b.speeds = {Speed::fastPace, Speed::slowPace};
    b.scratch = true; // not compared
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));

    const std::pair<const char*, std::function<void(Sample&)>> changes[] = {
        {"list order",
         [](Sample& s) {
             // The base has the same two names the other way round, so their order is the one
             // thing that changes; for lists, unlike maps and sets, it counts.
             s.names = {"a", "b"};
         }},
        {"map value", [](Sample& s) { s.hosts.insert("a", "9"); }},
        {"set member", [](Sample& s) { s.speeds.remove(Speed::fastPace); }},
        {"nested", [](Sample& s) { s.section.on = true; }},
        {"optional", [](Sample& s) { s.label = ""; }},
    };
    Sample base = a;
    // Gives the list two entries, so that the first change can reorder them.
    base.names = {"b", "a"};
    for (const auto& [what, change] : changes) {
        Sample changed = base;
        change(changed);
        EXPECT_NE(changed, base) << what;
        // Hashes may collide in general, so this holds for the samples chosen here and is no rule
        // for other records.
        EXPECT_NE(hashValue(changed), hashValue(base)) << what;
    }
}

TEST(RecordToolkitTest, TextForm) {
    Sample sample = withId("i");
    sample.label = QStringLiteral("x");
    sample.names = {"a", "b"};
    sample.hosts = {{"k", "v"}};
    sample.speeds = {Speed::fastPace};
    // The text form uses member names, not JSON keys or enum words: renamed appears instead of
    // other-key, and Speed.fastPace instead of fast. Even scratch is printed, and an empty text
    // leaves nothing after its colon.
    EXPECT_EQ(toText(sample),
              "Sample(portNumber: 7, ratio: 850.0, label: x, names: [a, b], hosts: {k: v}, "
              "speeds: {Speed.fastPace}, strictSpeed: Speed.slowPace, lenientSpeed: "
              "Speed.fastPace, byName: Speed.slowPace, section: Inner(on: false, speed: "
              "Speed.fastPace), renamed: , id: i, scratch: false)");
    // The 44 characters end with the first letter of the label's value. That is enough to tell an
    // unset label from an empty one, which would have a comma at that place.
    EXPECT_EQ(toText(with(Sample{}, &Sample::label, std::optional<QString>{})).left(44),
              "Sample(portNumber: 7, ratio: 850.0, label: n");
}

} // namespace
