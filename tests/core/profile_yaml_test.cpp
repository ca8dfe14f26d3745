#include "core/profile_overrides.h"
#include "core/profile_yaml.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::core;
using norvane::foundation::ScriptProps;

namespace {

Json yaml(const char* text) {
    return parseProfileYaml(QByteArray(text));
}

TEST(ProfileYamlTest, ScalarsKeysAndOrder) {
    const struct {
        const char* yaml;
        const char* json;
    } rows[] = {
        {"a: yes\nb: 'true'\nc: true\nd: 1\ne: 1.0\nf: ~\ng:\nh: \"1\"\n",
         R"({"a":"yes","b":"true","c":true,"d":1,"e":1.0,"f":null,"g":null,"h":"1"})"},
        {"80: http\n443: 1\ntrue: x\n1.5: y\n", R"({"80":"http","443":1,"true":"x","1.5":"y"})"},
        {"z: 1\na: 2\nm: 3\n", R"({"z":1,"a":2,"m":3})"},
        {"port: 0x1F\nmode: 0o17\nneg: -3\nbig: 123456789012345678901234\nexp: 1e3\nip: 1.1.1.1\n",
         R"({"port":31,"mode":15,"neg":-3,"big":"123456789012345678901234","exp":1000.0,"ip":"1.1.1.1"})"},
        {"on: off\nv: .5\nw: +2\nx: 2024-01-01\n",
         R"({"on":"off","v":0.5,"w":2,"x":"2024-01-01"})"},
        {"s: !!str 5\nb: |\n  line\n", R"({"s":"5","b":"line\n"})"},
        {"proxies:\n  - {name: a, port: 443}\n  - [1, {80: x}]\n",
         R"({"proxies":[{"name":"a","port":443},[1,{"80":"x"}]]})"},
        {"base: &b {x: 1}\nuse: *b\nlist: [*b]\n",
         R"({"base":{"x":1},"use":{"x":1},"list":[{"x":1}]})"},
        {"dup: 1\ndup: 2\n", R"({"dup":2})"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(yaml(row.yaml).dump(), row.json) << row.yaml;
}

TEST(ProfileYamlTest, Failures) {
    const struct {
        const char* yaml;
        const char* message;
        int line;
        int column;
    } rows[] = {
        {"", "Profile YAML root must be a map", 0, 0},
        {"- a\n- b\n", "Profile YAML root must be a map", 0, 0},
        {"just text", "Profile YAML root must be a map", 0, 0},
        {"~", "Profile YAML root must be a map", 0, 0},
        {"a: b\n  c: d\n",
         "YAML error at line 2, column 4: mapping values are not allowed in this context", 2, 4},
        {"a: [1, 2\n", nullptr, 2, 1},
        {"a: *missing\n", "YAML error at line 1, column 4: unknown alias \"missing\"", 1, 4},
    };
    for (const auto& row : rows) {
        try {
            (void)yaml(row.yaml);
            ADD_FAILURE() << "parsed: " << row.yaml;
        } catch (const ProfileFormatError& error) {
            if (row.message) {
                EXPECT_EQ(error.message(), row.message) << row.yaml;
            }
            EXPECT_EQ(error.line(), row.line) << row.yaml;
            EXPECT_EQ(error.column(), row.column) << row.yaml;
        }
    }
}

TEST(ProfileYamlTest, HostileDocumentsFailInsteadOfExhaustingTheMachine) {
    // Nine levels of ten aliases each would expand to a billion entries.
    std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char level = 'b'; level <= 'j'; ++level) {
        const char prev = char(level - 1);
        bomb += std::string(1, level) + ": &" + level + " [";
        for (int i = 0; i < 10; ++i)
            bomb += std::string(i ? ", *" : "*") + prev;
        bomb += "]\n";
    }
    EXPECT_THROW((void)yaml(bomb.c_str()), ProfileFormatError);
    EXPECT_THROW(
        (void)yaml((std::string(2000, '[') + std::string(2000, ']')).insert(0, "a: ").c_str()),
        ProfileFormatError);
}

TEST(ProfileYamlTest, RulesKeyNormalisation) {
    const struct {
        const char* yaml;
        const char* json;
    } rows[] = {
        {"rule: [A, B]\n", R"({"rules":["A","B"]})"},
        {"rules: [R]\nrule: [A]\n", R"({"rules":["R"]})"},
        {"rule:\nx: 1\n", R"({"x":1})"},
        {"rules: [R]\n", R"({"rules":["R"]})"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(normaliseRulesKey(yaml(row.yaml)).dump(), row.json) << row.yaml;
}

TEST(OverrideRulesTest, AppliedRulesAndTheirPlaceInTheDocument) {
    OverrideData data;
    data.rule.overrideRules = {{"1", "A"}, {"2", "B"}};
    data.rule.addedRules = {{"3", "C"}};
    ScriptProps noScript;
    ScriptProps withScript;
    withScript.scripts = {{"s", "S", "x"}};
    withScript.currentId = "s";
    ScriptProps missingScript;
    missingScript.currentId = "gone";
    const Json document = normaliseRulesKey(yaml("proxies: []\nrule: [D, E]\n"));

    const struct {
        bool enable;
        OverrideRuleType type;
        const ScriptProps* scripts;
        QList<QString> applied;
        const char* rule;
    } rows[] = {
        {true, OverrideRuleType::override, &noScript, {"A", "B"}, R"(["A","B"])"},
        {true, OverrideRuleType::added, &noScript, {"C"}, R"(["C","D","E"])"},
        {true, OverrideRuleType::added, &missingScript, {"C"}, R"(["C","D","E"])"},
        {true, OverrideRuleType::override, &withScript, {"A", "B"}, R"(["D","E"])"},
        {false, OverrideRuleType::override, &noScript, {}, R"(["D","E"])"},
    };
    for (const auto& row : rows) {
        data.enable = row.enable;
        data.rule.type = row.type;
        EXPECT_EQ(data.appliedRules(), row.applied);
        const Json generated = data.applyTo(document, *row.scripts);
        EXPECT_EQ(generated["rule"].dump(), row.rule);
        EXPECT_FALSE(generated.contains("rules"));
        EXPECT_EQ(generated.begin().key(), "proxies");
    }
}

} // namespace
