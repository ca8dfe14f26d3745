/*
 * Follows the tray from state to screen: buildTrayMenu() turns a TrayState into items, their
 * actions call TrayActions, TrayOperations changes a store, and TrayService hands icon, tooltip
 * and menu to a facility. The stages are tested apart, with fakes that log their calls as text, so
 * most expectations are lists of strings. Labels come from the localised texts of the whole
 * process, so a test that compares them keeps a Language alive while it builds the menu.
 */
#include "foundation/util/text_form.h"
#include "l10n/app_texts.h"
#include "support/fake_clipboard.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/qt_tray_facility.h"
#include "system/tray_menu.h"
#include "system/tray_operations.h"
#include "system/tray_service.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::system;
using core::Group;
using core::GroupType;

namespace {

// Makes a language current for one test; the next test starts from a fresh process's texts.
class Language {
public:
    // Waits for the texts, so a menu can be built on the next line. The name has to be one that
    // localeFromString() knows, such as en or zh_CN, because its result is dereferenced at once.
    explicit Language(const char* name) {
        test::await(l10n::AppTexts::load(*l10n::localeFromString(QString::fromLatin1(name))));
    }
    ~Language() { l10n::resetLocalisation(); }
    // A copy's destructor would reset the texts while the first object still needs them.
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
};

// Records which operation a menu item called.
class FakeTrayActions final : public TrayActions {
public:
    // One entry per call in the order of the calls: the operation's name, then its arguments.
    QStringList calls;
    QCoro::Task<> showWindow() override { return note(QStringLiteral("showWindow")); }
    QCoro::Task<> toggleStart() override { return note(QStringLiteral("toggleStart")); }
    QCoro::Task<> changeMode(Mode mode) override {
        return note(QStringLiteral("changeMode ") + foundation::toText(mode));
    }
    QCoro::Task<> selectProxy(QString group, QString proxy) override {
        return note(QStringLiteral("selectProxy %1/%2").arg(group, proxy));
    }
    QCoro::Task<> toggleTun() override { return note(QStringLiteral("toggleTun")); }
    QCoro::Task<> toggleSystemProxy() override { return note(QStringLiteral("toggleSystemProxy")); }
    QCoro::Task<> toggleAutoLaunch() override { return note(QStringLiteral("toggleAutoLaunch")); }
    QCoro::Task<> copyProxyEnv(int port) override {
        return note(QStringLiteral("copyProxyEnv %1").arg(port));
    }
    QCoro::Task<> closeApp() override { return note(QStringLiteral("closeApp")); }

private:
    // Takes the text by value, so that the coroutine frame owns it. Nothing is awaited and a QCoro
    // task starts at once, so the entry is there before the operation returns. Tests that click an
    // item without awaiting anything depend on this.
    QCoro::Task<> note(QString call) {
        calls << call;
        co_return;
    }
};

// One line per item: kind, label, "[x]" when checked; a submenu lists its items in braces.
QString render(const QList<TrayMenuItem>& items) {
    QStringList lines;
    for (const auto& item : items) {
        using Kind = TrayMenuItem::Kind;
        switch (item.kind) {
        case Kind::separator:
            lines << QStringLiteral("---");
            break;
        case Kind::submenu:
            // The nested call separates its lines with newlines, which become commas here so that
            // a submenu stays on one line: proxies a and b with b checked under Auto give "Auto
            // {a,b [x]}".
            lines << item.label + QStringLiteral(" {") + render(item.items).replace(u'\n', u',') +
                         QStringLiteral("}");
            break;
        default:
            // An item that can be checked but is not looks the same as a plain one.
            lines << item.label + (item.checked ? QStringLiteral(" [x]") : QString());
        }
    }
    return lines.join(u'\n');
}

// Gives all proxies the same type, since the menu tests tell them apart by name only.
Group group(const char* name, GroupType type, std::optional<QString> now, QStringList proxies) {
    Group g;
    g.name = QString::fromUtf8(name);
    g.type = type;
    g.now = std::move(now);
    for (const auto& proxy : proxies)
        g.all << core::Proxy{proxy, QStringLiteral("Shadowsocks"), std::nullopt};
    return g;
}

// The two sources of a selection disagree in both groups: Auto currently uses b while a is stored,
// and Pick currently uses x while y is stored. Code that reads the wrong source therefore checks
// the wrong proxy.
TrayState withGroups() {
    TrayState s;
    s.isStart = true;
    s.mode = Mode::global;
    s.tunEnable = true;
    s.groups = {group("Auto", GroupType::URLTest, QStringLiteral("b"), {"a", "b"}),
                group("Pick", GroupType::Selector, QStringLiteral("x"), {"x", "y"})};
    s.selectedMap = {{QStringLiteral("Auto"), QStringLiteral("a")},
                     {QStringLiteral("Pick"), QStringLiteral("y")}};
    return s;
}

TEST(TrayMenu, SelectionFollowsTheGroupKind) {
    const foundation::OrderedMap<QString, QString> chosen = {
        {QStringLiteral("G"), QStringLiteral("p")}};
    // Stands for a user who has not chosen anything in any group.
    const foundation::OrderedMap<QString, QString> none;
    struct Case {
        const char* name;
        GroupType type;
        std::optional<QString> now;
        // Points to one of the two maps above, which outlive the cases.
        const foundation::OrderedMap<QString, QString>* selected;
        std::optional<QString> expected;
    };
    // The second case passes an empty text as the current proxy, not a missing one, so an empty
    // name has to count as no current proxy. The last case has neither source and still expects an
    // empty text.
    const Case cases[] = {
        {"automatic group: its current proxy wins", GroupType::URLTest, QStringLiteral("q"),
         &chosen, QStringLiteral("q")},
        {"automatic group without a current proxy: the choice", GroupType::Fallback, QString(),
         &chosen, QStringLiteral("p")},
        {"selector: the choice wins", GroupType::Selector, QStringLiteral("q"), &chosen,
         QStringLiteral("p")},
        {"selector without a choice: its current proxy", GroupType::Selector, QStringLiteral("q"),
         &none, QStringLiteral("q")},
        {"selector with neither: the empty text", GroupType::Selector, std::nullopt, &none,
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Group> groups = {group("G", c.type, c.now, {"p", "q"})};
        EXPECT_EQ(selectedProxyName(groups, *c.selected, QStringLiteral("G")), c.expected);
        // A group that does not exist gives no value at all, which differs from the empty text of
        // a known group without a selection.
        EXPECT_EQ(selectedProxyName(groups, *c.selected, QStringLiteral("Other")), std::nullopt);
    }
}

TEST(TrayMenu, ItemsFollowTheState) {
    Language english("en");
    struct Case {
        const char* name;
        TrayState state;
        QStringList expected;
    };
    // By default the proxy is stopped, the mode is rule and the system proxy option is on. The
    // second case turns that option off to get the item without its mark.
    TrayState stopped;
    TrayState running = stopped;
    running.isStart = true;
    running.autoLaunch = true;
    running.systemProxy = false;
    running.mode = Mode::direct;
    const Case cases[] = {
        {"stopped: Start and no TUN or system proxy items",
         stopped,
         {"Show", "Start", "---", "Rule [x]", "Global", "Direct", "---", "Auto launch",
          "Copying environment variables", "---", "Exit"}},
        {"running without groups: no separator after the groups",
         running,
         {"Show", "Stop", "---", "Rule", "Global", "Direct [x]", "---", "TUN", "System proxy",
          "---", "Auto launch [x]", "Copying environment variables", "---", "Exit"}},
        {"groups: automatic groups check their current proxy, others the stored one",
         withGroups(),
         {"Show", "Stop", "---", "Rule", "Global [x]", "Direct", "---", "Auto {a,b [x]}",
          "Pick {x,y [x]}", "---", "TUN [x]", "System proxy [x]", "---", "Auto launch",
          "Copying environment variables", "---", "Exit"}},
    };
    // Each expected list is joined the way render() joins its lines, so one comparison covers
    // labels, marks and order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto actions = std::make_shared<FakeTrayActions>();
        EXPECT_EQ(render(buildTrayMenu(c.state, actions)), c.expected.join(u'\n'));
    }
}

TEST(TrayMenu, SeparatorsAreDisabledAndIdsAreFreshPerBuild) {
    Language english("en");
    auto actions = std::make_shared<FakeTrayActions>();
    const auto first = buildTrayMenu(withGroups(), actions);
    const auto second = buildTrayMenu(withGroups(), actions);
    QSet<int> ids;
    for (const auto* menu : {&first, &second})
        for (const auto& item : *menu) {
            // Works in both directions: a separator must be disabled, and any other item at the
            // top level must not be.
            EXPECT_EQ(item.disabled, item.kind == TrayMenuItem::Kind::separator);
            ids.insert(item.id);
            for (const auto& sub : item.items)
                ids.insert(sub.id);
        }
    // A repeated id would make the set smaller. The state has two groups of two proxies, so a
    // build has its 17 top-level items and 4 more in submenus, and two builds need 2 * (17 + 4) =
    // 42 different ids.
    EXPECT_EQ(ids.size(), 2 * (first.size() + 4));
}

TEST(TrayMenu, ARebuildAfterALanguageChangeHasItsLabels) {
    auto actions = std::make_shared<FakeTrayActions>();
    TrayState state;
    state.isStart = true;
    {
        // The block ends before English is loaded, which drops the Chinese texts first. Both
        // builds get the same state, so the labels have to be looked up while the menu is built.
        Language chinese("zh_CN");
        EXPECT_EQ(render(buildTrayMenu(state, actions)),
                  QStringList({"显示", "停止", "---", "规则 [x]", "全局", "直连", "---", "虚拟网卡",
                               "系统代理 [x]", "---", "开机自启", "复制环境变量", "---", "退出"})
                      .join(u'\n'));
    }
    Language english("en");
    EXPECT_EQ(render(buildTrayMenu(state, actions)),
              QStringList({"Show", "Stop", "---", "Rule [x]", "Global", "Direct", "---", "TUN",
                           "System proxy [x]", "---", "Auto launch",
                           "Copying environment variables", "---", "Exit"})
                  .join(u'\n'));
}

TEST(TrayMenu, ItemsCallTheirOperations) {
    Language english("en");
    auto actions = std::make_shared<FakeTrayActions>();
    TrayState state = withGroups();
    // Differs from the default 7890, so the copied port must come from the state.
    state.port = 7891;
    const auto menu = buildTrayMenu(state, actions);
    // Looks an item up by its label, or a proxy by group and name as in Pick/x, and runs the
    // action of the first match. FAIL() needs a function that returns void, which fits because the
    // actions return nothing to await.
    auto click = [&](const QString& label) {
        for (const auto& item : menu) {
            if (item.label == label)
                return item.action();
            for (const auto& sub : item.items)
                if (item.label + u'/' + sub.label == label)
                    return sub.action();
        }
        FAIL() << label.toStdString();
    };
    const std::pair<const char*, const char*> cases[] = {
        {"Show", "showWindow"},
        {"Stop", "toggleStart"},
        {"Global", "changeMode Mode.global"},
        {"Pick/x", "selectProxy Pick/x"},
        {"TUN", "toggleTun"},
        {"System proxy", "toggleSystemProxy"},
        {"Auto launch", "toggleAutoLaunch"},
        {"Copying environment variables", "copyProxyEnv 7891"},
        {"Exit", "closeApp"},
    };
    for (const auto& [label, call] : cases) {
        // Starts each case with an empty log, so an item that calls a second operation is noticed
        // too.
        actions->calls.clear();
        click(QString::fromUtf8(label));
        EXPECT_EQ(actions->calls, QStringList{QString::fromLatin1(call)}) << label;
    }
}

TEST(TrayState, EqualityHashAndTextForm) {
    const TrayState a = withGroups();
    TrayState b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Changes one thing at a time and goes back to a copy of the first state in between, so one
    // difference cannot hide that another is ignored.
    b.selectedMap.insert(QStringLiteral("Pick"), QStringLiteral("x"));
    EXPECT_NE(a, b);
    b = a;
    b.groups[1].now = QStringLiteral("y");
    EXPECT_NE(a, b);
    b = a;
    b.locale = QStringLiteral("zh_CN");
    EXPECT_NE(a, b);
    // Compares only the beginning and the end of the text; the fields in between are left open
    // here.
    EXPECT_TRUE(TrayState{}.toString().startsWith(
        QStringLiteral("TrayState(mode: Mode.rule, port: 7890, autoLaunch: false, ")));
    EXPECT_TRUE(TrayState{}.toString().endsWith(
        QStringLiteral(", brightness: Brightness.light, groups: [], selectedMap: {})")));
}

// The state behind the operations, with a log of what they changed.
class FakeTrayStore final : public TrayStore {
public:
    // These are the values before an operation runs; a case can change them first through its
    // given function.
    bool start = false;
    Mode currentMode = Mode::rule;
    bool tun = false, proxy = true, launch = false;
    // isUpdating starts as true, so "updating=0" in the log shows that the operation cleared it
    // before storing the profile. The current group is Pick, which makes a switch to GLOBAL
    // visible.
    std::optional<core::Profile> profile = [] {
        core::Profile p;
        p.id = QStringLiteral("1");
        p.currentGroupName = QStringLiteral("Pick");
        p.isUpdating = true;
        return p;
    }();
    QStringList log;

    bool isStart() const override { return start; }
    // Logs the request and leaves start as it is. A bool is written as 0 or 1.
    QCoro::Task<> updateStatus(bool s) override {
        log << QStringLiteral("updateStatus %1").arg(s);
        co_return;
    }
    Mode mode() const override { return currentMode; }
    void setMode(Mode m) override {
        currentMode = m;
        log << QStringLiteral("mode ") + foundation::toText(m);
    }
    bool tunEnable() const override { return tun; }
    // The assignment inside arg() stores the new value and passes it on to the log.
    void setTunEnable(bool e) override { log << QStringLiteral("tun %1").arg(tun = e); }
    bool systemProxy() const override { return proxy; }
    void setSystemProxy(bool e) override { log << QStringLiteral("systemProxy %1").arg(proxy = e); }
    bool autoLaunch() const override { return launch; }
    void setAutoLaunch(bool e) override { log << QStringLiteral("autoLaunch %1").arg(launch = e); }
    std::optional<core::Profile> currentProfile() const override { return profile; }
    // Writes the group, the chosen proxies and the flag. Choosing p in G while Pick is current
    // gives "store Pick {G: p} updating=0", and a profile without a group name leaves that place
    // empty.
    void storeProfile(const core::Profile& p) override {
        profile = p;
        log << QStringLiteral("store %1 %2 updating=%3")
                   .arg(p.currentGroupName.value_or(QString()), foundation::toText(p.selectedMap))
                   .arg(p.isUpdating);
    }
    void addCheckIpNum() override { log << QStringLiteral("checkIp"); }
    QCoro::Task<> changeProxy(QString g, QString p) override {
        log << QStringLiteral("changeProxy %1/%2").arg(g, p);
        co_return;
    }
    QCoro::Task<> closeApp() override {
        log << QStringLiteral("closeApp");
        co_return;
    }
};

TEST(TrayOperations, ChangeTheStateAsTheMenuAndHotKeysExpect) {
    // The given function prepares the store, op starts one operation on it, and expected is the
    // complete log in order.
    struct Case {
        const char* name;
        std::function<void(FakeTrayStore&)> given;
        std::function<QCoro::Task<>(TrayOperations&)> op;
        QStringList expected;
    };
    auto none = [](FakeTrayStore&) {};
    // The order of the entries counts: the mode is set before the profile is stored, with the IP
    // check last, and a chosen proxy is stored before the switch. cycleMode() goes from rule to
    // global and from direct back to rule, and unlike changeMode() it logs neither a store nor an
    // IP check.
    const Case cases[] = {
        {"start toggles from the running state",
         [](FakeTrayStore& s) { s.start = true; },
         [](TrayOperations& o) { return o.toggleStart(); },
         {"updateStatus 0"}},
        {"choosing Global makes GLOBAL the current group",
         none,
         [](TrayOperations& o) { return o.changeMode(Mode::global); },
         {"mode Mode.global", "store GLOBAL {} updating=0", "checkIp"}},
        {"choosing Direct leaves the group",
         none,
         [](TrayOperations& o) { return o.changeMode(Mode::direct); },
         {"mode Mode.direct", "checkIp"}},
        {"Global with GLOBAL already current stores nothing",
         [](FakeTrayStore& s) { s.profile->currentGroupName = QStringLiteral("GLOBAL"); },
         [](TrayOperations& o) { return o.changeMode(Mode::global); },
         {"mode Mode.global", "checkIp"}},
        {"the mode hot key reaching global does not touch the group",
         none,
         [](TrayOperations& o) { return o.cycleMode(); },
         {"mode Mode.global"}},
        {"the cycle wraps after direct",
         [](FakeTrayStore& s) { s.currentMode = Mode::direct; },
         [](TrayOperations& o) { return o.cycleMode(); },
         {"mode Mode.rule"}},
        {"a new proxy is stored, then switched",
         none,
         [](TrayOperations& o) { return o.selectProxy(QStringLiteral("G"), QStringLiteral("p")); },
         {"store Pick {G: p} updating=0", "changeProxy G/p"}},
        {"the proxy already chosen is switched without storing",
         [](FakeTrayStore& s) {
             // Makes the stored choice equal to the one requested below, so there is nothing new
             // to store but the switch is still asked for.
             s.profile->selectedMap.insert(QStringLiteral("G"), QStringLiteral("p"));
         },
         [](TrayOperations& o) { return o.selectProxy(QStringLiteral("G"), QStringLiteral("p")); },
         {"changeProxy G/p"}},
        {"without a profile only the core is asked",
         [](FakeTrayStore& s) { s.profile.reset(); },
         [](TrayOperations& o) { return o.selectProxy(QStringLiteral("G"), QStringLiteral("p")); },
         {"changeProxy G/p"}},
        {"toggles negate",
         none,
         [](TrayOperations& o) -> QCoro::Task<> {
             // The store starts with TUN off, the system proxy on and auto launch off, so negating
             // them gives 1, 0 and 1. Awaiting them one by one fixes the order of the log.
             co_await o.toggleTun();
             co_await o.toggleSystemProxy();
             co_await o.toggleAutoLaunch();
         },
         {"tun 1", "systemProxy 0", "autoLaunch 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own store, because the operations change it.
        auto store = std::make_shared<FakeTrayStore>();
        c.given(*store);
        TrayOperations ops(store, nullptr);
        test::await(c.op(ops));
        EXPECT_EQ(store->log, c.expected);
    }
}

TEST(TrayOperations, CopiesTheProxyCommand) {
    test::FakeClipboard clipboard;
    TrayOperations ops(std::make_shared<FakeTrayStore>(), nullptr, clipboard);
    test::await(ops.copyProxyEnv(7890));
    // The list has a single entry, so a command that was copied twice would fail here.
    EXPECT_EQ(clipboard.written, QStringList{"export all_proxy=http://127.0.0.1:7890"});
}

// Writes a QMenu in the form that render() gives to items, so the two can be compared as text.
// Separators and submenus are QActions as well, so they are sorted out before the check mark is
// looked at.
QStringList actionTexts(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("---");
        else if (a->menu())
            out << a->text() + QStringLiteral(" {") + actionTexts(a->menu()).join(u',') + u'}';
        else
            out << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
    }
    return out;
}

TEST(QtTray, MenuMirrorsTheItemsAndSurvivesARebuildFromItsOwnClick) {
    Language english("en");
    QtTrayFacility facility;
    auto actions = std::make_shared<FakeTrayActions>();
    const auto items = buildTrayMenu(withGroups(), actions);
    test::await(facility.setContextMenu(items));
    EXPECT_EQ(actionTexts(facility.menu()).join(u'\n'), render(items));

    // A click whose action rebuilds the menu at once.
    TrayMenuItem rebuild;
    rebuild.id = 1;
    rebuild.label = QStringLiteral("Rebuild");
    // Replaces the menu while it is still handling the click, so the old one must not be destroyed
    // until that click is over.
    rebuild.action = [&] { test::await(facility.setContextMenu(items)); };
    test::await(facility.setContextMenu({rebuild}));
    // QPointer does not keep the menu alive and becomes null once it is destroyed.
    QPointer<QMenu> old = facility.menu();
    old->actions().first()->trigger();
    // No event loop runs here, so the deferred deletion of the old menu has to be delivered by
    // hand before its end can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    // The facility now has to hold the menu set during the click, without the Rebuild item.
    EXPECT_EQ(actionTexts(facility.menu()).join(u'\n'), render(items));
}

// A tray that records what it was given and lets a test press its icon.
class FakeTrayFacility final : public TrayFacility {
public:
    QStringList calls;
    QList<TrayMenuItem> menu;
    QCoro::Task<> setIcon(QImage image, bool isTemplate) override {
        // Logs the size independent of the pixel ratio: an image of 36 by 36 pixels at ratio 2
        // reads as 18x18.
        calls << QStringLiteral("icon %1x%2 template=%3")
                     .arg(image.deviceIndependentSize().width())
                     .arg(image.deviceIndependentSize().height())
                     .arg(isTemplate);
        co_return;
    }
    QCoro::Task<> setToolTip(QString text) override {
        calls << QStringLiteral("tooltip ") + text;
        co_return;
    }
    QCoro::Task<> setContextMenu(QList<TrayMenuItem> items) override {
        calls << QStringLiteral("menu");
        // Keeps the latest items only; how often a menu was sent can be seen from the calls.
        menu = items;
        co_return;
    }
    QCoro::Task<> popUpContextMenu() override {
        calls << QStringLiteral("popup");
        co_return;
    }
};

TEST(TrayService, EveryBuildSendsIconTooltipAndMenuAndClicksAreAnswered) {
    Language english("en");
    FakeTrayFacility facility;
    auto actions = std::make_shared<FakeTrayActions>();
    TrayService service(&facility, actions, nullptr);
    // The first build goes to the service directly, the second through updateTray(), which also
    // accepts a null service.
    test::await(service.updateMenu(TrayState{}));
    test::await(updateTray(&service, withGroups()));
    test::await(updateTray(nullptr, withGroups())); // no tray: nothing
    // Two builds give two full rounds in the same order. Icon and tooltip are sent again even
    // though they have not changed.
    EXPECT_EQ(facility.calls, (QStringList{"icon 18x18 template=1", "tooltip ORVIX", "menu",
                                           "icon 18x18 template=1", "tooltip ORVIX", "menu"}));
    EXPECT_EQ(render(facility.menu), render(buildTrayMenu(withGroups(), actions)));

    facility.calls.clear();
    // No events are processed between these signals and the check, so the service has to answer
    // them at once.
    Q_EMIT facility.rightButtonDown();
    Q_EMIT facility.leftButtonDown(); // no window service: nothing happens
    EXPECT_EQ(facility.calls, QStringList{"popup"});
}

} // namespace
