#include "screens/proxy/proxies_page_state.h"

#include "app/state/app_state_providers.h"
#include "app/state/delay_data_source.h"
#include "app/state/proxy_samples.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "app/state/state_operations.h"
#include "core/profile_providers.h"
#include "foundation/async/completer.h"
#include "screens/proxy/proxy_group_grid.h"
#include "screens/proxy/shown_failures.h"
#include "shell/dialogs/dialog_fixture.h"
#include "shell/qml_fixture.h"
#include "support/print_qt.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using core::Group;
using core::GroupType;
using screens::ProxiesPageState;

namespace {

const QByteArray pageRoot = R"(
    import Norvane.Screens.Proxy
    Item {
        id: root
        property ProxiesPageState proxiesState: null
        Loader {
            anchors.fill: parent
            active: root.proxiesState !== null
            sourceComponent: ProxiesPage { state: root.proxiesState }
        }
    }
)";

class ProxiesPageTest : public StateTest {
protected:
    void setGroups(QList<Group> groups) {
        scope.set(app::groupsProvider,
                  app::SharedList<Group>(std::make_shared<const QList<Group>>(std::move(groups))));
    }
    void setProfile(QStringList unfolded, foundation::OrderedMap<QString, QString> selected = {}) {
        core::Profile profile;
        profile.id = u"p"_s;
        for (const QString& name : unfolded)
            profile.unfoldSet.insert(name);
        profile.selectedMap = std::move(selected);
        scope.set(core::profilesProvider, core::makeProfileList({profile}));
        scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
    }
    void setLayout(foundation::ProxiesType type) {
        foundation::ProxiesStyle style = scope.read(app::proxiesStyleSettingProvider);
        style.type = type;
        scope.set(app::proxiesStyleSettingProvider, style);
    }
    void setDelays(const QList<std::pair<QString, std::optional<int>>>& delays) {
        app::DelayMap map;
        foundation::OrderedMap<QString, std::optional<int>> byName;
        for (const auto& [name, value] : delays)
            byName.insert(name, value);
        map.insert(scope.read(app::appSettingProvider).testUrl, byName);
        scope.set(app::delayDataSourceProvider,
                  std::shared_ptr<const app::DelayMap>(std::make_shared<app::DelayMap>(map)));
    }
    [[nodiscard]] std::optional<QString> stored(const QString& group) {
        const auto profile = scope.read(core::currentProfileProvider);
        const QString* found = profile ? profile->selectedMap.find(group) : nullptr;
        return found ? std::optional<QString>(*found) : std::nullopt;
    }

    ProxiesPageState& make() {
        ProxiesPageState::Actions actions;
        actions.updateCurrentGroupName = [this](const QString& name) {
            app::updateCurrentGroupName(scope, name);
        };
        actions.changeProxyDebounced = [this](const QString& group, const QString& name) {
            changes << group + u'=' + name;
        };
        actions.testProxyDelay = [this](const core::Proxy& proxy, const std::optional<QString>&) {
            tested << proxy.name;
        };
        actions.showMessage = [this](const QString& text) { messages << text; };
        actions.testProxiesDelay = [this](QList<core::Proxy> nodes,
                                          std::optional<QString>) -> QCoro::Task<> {
            for (const core::Proxy& proxy : nodes)
                tested << proxy.name;
            auto waiting = pendingTest;
            co_await waiting;
        };
        state = std::make_unique<ProxiesPageState>(scope, guard, std::move(actions), &clock);
        return *state;
    }
    QQuickItem* show(QSizeF size = {900, 1400}) {
        make();
        QQuickItem* root = qml.load(pageRoot, size);
        if (root)
            root->setProperty("proxiesState", QVariant::fromValue<QObject*>(state.get()));
        settle();
        return root;
    }
    void settle() {
        clock.flush();
        for (const char* name : {"proxiesList", "proxiesGrid"})
            if (QQuickItem* view = qml.item(QString::fromLatin1(name)))
                QMetaObject::invokeMethod(view, "forceLayout");
        qml.settle();
    }
    // Groups of `count` nodes each, named after their group ("A-0", ...).
    static QList<Group> groupsOf(const QStringList& names, int count) {
        QList<Group> groups;
        for (const QString& name : names) {
            QList<core::Proxy> nodes;
            for (int n = 0; n < count; ++n)
                nodes << core::Proxy{name + u'-' + QString::number(n), u"Shadowsocks"_s, {}};
            Group group = groupOf("", GroupType::Selector, nodes);
            group.name = name;
            groups << group;
        }
        return groups;
    }
    [[nodiscard]] std::optional<QString> currentGroup() {
        const auto profile = scope.read(core::currentProfileProvider);
        return profile ? profile->currentGroupName : std::nullopt;
    }
    // Waits until the tab pages rest on the page of `index` and no scroll moves.
    bool pagesRestOn(int index) {
        QQuickItem* pages = qml.item(u"tabPages"_s);
        return pages && QTest::qWaitFor([&] {
                   const double at = pages->property("contentX").toDouble() -
                                     pages->property("originX").toDouble();
                   return !pages->property("moving").toBool() &&
                          qFuzzyCompare(at + 1, index * pages->width() + 1);
               });
    }
    // The grid of the group's page, once its scrolling has stopped.
    QQuickItem* restingGrid(const QString& group) {
        QQuickItem* page = qml.item(u"tabPage:"_s + group);
        QQuickItem* grid = page ? QmlFixture::findItem(page, u"proxiesGrid"_s) : nullptr;
        if (grid) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !grid->property("moving").toBool(); }));
        }
        return grid;
    }
    // How far the grid is scrolled from its top, the inset included.
    static double scrolled(QQuickItem* grid) {
        return grid->property("contentY").toDouble() + grid->property("topMargin").toDouble();
    }
    QQuickItem* inCard(const QString& card, const char* part) {
        QQuickItem* found = qml.item(u"proxyCard:"_s + card);
        return found ? QmlFixture::findItem(found, QString::fromLatin1(part)) : nullptr;
    }

    foundation::FakeClock clock;
    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    QStringList changes;
    QStringList tested;
    QStringList messages;
    foundation::Completer<void> pendingTest;
    // The page goes before its state.
    std::unique_ptr<ProxiesPageState> state;
    QmlFixture qml;
};

// A tap selects in the groups that take a choice and only says so in the others; a tap on the
// stored node of a URLTest group hands the choice back to the group.
TEST_F(ProxiesPageTest, TappingACardSelectsWhereTheGroupTakesAChoice) {
    setGroups({groupOf("S", GroupType::Selector, {node("s1"), node("s2"), node("s3")}),
               groupOf("U", GroupType::URLTest, {node("u1"), node("u2")}, u"u2"_s),
               groupOf("L", GroupType::LoadBalance, {node("l1")})});
    foundation::OrderedMap<QString, QString> selected;
    selected.insert(u"U"_s, u"u1"_s);
    setProfile({"S", "U", "L"}, selected);
    setLayout(foundation::ProxiesType::list);
    ASSERT_TRUE(show());

    for (const char* name : {"proxyCard:s1", "proxyCard:s2", "proxyCard:s3"})
        qml.click(qml.item(QString::fromLatin1(name)));
    EXPECT_EQ(stored(u"S"_s), u"s3"_s);
    settle();
    EXPECT_TRUE(qml.item(u"proxyCard:s3"_s)->property("selected").toBool());

    // The stored choice of the URLTest group shows its dot, and a tap on it clears it.
    ASSERT_TRUE(inCard(u"u1"_s, "selectedDot"));
    EXPECT_TRUE(inCard(u"u1"_s, "selectedDot")->isVisible());
    EXPECT_FALSE(inCard(u"u2"_s, "selectedDot")->isVisible());
    EXPECT_FALSE(inCard(u"s3"_s, "selectedDot")->isVisible()); // a Selector shows no dot
    qml.click(qml.item(u"proxyCard:u1"_s));
    EXPECT_EQ(stored(u"U"_s), QString());

    qml.click(qml.item(u"proxyCard:l1"_s));
    EXPECT_EQ(stored(u"L"_s), std::nullopt);
    EXPECT_EQ(messages, QStringList{u"The current proxy group cannot be selected."_s});
    EXPECT_EQ(changes, (QStringList{u"S=s1"_s, u"S=s2"_s, u"S=s3"_s, u"U="_s}));
}

// The delay area by value: the test button, the running ring, and the measured value in the
// delay colour; a tap tests the node unless its test is running.
TEST_F(ProxiesPageTest, TheDelayAreaShowsEachStateAndTests) {
    setGroups(
        {groupOf("S", GroupType::Selector,
                 {node("fast"), node("slow"), node("failed"), node("running"), node("untested")})});
    setProfile({"S"});
    setDelays({{u"fast"_s, 599}, {u"slow"_s, 600}, {u"failed"_s, -1}, {u"running"_s, 0}});
    ASSERT_TRUE(show());

    struct Shown {
        const char* card;
        const char* text;
        QColor color;
    };
    for (const Shown& c :
         {Shown{"fast", "599 ms", QColor(0xFF4CAF50)}, Shown{"slow", "600 ms", QColor(0xFFC57F0A)},
          Shown{"failed", "Timeout", QColor(0xFFF44336)}}) {
        QQuickItem* text = inCard(QString::fromLatin1(c.card), "delayText");
        ASSERT_TRUE(text) << c.card;
        EXPECT_TRUE(text->isVisible()) << c.card;
        EXPECT_EQ(text->property("text").toString(), QString::fromLatin1(c.text)) << c.card;
        EXPECT_EQ(text->property("color").value<QColor>(), c.color) << c.card;
    }
    EXPECT_TRUE(inCard(u"running"_s, "delayRing")->isVisible());
    EXPECT_TRUE(inCard(u"untested"_s, "delayTestIcon")->isVisible());
    EXPECT_FALSE(inCard(u"untested"_s, "delayText")->isVisible());

    for (const char* card : {"fast", "running", "untested"})
        qml.click(inCard(QString::fromLatin1(card), "delayPress"));
    EXPECT_EQ(tested, (QStringList{u"fast"_s, u"untested"_s}));
    EXPECT_TRUE(changes.isEmpty()); // the delay takes the tap, not the card
}

// 5,000 nodes in 200 groups: one result changes the one list row (or grid cell) that shows
// the node; the rest of the rows stay as they are.
TEST_F(ProxiesPageTest, OneDelayResultChangesOneRow) {
    QList<Group> groups;
    QStringList names;
    for (int g = 0; g < 200; ++g) {
        QList<core::Proxy> nodes;
        for (int n = 0; n < 25; ++n)
            nodes << core::Proxy{u"n%1-%2"_s.arg(g).arg(n), u"Shadowsocks"_s, {}};
        Group group = groupOf("", GroupType::Selector, nodes);
        group.name = u"G%1"_s.arg(g);
        names << group.name;
        groups << group;
    }
    setGroups(groups);
    setProfile(names);
    setDelays({{u"n3-1"_s, 120}});

    for (const auto type : {foundation::ProxiesType::list, foundation::ProxiesType::tab}) {
        setLayout(type);
        ProxiesPageState& page = make();
        clock.flush();
        // The tab layout's first page, as its grid feeds it.
        screens::ProxyGroupGrid firstPage;
        firstPage.setState(&page);
        firstPage.setGroup(u"G0"_s);
        QAbstractItemModel* model = type == foundation::ProxiesType::list
                                        ? static_cast<QAbstractItemModel*>(page.listRows())
                                        : firstPage.cells();
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        const int rows = model->rowCount();
        ASSERT_GT(rows, 0);

        // The tab shows the first group; the list shows them all.
        const bool list = type == foundation::ProxiesType::list;
        setDelays(
            {{u"n3-1"_s, list ? 480 : 120}, {u"n0-7"_s, list ? std::nullopt : std::optional(95)}});
        ASSERT_EQ(changed.size(), 1) << static_cast<int>(type);
        EXPECT_EQ(reset.size() + inserted.size() + removed.size(), 0);
        EXPECT_EQ(model->rowCount(), rows);
        const QModelIndex at = changed.first().first().toModelIndex();
        const QString key = model->data(at, model->roleNames().key("key")).toString();
        // n3-1 sits in the first row of G3; n0-7 is a card of G0.
        EXPECT_EQ(key, list ? u"G3\x1frow0"_s : u"G0.n0-7"_s);
        state.reset();
    }
}

// A tap on a tab, a swipe that settles on a page and a chip of the group list (a bottom sheet
// on a narrow window) all move the tab bar and the pages together and make the group shown the
// profile's current group; a swipe past the last page stays on it.
TEST_F(ProxiesPageTest, TabsSwipesAndTheGroupListMoveTogether) {
    QStringList names;
    for (int g = 1; g <= 8; ++g)
        names << u"Group %1"_s.arg(g);
    setGroups(groupsOf(names, 3));
    setProfile({});
    ASSERT_TRUE(show({500, 900}));
    QQuickItem* pages = qml.item(u"tabPages"_s);
    ASSERT_TRUE(pages);

    struct Step {
        const char* action; // "tap" a tab, "swipe" by dx, "chip" of the group list
        int dx;
        int tab;
        int shown;
    };
    for (const Step& step : {Step{"", 0, 0, 0}, Step{"tap", 0, 2, 2}, Step{"swipe", -400, 0, 3},
                             Step{"swipe", 400, 0, 2}, Step{"tap", 0, 1, 1}, Step{"chip", 0, 7, 7},
                             Step{"swipe", -400, 0, 7}}) {
        const QString action = QString::fromLatin1(step.action);
        if (action == u"tap") {
            qml.click(qml.item(u"tab:"_s + names[step.tab]));
        } else if (action == u"swipe") {
            // From near one edge over most of the page, as a thumb swipes.
            const double w = pages->width();
            const QPoint from =
                pages->mapToScene({step.dx < 0 ? w * 0.9 : w * 0.1, pages->height() / 2}).toPoint();
            QTest::mousePress(&qml.window(), Qt::LeftButton, {}, from);
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(&qml.window(), from + QPoint(step.dx * i / 10, 0), 10);
            QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, from + QPoint(step.dx, 0));
        } else if (action == u"chip") {
            QQuickItem* button = qml.item(u"groupListButton"_s);
            ASSERT_TRUE(button && button->isVisible()); // eight tabs overflow the strip
            qml.click(button);
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const QList<shell::DialogRoute*> routes = shell::Dialogs::instance().routes();
                return !routes.isEmpty() && routes.last()->parent()->property("opened").toBool();
            })); // risen
            QQuickItem* sheet = qml.item(u"proxyGroupSheet"_s);
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->property("type").toString(), u"bottomSheet"_s);
            qml.click(qml.item(u"groupChip:"_s + names[step.tab]));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !qml.item(u"proxyGroupSheet"_s); }));
        }
        const QString shown = names[step.shown];
        ASSERT_TRUE(pagesRestOn(step.shown)) << step.action << step.shown;
        clock.flush(); // the tab reports its group after the frame
        settle();
        EXPECT_EQ(state->currentTab(), step.shown) << step.action << step.shown;
        EXPECT_EQ(currentGroup(), shown) << step.action << step.shown;
        EXPECT_TRUE(qml.item(u"tab:"_s + shown)->property("current").toBool()) << step.shown;
        QQuickItem* card = qml.item(u"proxyCard:"_s + shown + u"-0"_s);
        ASSERT_TRUE(card) << step.shown;
        EXPECT_NEAR(card->mapToScene({0, 0}).x(), 16, 1) << step.shown;
    }
}

// Each group of each profile keeps its own scroll position: it comes back with the group's page,
// after a profile switch and when the page is opened again.
TEST_F(ProxiesPageTest, EachGroupOfEachProfileKeepsItsScrollPosition) {
    const QStringList names{u"A"_s, u"B"_s};
    setGroups(groupsOf(names, 400));
    QList<core::Profile> profiles;
    for (const char* id : {"p1", "p2"}) {
        core::Profile profile;
        profile.id = QString::fromLatin1(id);
        profiles << profile;
    }
    scope.set(core::profilesProvider, core::makeProfileList(profiles));
    const QSizeF window{900, 1200};
    ASSERT_TRUE(show(window));

    struct Visit {
        const char* profile;
        const char* group;
        int drag; // 0: only look
    };
    const Visit visits[] = {{"p1", "A", -400}, {"p1", "B", -800}, {"p2", "A", -200},
                            {"p1", "A", 0},    {"p2", "B", 0},    {"p1", "B", 0}};
    QHash<QString, double> kept; // where the user left each group of each profile
    const auto visit = [&](const Visit& v) -> QQuickItem* {
        scope.set(core::currentProfileIdProvider, std::optional(QString::fromLatin1(v.profile)));
        const int index = static_cast<int>(names.indexOf(QString::fromLatin1(v.group)));
        state->selectTab(index);
        EXPECT_TRUE(pagesRestOn(index));
        clock.flush();
        settle();
        return restingGrid(QString::fromLatin1(v.group));
    };
    for (const Visit& v : visits) {
        const QString key = QString::fromLatin1(v.profile) + u'/' + QString::fromLatin1(v.group);
        QQuickItem* grid = visit(v);
        ASSERT_TRUE(grid) << key.toStdString();
        EXPECT_NEAR(scrolled(grid), kept.value(key, 0), 1) << key.toStdString();
        if (v.drag != 0) {
            qml.drag(grid, v.drag);
            grid = restingGrid(QString::fromLatin1(v.group));
            kept[key] = scrolled(grid);
            EXPECT_GT(kept[key], 0) << key.toStdString();
        }
    }

    // The page goes and comes again over the same state.
    qml.unload();
    QQuickItem* root = qml.load(pageRoot, window);
    ASSERT_TRUE(root);
    root->setProperty("proxiesState", QVariant::fromValue<QObject*>(state.get()));
    settle();
    for (const Visit& v : visits) {
        const QString key = QString::fromLatin1(v.profile) + u'/' + QString::fromLatin1(v.group);
        QQuickItem* grid = visit(v);
        ASSERT_TRUE(grid) << key.toStdString();
        EXPECT_NEAR(scrolled(grid), kept.value(key, 0), 1) << "reopened " << key.toStdString();
    }
}

// The view options open as a bottom sheet on a narrow window, at the window's foot and only
// as high as they need, and as a side sheet of 360 on a wider one; a chip works in both.
TEST_F(ProxiesPageTest, TheViewOptionsOpenAsABottomSheetOnANarrowWindow) {
    setGroups(groupsOf({u"A"_s}, 2));
    setProfile({});
    struct Case {
        QSizeF window;
        const char* kind;
        double width;
    };
    for (const Case& c :
         {Case{{600, 900}, "bottomSheet", 600}, Case{{601, 900}, "sideSheet", 360}}) {
        ASSERT_TRUE(show(c.window));
        // A press this soon after the last case's would count as a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        qml.click(qml.item(u"moreButton"_s));
        qml.click(qml.item(u"popupMenuEntry"_s)); // the first: Settings
        ASSERT_TRUE(QTest::qWaitFor([&] { return qml.item(u"proxiesStyleSheet"_s); })) << c.kind;
        const QList<shell::DialogRoute*> routes = shell::Dialogs::instance().routes();
        ASSERT_FALSE(routes.isEmpty());
        QObject* view = routes.last()->parent();
        // Slid in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("opened").toBool(); }));
        EXPECT_EQ(view->property("kind").toString(), QString::fromLatin1(c.kind));
        EXPECT_EQ(qml.item(u"proxiesStyleSheet"_s)->property("type").toString(),
                  QString::fromLatin1(c.kind));
        EXPECT_EQ(view->property("width").toDouble(), c.width) << c.kind;
        const double height = view->property("height").toDouble();
        if (c.kind == std::string_view("bottomSheet")) {
            EXPECT_EQ(view->property("y").toDouble() + height, c.window.height());
            EXPECT_GT(height, 200);
            EXPECT_LE(height, c.window.height() * 9 / 16);
        } else {
            EXPECT_EQ(height, c.window.height());
        }
        qml.click(qml.item(u"chip:type:list"_s));
        EXPECT_EQ(scope.read(app::proxiesStyleSettingProvider).type, foundation::ProxiesType::list);
        routes.last()->dismiss();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell::Dialogs::instance().openRoutes() == 0; }));
        qml.unload();
        setLayout(foundation::ProxiesType::tab);
    }
}

// The floating button tests each node of the current groups once, and a press while that test
// runs starts nothing.
TEST_F(ProxiesPageTest, TheDelayTestButtonRunsOneTestAtATime) {
    setGroups({groupOf("A", GroupType::Selector, {node("x"), node("y")}),
               groupOf("B", GroupType::URLTest, {node("y"), node("z")})});
    ProxiesPageState& page = make();
    page.testAllDelays();
    page.testAllDelays();
    qml.settle();
    EXPECT_EQ(tested, (QStringList{u"x"_s, u"y"_s, u"z"_s}));
    EXPECT_TRUE(page.testingAll());

    pendingTest.complete();
    qml.settle();
    EXPECT_FALSE(page.testingAll());
    page.testAllDelays();
    EXPECT_EQ(tested.size(), 6);
}

struct MenuCase {
    foundation::ProxiesType type;
    bool providers;
    QStringList items;
};

TEST_F(ProxiesPageTest, TheMenuFollowsTheLayoutAndTheProviders) {
    for (const MenuCase& c :
         {MenuCase{foundation::ProxiesType::tab, false, {u"settings"_s}},
          MenuCase{foundation::ProxiesType::tab, true, {u"settings"_s, u"providers"_s}},
          MenuCase{foundation::ProxiesType::list, false, {u"settings"_s, u"iconConfiguration"_s}},
          MenuCase{foundation::ProxiesType::list,
                   true,
                   {u"settings"_s, u"providers"_s, u"iconConfiguration"_s}}}) {
        setLayout(c.type);
        QList<core::ExternalProvider> providers;
        if (c.providers)
            providers << core::ExternalProvider{.name = u"p"_s, .type = u"Proxy"_s};
        scope.set(app::providersProvider,
                  app::SharedList<core::ExternalProvider>(
                      std::make_shared<const QList<core::ExternalProvider>>(providers)));
        EXPECT_EQ(make().menuItems(), c.items);
    }
}

// The adjust button of the tab layout: the selected row's offset plus the grid's top inset,
// never past the extent, and nothing when the grid cannot scroll.
TEST_F(ProxiesPageTest, TheTabAdjustButtonScrollsToTheSelectedRow) {
    QList<core::Proxy> nodes;
    for (int n = 0; n < 12; ++n)
        nodes << core::Proxy{u"n%1"_s.arg(n), u"Shadowsocks"_s, {}};
    setGroups({groupOf("S", GroupType::Selector, nodes, u"n0"_s)});
    setProfile({});
    ProxiesPageState& page = make();
    clock.flush(); // the tab reports its group
    const double card = page.cardHeight();
    EXPECT_EQ(page.locateInTab(0), -1);
    EXPECT_EQ(page.locateInTab(2000), 8); // the first row: -8 + 16
    EXPECT_EQ(page.locateInTab(5), 5);
    foundation::OrderedMap<QString, QString> selected;
    selected.insert(u"S"_s, u"n9"_s);
    setProfile({}, selected);
    app::updateCurrentGroupName(scope, u"S"_s);
    // Two columns: n9 is in the fifth row.
    EXPECT_EQ(page.locateInTab(2000), 4 * card + 3 * 8 + 16);
}

// Every option writes its field into the stored style and keeps the others, the icon map too;
// the icon style section belongs to the list layout.
TEST_F(ProxiesPageTest, ViewOptionsStoreOneFieldAndKeepTheRest) {
    foundation::ProxiesStyle style = scope.read(app::proxiesStyleSettingProvider);
    style.iconMap.insert(u"HK"_s, u"hk.png"_s);
    scope.set(app::proxiesStyleSettingProvider, style);
    ProxiesPageState& page = make();
    EXPECT_EQ(page.style().value(u"cardType"_s), u"expand"_s);

    page.setStyleOption(u"cardType"_s, u"min"_s);
    page.setStyleOption(u"sortType"_s, u"delay"_s);
    page.setStyleOption(u"layout"_s, u"nonsense"_s);
    const foundation::ProxiesStyle after = scope.read(app::proxiesStyleSettingProvider);
    EXPECT_EQ(after.cardType, foundation::ProxyCardType::min);
    EXPECT_EQ(after.sortType, foundation::ProxiesSortType::delay);
    EXPECT_EQ(after.layout, foundation::ProxiesLayout::standard);
    EXPECT_EQ(after.iconMap, style.iconMap);

    state.reset();
    ASSERT_TRUE(qml.load(R"(
        import Norvane.Screens.Proxy
        ProxiesStyleSheet { property ProxiesPageState pageState: null; state: pageState }
    )",
                         {400, 900}));
    make();
    qml.item(u"proxiesStyleSheet"_s)
        ->setProperty("pageState", QVariant::fromValue<QObject*>(state.get()));
    qml.settle();
    EXPECT_FALSE(qml.item(u"styleSection:iconStyle"_s)->isVisible());
    qml.click(qml.item(u"chip:type:list"_s));
    EXPECT_TRUE(qml.item(u"styleSection:iconStyle"_s)->isVisible());
    EXPECT_TRUE(qml.item(u"chip:cardType:min"_s)->property("chosen").toBool());
    // A second press this soon would count as a double click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    qml.click(qml.item(u"chip:type:tab"_s));
    EXPECT_EQ(scope.read(app::proxiesStyleSettingProvider).type, foundation::ProxiesType::tab);
    EXPECT_FALSE(qml.item(u"styleSection:iconStyle"_s)->isVisible());
    EXPECT_EQ(scope.read(app::proxiesStyleSettingProvider).iconStyle,
              foundation::ProxiesIconStyle::standard);
}

} // namespace

namespace {

class ProxiesOpen : public DialogQml {};

// The home node selector's switch: the page comes over the view with its floating delay test.
TEST_F(ProxiesOpen, TheSwitchPushesThePageWithTheDelayTest) {
    layout.setViewSize(900, 700);
    QQuickItem* root = qml.load(R"(
        import Norvane.Screens.Proxy
        Item {
            id: root
            Component.onCompleted: Dialogs.attach(root)
            function openProxies() { ProxiesScreens.open(root, true) }
        }
    )",
                                {900, 700});
    ASSERT_TRUE(root);
    QMetaObject::invokeMethod(root, "openProxies");
    ASSERT_TRUE(opened());
    ASSERT_TRUE(waitUntil([&] { return overlayItem("page:proxies") != nullptr; }));
    EXPECT_TRUE(overlayItem("delayTestButton")->isVisible());
    EXPECT_EQ(overlayItem("frameTitle")->property("text").toString(), u"Proxies"_s);
}

} // namespace
