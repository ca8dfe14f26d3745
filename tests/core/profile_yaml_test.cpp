/*
 * Pins down how profile YAML becomes ordered Json and how rule overrides are laid over that
 * document. Tables pair a YAML text with the expected dump, which checks value types and key order
 * together. Hostile documents are parsed in a child process under hard limits, so a runaway parse
 * ends the child and not the test run. The last test chains the steps: parse, normaliseRulesKey,
 * then OverrideData::applyTo.
 */
#include "core/profile_overrides.h"
#include "core/profile_yaml.h"
#include "support/print_qt.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvane::core;
using norvane::foundation::ScriptProps;

namespace {

Json yaml(const char* text) {
    return parseProfileYaml(QByteArray(text));
}

// Words such as yes, on and off stay text, as does the date, while 0x1F and 0o17 are read as 31
// and 15. The 24-digit integer does not fit 64 bits and is kept as text with every digit. Keys end
// up as text whatever they look like. A repeated key takes its last value but keeps its first
// place, so dup is 2 and still stands before other. 1e-400 is too small for a double and becomes
// zero with its sign kept.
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
        {"dup: 1\nother: 0\ndup: 2\n", R"({"dup":2,"other":0})"},
        {"tiny: 1e-400\nneg: -1e-400\nbig: 1.5e300\n", R"({"tiny":0.0,"neg":-0.0,"big":1.5e+300})"},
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

// How parsing ends in a child process held to a CPU second and 64 MiB more address space
// than it starts with: "error: <message>", "parsed", or how the child died.
std::string boundedOutcome(const std::string& text) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's shadow and quarantine make an address-space cap meaningless.
        const rlim_t cpuSeconds = 5;
#else
        const rlim_t cpuSeconds = 1;
        long pages = 0;
        if (FILE* statm = fopen("/proc/self/statm", "r")) {
            if (fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            fclose(statm);
        }
        // The first number in statm is the total program size in pages. The cap is added to it
        // because the forked child already has the whole test program mapped, which a flat 64 MiB
        // might not even cover.
        const rlim_t addressSpace = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (64 << 20);
        const rlimit memory{addressSpace, addressSpace};
        setrlimit(RLIMIT_AS, &memory);
#endif
        // Passing the soft limit raises SIGXCPU and the hard limit, a second later, SIGKILL, so an
        // endless parse is reported as killed by a signal.
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        std::string outcome;
        try {
            (void)parseProfileYaml(QByteArray::fromStdString(text));
            outcome = "parsed";
        } catch (const ProfileFormatError& error) {
            outcome = "error: " + error.message().toStdString();
        } catch (const std::exception& error) {
            outcome = std::string("exception: ") + error.what();
        }
        const ssize_t written = write(pipeEnds[1], outcome.data(), outcome.size());
        // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
        // which would otherwise run in the child as well.
        _exit(written == ssize_t(outcome.size()) ? 0 : 1);
    }
    // The parent has to give up its own write end, or the read loop below would never see the end
    // of the pipe.
    close(pipeEnds[1]);
    std::string outcome;
    char buffer[512];
    // Reading comes before waitpid: a child with more output than the pipe holds would block in
    // write while the parent waited for it to end.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return outcome;
}

std::string repeated(const std::string& part, int times, const std::string& separator = "") {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += (i ? separator : "") + part;
    return out;
}

TEST(ProfileYamlTest, HostileDocumentsFailWithinFixedTimeAndMemory) {
    // Nine levels of ten aliases each would expand to a billion entries.
    std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char level = 'b'; level <= 'j'; ++level)
        laughs += std::string(1, level) + ": &" + level + " [" +
                  repeated(std::string("*") + char(level - 1), 10, ", ") + "]\n";
    // A map as a key, nested: its text form would double with every level.
    std::string keyBomb = "a: 1";
    for (int level = 0; level < 30; ++level)
        keyBomb = "{" + keyBomb + "}: 1";
    // Each line nests the previous one 500 levels deeper.
    std::string deepAliases = "a0: &a0 x\n";
    // With the aliases followed, 25 lines of 500 brackets make 12,500 levels, though no line opens
    // more than 500 itself. Depth therefore has to be counted through aliases.
    for (int k = 1; k <= 25; ++k)
        deepAliases += "a" + std::to_string(k) + ": &a" + std::to_string(k) + " " +
                       std::string(500, '[') + "*a" + std::to_string(k - 1) +
                       std::string(500, ']') + "\n";
    // Anchors at every level over one wide list: each anchor copies everything below it.
    const std::string nestedAnchors = "a: " + repeated("&n [", 400) + "[" +
                                      repeated("xxxxxxxxxx", 20'000, ", ") + "]" +
                                      std::string(400, ']') + "\n";

    // The second row names a text of 100,000 characters 20,000 times: two billion characters from
    // about 180 kB of YAML, so the limit must weigh text length as well as entries. In
    // nestedAnchors, 400 anchors over 20,000 items come to 8 million copied entries without one
    // alias being used.
    const struct {
        std::string yaml;
        const char* problem;
    } rows[] = {
        {laughs, "aliases expand beyond the size limit"},
        {"a: &a '" + std::string(100'000, 'x') + "'\nb: [" + repeated("*a", 20'000, ", ") + "]\n",
         "aliases expand beyond the size limit"},
        {nestedAnchors, "aliases expand beyond the size limit"},
        {"k: " + keyBomb + "\n", "a map or list cannot be a key"},
        {"a: &m {x: 1}\n? *m\n: 2\n", "a map or list cannot be a key"},
        {"? [a, b]\n: 1\n", "a map or list cannot be a key"},
        {deepAliases, "nested too deeply"},
        {"a: " + std::string(2000, '[') + std::string(2000, ']') + "\n", "nested too deeply"},
        {"a: 1e400\n", "number out of range"},
        {"a: [-1e400]\n", "number out of range"},
        {"a: !!float 2e308\n", "number out of range"},
        {"a: {<<: 1}\n", "a merge key takes a map or a list of maps"},
        {"a: &a {x: 1}\nb: {<<: [*a, 2]}\n", "a merge key takes a map or a list of maps"},
    };
    for (const auto& row : rows) {
        const std::string outcome = boundedOutcome(row.yaml);
        // The position differs from row to row, so only the two ends of the message are pinned.
        // The leading "error: " also rules out a parse that succeeded, threw another exception or
        // was killed.
        EXPECT_TRUE(outcome.starts_with("error: YAML error at line ") &&
                    outcome.ends_with(row.problem))
            << outcome << "\n"
            << row.yaml.substr(0, 80);
    }
}

TEST(ProfileYamlTest, MergeKeys) {
    const std::string anchors = "a: &a {x: 1}\nb: &b {x: 2, z: 2}\n";
    const struct {
        const char* yaml;
        const char* json;
    } rows[] = {
        // Keys of the map itself win wherever they stand; merged keys take the "<<" place.
        {"c: {<<: *a, y: 3}\n", R"({"x":1,"y":3})"},
        {"c: {x: 3, <<: *b}\n", R"({"x":3,"z":2})"},
        {"c: {<<: *b, x: 3}\n", R"({"z":2,"x":3})"},
        // The first of several merged maps wins.
        {"c: {<<: [*a, *b]}\n", R"({"x":1,"z":2})"},
        {"c: {<<: *a, <<: *b}\n", R"({"x":1,"z":2})"},
        {"c: {<<: {w: 0}, v: 1}\n", R"({"w":0,"v":1})"},
        // A quoted "<<" is an ordinary key.
        {"c: {'<<': *a}\n", R"({"<<":{"x":1}})"},
        {"c: &c {<<: *a, y: 1}\nd: {<<: *c, y: 2}\n", R"({"x":1,"y":2})"},
    };
    for (const auto& row : rows) {
        const Json document = yaml((anchors + row.yaml).c_str());
        // The row follows the anchors, so its result is the document's last entry; in the row that
        // defines both c and d, this is d.
        const Json& last = (--document.end()).value();
        EXPECT_EQ(last.dump(), row.json) << row.yaml;
    }
}

// A map past a handful of keys is looked up through an index: order, the last value of a
// repeated key and the merge rules hold on both sides of that change.
TEST(ProfileYamlTest, LargeMapsKeepOrderAndTheLastValue) {
    std::string text = "base: &b {k1: merged, m: merged}\nbig:\n  <<: *b\n";
    Json expected = Json::object();
    // m leads because merged keys take the place of the merge key. The merged k1 gives way to the
    // map's own k1, which stands between k0 and k2.
    expected["m"] = "merged";
    for (int i = 0; i < 40; ++i) {
        text += "  k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
        expected["k" + std::to_string(i)] = i;
    }
    text += "  k3: again\n  k30: again\n"; // keys first set before the index and after it
    // Assigning to a key that is already there keeps its place, so the expected text has k3
    // between k2 and k4 with the new value.
    expected["k3"] = "again";
    expected["k30"] = "again";
    EXPECT_EQ(yaml(text.c_str())["big"].dump(), expected.dump());
}

// A lone rule key is renamed to rules. If both are present, rules wins and rule is dropped; a rule
// key without a value vanishes and leaves no empty rules behind.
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

    // A script displaces the rule override only if currentId finds an entry in scripts. withScript
    // leaves D and E as they were, while missingScript names an absent id, so C still goes in
    // front. appliedRules takes no account of scripts and lists A and B even in the script row;
    // disabling the override empties it.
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
        // The input document holds rules and the generated one holds rule, so applyTo turns the
        // key back and must not leave both spellings.
        EXPECT_EQ(generated["rule"].dump(), row.rule);
        EXPECT_FALSE(generated.contains("rules"));
        EXPECT_EQ(generated.begin().key(), "proxies");
    }
}

} // namespace
