#include "app/controllers/group_builder.h"
#include "app/controllers/retry_until.h"
#include "support/task_driver.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace norvane::app;
using norvane::core::Group;
using norvane::foundation::DecodeError;
using norvane::foundation::Json;
using norvane::foundation::ProxiesSortType;

namespace {

const QString appUrl = QStringLiteral("https://app.test/");

Json node(const char* name) {
    return Json{{"name", name}, {"type", "Shadowsocks"}};
}

Json group(const char* name, const char* type, Json all, Json extra = Json::object()) {
    Json entry{{"name", name}, {"type", type}, {"all", std::move(all)}};
    entry.update(extra);
    return entry;
}

QStringList memberNames(const Group& g) {
    QStringList names;
    for (const auto& member : g.all)
        names << member.name;
    return names;
}

DelayMap delaysUnder(const QString& url,
                     std::initializer_list<std::pair<QString, std::optional<int>>> entries) {
    norvane::foundation::OrderedMap<QString, std::optional<int>> byName;
    for (const auto& [name, value] : entries)
        byName.insert(name, value);
    DelayMap map;
    map.insert(url, byName);
    return map;
}

// A GLOBAL over one selector "Main" whose members are the given nodes.
GroupInputs mainWith(QStringList members, DelayMap delays) {
    Json map = Json::object();
    Json all = Json::array();
    for (const auto& name : members) {
        map[name.toStdString()] = node(name.toUtf8().constData());
        all.push_back(name.toStdString());
    }
    map["Main"] = group("Main", "Selector", all);
    map["GLOBAL"] = group("GLOBAL", "Selector", Json::array({"Main"}));
    return GroupInputs{map, ProxiesSortType::delay, std::move(delays), appUrl, {}};
}

struct DelaySortCase {
    const char* name;
    QList<std::optional<int>> delays; // of nodes n0, n1, ... in core order
    QStringList expected;
};

class DelaySort : public ::testing::TestWithParam<DelaySortCase> {};

TEST_P(DelaySort, ordersMembersByTheirDelay) {
    QStringList names;
    norvane::foundation::OrderedMap<QString, std::optional<int>> byName;
    for (int i = 0; i < GetParam().delays.size(); ++i) {
        names << QStringLiteral("n%1").arg(i);
        byName.insert(names.last(), GetParam().delays[i]);
    }
    DelayMap delays;
    delays.insert(appUrl, byName);
    const auto groups = GroupBuilder::build(mainWith(names, delays));
    ASSERT_EQ(groups.size(), 2);
    QStringList shown;
    for (const auto& member : groups[1].all)
        shown << QString::number(GetParam().delays[member.name.mid(1).toInt()].value_or(0));
    EXPECT_EQ(shown, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, DelaySort,
    ::testing::Values(
        DelaySortCase{"positiveThenZeroThenFailed", {120, 0, -1, 80}, {"80", "120", "0", "-1"}},
        DelaySortCase{"mostNegativeFailedFirst", {-1, -5}, {"-5", "-1"}},
        DelaySortCase{"untestedCountsAsZero", {std::nullopt, 30, -2}, {"30", "0", "-2"}},
        DelaySortCase{"allPositiveAscending", {300, 5, 42}, {"5", "42", "300"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupBuilder, equalDelaysKeepTheCoresOrder) {
    const auto groups = GroupBuilder::build(
        mainWith({"b", "a", "c"}, delaysUnder(appUrl, {{"b", 0}, {"a", 0}, {"c", 7}})));
    EXPECT_EQ(memberNames(groups[1]), (QStringList{"c", "b", "a"}));
}

TEST(GroupBuilder, listsGlobalFirstThenTheGroupsOfItsList) {
    Json map{
        {"DIRECT", node("DIRECT")},
        {"hk", node("hk")},
        {"Auto", group("Auto", "URLTest", Json::array({"hk", "gone"}), {{"now", "hk"}})},
        {"Main", group("Main", "Selector", Json::array({"Auto", "hk"}))},
        {"GLOBAL", group("GLOBAL", "Selector", Json::array({"Main", "hk", "Auto", "DIRECT"}))}};
    const auto groups =
        GroupBuilder::build(GroupInputs{map, ProxiesSortType::none, {}, appUrl, {}});
    QStringList names;
    for (const auto& g : groups)
        names << g.name;
    // A plain proxy in GLOBAL's list is no group; a member without an entry is dropped.
    EXPECT_EQ(names, (QStringList{"GLOBAL", "Main", "Auto"}));
    EXPECT_EQ(memberNames(groups[2]), QStringList{"hk"});
    EXPECT_EQ(groups[2].type, norvane::core::GroupType::URLTest);
    EXPECT_EQ(groups[2].icon, QString());
}

TEST(GroupBuilder, sortsByNameInCharacterOrder) {
    auto inputs = mainWith({"b", "B", "a"}, {});
    inputs.sortType = ProxiesSortType::name;
    EXPECT_EQ(memberNames(GroupBuilder::build(inputs)[1]), (QStringList{"B", "a", "b"}));
}

TEST(GroupBuilder, rejectsWhatItCannotShow) {
    EXPECT_TRUE(GroupBuilder::build(GroupInputs{}).isEmpty());
    const Json noGlobal{{"Main", group("Main", "Selector", Json::array())}};
    EXPECT_THROW(
        (void)GroupBuilder::build(GroupInputs{noGlobal, ProxiesSortType::none, {}, appUrl, {}}),
        DecodeError);
    const Json unknownType{{"GLOBAL", group("GLOBAL", "Chain", Json::array())}};
    EXPECT_THROW(
        (void)GroupBuilder::build(GroupInputs{unknownType, ProxiesSortType::none, {}, appUrl, {}}),
        DecodeError);
}

// A nested group sorts by the delay of the node it is on.
TEST(GroupBuilder, nestedGroupsSortByTheNodeTheyAreOn) {
    const QString autoUrl = QStringLiteral("https://auto.test/");
    Json map{
        {"fast", node("fast")},
        {"slow", node("slow")},
        {"mid", node("mid")},
        // URLTest with now and its own test URL: "slow" under autoUrl.
        {"Auto", group("Auto", "URLTest", Json::array({"fast", "slow"}),
                       {{"now", "slow"}, {"testUrl", autoUrl.toStdString()}})},
        // URLTest with now and no URL: "fast" under the sorting group's URL.
        {"Plain", group("Plain", "URLTest", Json::array({"fast", "slow"}), {{"now", "fast"}})},
        // Selector without a user selection: its now, "mid".
        {"Pick", group("Pick", "Selector", Json::array({"mid", "fast"}), {{"now", "mid"}})},
        {"Main", group("Main", "Selector", Json::array({"Auto", "Plain", "Pick"}))},
        {"GLOBAL", group("GLOBAL", "Selector", Json::array({"Main", "Auto", "Plain", "Pick"}))}};
    DelayMap delays = delaysUnder(appUrl, {{"fast", 300}, {"slow", 10}, {"mid", 100}});
    delays.insert(autoUrl, {{"slow", 500}, {"fast", 1}});
    GroupInputs inputs{map, ProxiesSortType::delay, delays, appUrl, {}};
    const auto groups = GroupBuilder::build(inputs);
    // Pick 100, Plain 300 (fast under appUrl), Auto 500 (slow under its own URL).
    EXPECT_EQ(memberNames(groups[1]), (QStringList{"Pick", "Plain", "Auto"}));

    // The user's selection wins for a selector, the core's choice for a URLTest group.
    inputs.selected.insert(QStringLiteral("Pick"), QStringLiteral("fast"));
    inputs.selected.insert(QStringLiteral("Auto"), QStringLiteral("fast"));
    // Pick and Plain both 300 now: the core's order decides.
    EXPECT_EQ(memberNames(GroupBuilder::build(inputs)[1]), (QStringList{"Plain", "Pick", "Auto"}));
    EXPECT_EQ(GroupBuilder::delayOf(groups, groups[1], QStringLiteral("Pick"), inputs), 300);
    EXPECT_EQ(GroupBuilder::delayOf(groups, groups[1], QStringLiteral("Auto"), inputs), 500);
}

TEST(GroupBuilder, groupsThatSelectEachOtherEndTheWalk) {
    Json map{{"n", node("n")},
             {"A", group("A", "Selector", Json::array({"B", "n"}), {{"now", "B"}})},
             {"B", group("B", "Selector", Json::array({"A", "n"}), {{"now", "A"}})},
             {"GLOBAL", group("GLOBAL", "Selector", Json::array({"A", "B"}))}};
    GroupInputs inputs{map, ProxiesSortType::delay, delaysUnder(appUrl, {{"n", 5}}), appUrl, {}};
    const auto groups = GroupBuilder::build(inputs);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(GroupBuilder::resolve(groups, {}, QStringLiteral("A")).name, QStringLiteral("A"));
    EXPECT_EQ(GroupBuilder::delayOf(groups, groups[1], QStringLiteral("B"), inputs), 0);
    // A selection that leaves the loop reaches the node.
    inputs.selected.insert(QStringLiteral("B"), QStringLiteral("n"));
    EXPECT_EQ(GroupBuilder::resolve(groups, inputs.selected, QStringLiteral("A")).name,
              QStringLiteral("n"));
}

TEST(RetryUntil, returnsTheFirstAcceptedResultAndGivesUpAfterThree) {
    int calls = 0;
    QList<int> answers{0, 0, 4};
    std::function<QCoro::Task<int>()> action = [&]() -> QCoro::Task<int> {
        co_return answers[calls++];
    };
    std::function<bool(const int&)> empty = [](const int& n) { return n == 0; };
    EXPECT_EQ(norvane::test::await(retryUntil(action, empty)), 4);
    EXPECT_EQ(calls, 3);

    calls = 0;
    answers = {0, 0, 0, 9};
    try {
        norvane::test::await(retryUntil(action, empty));
        ADD_FAILURE() << "no error";
    } catch (const RetryExhaustedError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("unknown error"));
    }
    EXPECT_EQ(calls, 3);
}

} // namespace

namespace {

TEST(GroupBuilder, keepsGroupsOfGlobalAndDropsMembersWithoutEntry) {
    const Json map{{"A", node("A")},
                   {"B", node("B")},
                   {"GLOBAL", group("GLOBAL", "Selector", Json::array({"A", "G1", "B"}))},
                   {"G1", group("G1", "URLTest", Json::array({"A", "B", "X"}))}};
    const auto groups =
        GroupBuilder::build(GroupInputs{map, ProxiesSortType::none, {}, appUrl, {}});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].name, QStringLiteral("GLOBAL"));
    EXPECT_EQ(memberNames(groups[0]), (QStringList{"A", "G1", "B"}));
    EXPECT_EQ(groups[1].name, QStringLiteral("G1"));
    EXPECT_EQ(memberNames(groups[1]), (QStringList{"A", "B"}));
}

TEST(GroupBuilder, delayClassesOrderMeasuredThenUntestedThenFailed) {
    const auto groups = GroupBuilder::build(mainWith(
        {"A", "B", "C", "D", "E"},
        delaysUnder(appUrl, {{"A", 50}, {"B", 0}, {"C", -1}, {"D", 20}, {"E", std::nullopt}})));
    const QStringList order = memberNames(groups[1]);
    ASSERT_EQ(order.size(), 5);
    EXPECT_EQ(order.mid(0, 2), (QStringList{"D", "A"}));
    EXPECT_EQ(QSet<QString>(order.begin() + 2, order.begin() + 4), (QSet<QString>{"B", "E"}));
    EXPECT_EQ(order[4], QStringLiteral("C"));
}

struct ResolveCase {
    const char* name;
    QString start;
    SelectedProxyState expected;
};

class ResolveRealSelected : public ::testing::TestWithParam<ResolveCase> {};

// GLOBAL is on G1 (its own test URL u), G1 on A; L1 and L2 choose each other.
TEST_P(ResolveRealSelected, followsTheChoicesToTheRealNode) {
    Json map{{"A", node("A")},
             {"G1", group("G1", "URLTest", Json::array({"A"}),
                          {{"now", "A"}, {"testUrl", "https://u.test/"}})},
             {"L1", group("L1", "Selector", Json::array({"L2"}), {{"now", "L2"}})},
             {"L2", group("L2", "Fallback", Json::array({"L1"}), {{"now", "L1"}})},
             {"GLOBAL", group("GLOBAL", "Selector", Json::array({"G1", "L1", "L2", "A"}))}};
    auto groups = GroupBuilder::build(GroupInputs{map, ProxiesSortType::none, {}, appUrl, {}});
    SelectedMap selected;
    selected.insert(QStringLiteral("GLOBAL"), QStringLiteral("G1"));
    EXPECT_EQ(GroupBuilder::resolveRealSelectedProxy(groups, selected, GetParam().start),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ResolveRealSelected,
    ::testing::Values(
        ResolveCase{"emptyName", QString(), SelectedProxyState{}},
        ResolveCase{"plainNode", QStringLiteral("A"), {QStringLiteral("A"), true, std::nullopt}},
        ResolveCase{"throughNestedGroups",
                    QStringLiteral("GLOBAL"),
                    {QStringLiteral("A"), true, QStringLiteral("https://u.test/")}},
        ResolveCase{"loopEndsAtTheGroupMetTwice",
                    QStringLiteral("L1"),
                    {QStringLiteral("L1"), true, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
