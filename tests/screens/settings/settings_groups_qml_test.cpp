#include "settings_qml_fixture.h"

#include "screens/settings/settings_groups_state.h"

#include <QCoro/QCoroTask>

using namespace norvane;
using namespace norvane::screens::settings;
using namespace norvane::test;

namespace {

// The basic configuration page with states built as the root builds them, and the group pages
// it opens in the page frame.
class SettingsGroupsQml : public SettingsQml {
protected:
    QQuickItem* open() {
        state = std::make_unique<SettingsGroupsState>(scope, guard, resetQuestion(&dialogs));
        return loadPage("Loader { anchors.fill: parent; active: !!root.groups;"
                        " sourceComponent: SettingsGroupsPage { state: root.groups } }",
                        {{QStringLiteral("groups"), QVariant::fromValue(state.get())}});
    }
    // Opens the group's page; its frame's title.
    QString openGroup(const char* key) {
        click(overlayItem((QByteArray("group_") + key).constData()));
        if (!opened())
            return QStringLiteral("<not opened>");
        return overlayItem("frameTitle")->property("text").toString();
    }
    void answerReset(bool confirm) {
        click(overlayItem("resetAction"));
        ASSERT_TRUE(waitUntil([&] { return overlayItem("tipDialog") != nullptr; }));
        EXPECT_EQ(textOf(overlayItem("tipDialog"), "dialogTitle"), QStringLiteral("Reset"));
        click(overlayItem(confirm ? "tipConfirm" : "tipCancel"));
        ASSERT_TRUE(waitUntil([&] { return overlayItem("tipDialog") == nullptr; }));
    }
    [[nodiscard]] static const core::Config& config() { return app::globalState().config(); }

    struct NoFailures final : shell::SafeRunSurface {
        void showMessage(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
        void showTipDialog(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    } failures;
    shell::LoadingFlag loading{{}};
    shell::SafeRunner guard{loading, failures};
    std::unique_ptr<SettingsGroupsState> state;
};

TEST_F(SettingsGroupsQml, listsTheThreeGroupsWithTheirIconsAndTexts) {
    ASSERT_TRUE(open());
    const std::vector<std::tuple<const char*, const char*, const char*>> groups = {
        {"general", "General", "Modify general settings"},
        {"network", "Network", "Modify network-related settings"},
        {"dns", "DNS", "Update DNS related settings"}};
    for (const auto& [key, title, subtitle] : groups) {
        QQuickItem* group = overlayItem((QByteArray("group_") + key).constData());
        ASSERT_TRUE(group) << key;
        EXPECT_EQ(textOf(group, "listItemTitle"), QLatin1String(title));
        EXPECT_EQ(textOf(group, "listItemSubtitle"), QLatin1String(subtitle));
    }
}

// The titles follow the language, on the list and on the open page, except the fixed "DNS"
// and "IPv6"; the member names of the choices stay as they are.
TEST_F(SettingsGroupsQml, theTextsFollowTheLanguageButTheFixedOnes) {
    // The next test starts in English again, however this one ends.
    const struct Restore {
        ~Restore() { l10n::resetLocalisation(); }
    } restore;
    ASSERT_TRUE(open());
    QCoro::waitFor(l10n::AppTexts::load(
        l10n::Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN"))));
    qml.settle();
    EXPECT_EQ(textOf(overlayItem("group_general"), "listItemTitle"), QStringLiteral("常规"));
    EXPECT_EQ(textOf(overlayItem("group_network"), "listItemTitle"), QStringLiteral("网络"));
    EXPECT_EQ(textOf(overlayItem("group_dns"), "listItemTitle"), QStringLiteral("DNS"));
    EXPECT_EQ(textOf(overlayItem("group_dns"), "listItemSubtitle"),
              QStringLiteral("更新 DNS 相关设置"));
    EXPECT_EQ(openGroup("dns"), QStringLiteral("DNS"));
    EXPECT_EQ(textOf(overlayItem("row_dnsIpv6"), "listItemTitle"), QStringLiteral("IPv6"));
    EXPECT_EQ(textOf(overlayItem("row_dnsMode"), "listItemSubtitle"), QStringLiteral("fakeIp"));
    ASSERT_TRUE(dialogs.dismissTop());
    ASSERT_TRUE(allClosed());
    EXPECT_EQ(openGroup("general"), QStringLiteral("常规"));
    EXPECT_EQ(textOf(overlayItem("row_logLevel"), "listItemTitle"), QStringLiteral("日志等级"));
}

// Each group opens its own page under the group's title; only Network and DNS offer Reset.
TEST_F(SettingsGroupsQml, eachGroupOpensItsPageAndOnlyNetworkAndDnsCanReset) {
    ASSERT_TRUE(open());
    const std::vector<std::tuple<const char*, const char*, const char*, bool>> pages = {
        {"general", "General", "row_logLevel", false},
        {"network", "Network", "row_systemProxy", true},
        {"dns", "DNS", "row_overrideDns", true}};
    for (const auto& [key, title, firstRow, resettable] : pages) {
        EXPECT_EQ(openGroup(key), QLatin1String(title));
        EXPECT_TRUE(overlayItem(firstRow)) << key;
        EXPECT_EQ(overlayItem("resetAction") != nullptr, resettable) << key;
        ASSERT_TRUE(dialogs.dismissTop());
        ASSERT_TRUE(allClosed());
    }
}

// The DNS reset asks first; Cancel keeps the user's record, Confirm puts the whole record back
// to its default and leaves override DNS and everything outside the DNS record as it was.
TEST_F(SettingsGroupsQml, theDnsResetAsksThenRestoresTheWholeDnsRecord) {
    core::Config edited;
    edited.overrideDns = true;
    edited.patchTolvekConfig.dns.nameserver = {QStringLiteral("https://dns.example/dns-query")};
    edited.patchTolvekConfig.dns.fakeIpFilter = {};
    edited.patchTolvekConfig.dns.fallbackFilter.geoipCode = QStringLiteral("US");
    edited.patchTolvekConfig.hosts.insert(QStringLiteral("a.example"), QStringLiteral("1.2.3.4"));
    app::globalState().setConfig(edited);
    ASSERT_TRUE(open());
    EXPECT_EQ(openGroup("dns"), QStringLiteral("DNS"));

    answerReset(false);
    EXPECT_EQ(config(), edited);

    answerReset(true);
    core::Config expected = edited;
    expected.patchTolvekConfig.dns = core::Dns{};
    EXPECT_EQ(config(), expected);
    EXPECT_EQ(textOf(overlayItem("row_geoipCode"), "listItemSubtitle"), QStringLiteral("CN"))
        << "the page shows the restored record";
}

// A second Reset while the question is open asks nothing more; once answered the page is free.
TEST_F(SettingsGroupsQml, aResetAsksOneQuestionAtATime) {
    ASSERT_TRUE(open());
    state->dns()->reset();
    ASSERT_TRUE(waitUntil([&] { return overlayItem("tipDialog") != nullptr; }));
    EXPECT_TRUE(state->dns()->busy());
    state->dns()->reset();
    state->network()->resetBypassDomain();
    qml.settle();
    EXPECT_EQ(dialogs.openRoutes(), 2) << "the DNS question and the network one";
    while (dialogs.dismissTop())
        qml.settle();
    ASSERT_TRUE(waitUntil([&] { return !state->dns()->busy() && !state->network()->busy(); }));
    EXPECT_EQ(config(), core::Config{}) << "a dismissed question resets nothing";
}

// The network reset: the five VPN flags (access control kept), then the default TUN record;
// the system proxy, bypass list, ports and the other patch fields stay.
TEST_F(SettingsGroupsQml, theNetworkResetRestoresTheVpnFlagsAndTheTunRecord) {
    core::Config edited;
    edited.vpnProps.enable = false;
    edited.vpnProps.systemProxy = false;
    edited.vpnProps.ipv6 = true;
    edited.vpnProps.allowBypass = false;
    edited.vpnProps.dnsHijacking = true;
    edited.vpnProps.accessControl.enable = true;
    edited.patchTolvekConfig.tun.enable = false;
    edited.patchTolvekConfig.tun.device = QStringLiteral("utun9");
    edited.patchTolvekConfig.tun.autoRoute = true;
    edited.patchTolvekConfig.tun.stack = core::TunStack::gvisor;
    edited.patchTolvekConfig.tun.dnsHijack = {};
    edited.patchTolvekConfig.tun.routeAddress = {QStringLiteral("10.0.0.0/8")};
    edited.patchTolvekConfig.mixedPort = 8000;
    edited.networkProps.systemProxy = false;
    edited.networkProps.bypassDomain = {QStringLiteral("only.example")};
    edited.networkProps.autoSetSystemDns = false;
    app::globalState().setConfig(edited);
    ASSERT_TRUE(open());
    EXPECT_EQ(openGroup("network"), QStringLiteral("Network"));

    answerReset(false);
    EXPECT_EQ(config(), edited);

    answerReset(true);
    core::Config expected = edited;
    expected.vpnProps = foundation::VpnProps{};
    expected.vpnProps.accessControl = edited.vpnProps.accessControl;
    expected.patchTolvekConfig.tun = core::Tun::defaultRecord();
    EXPECT_EQ(config(), expected);
    const core::Tun& tun = config().patchTolvekConfig.tun;
    EXPECT_TRUE(tun.enable);
    EXPECT_EQ(tun.device, QStringLiteral("ORVIX"));
    EXPECT_EQ(tun.stack, core::TunStack::mixed);
    EXPECT_EQ(tun.dnsHijack, QList<QString>{QStringLiteral("any:53")});
    EXPECT_TRUE(tun.routeAddress.isEmpty());
    EXPECT_TRUE(findItem(overlayItem("row_tun"), QStringLiteral("listItemSwitch"))
                    ->property("checked")
                    .toBool());
    EXPECT_EQ(textOf(overlayItem("row_stackMode"), "listItemSubtitle"), QStringLiteral("mixed"));
}

// The bypass list's editor page carries its own Reset: the 17 default entries, nothing else.
TEST_F(SettingsGroupsQml, theBypassListPageResetsTheListToItsDefault) {
    core::Config edited;
    edited.networkProps.bypassDomain = {QStringLiteral("only.example")};
    edited.networkProps.systemProxy = false;
    app::globalState().setConfig(edited);
    ASSERT_TRUE(open());
    openGroup("network");
    click(overlayItem("row_bypassDomain"));
    ASSERT_TRUE(opened());
    QQuickItem* editor = overlayItem("listEditor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->property("items").toStringList(), QStringList{"only.example"});

    click(overlayItem("bypassResetAction"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("tipDialog") != nullptr; }));
    click(overlayItem("tipConfirm"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("tipDialog") == nullptr; }));
    core::Config expected = edited;
    expected.networkProps.bypassDomain = foundation::defaultBypassDomain();
    EXPECT_EQ(config(), expected);
    EXPECT_EQ(config().networkProps.bypassDomain.size(), 17);
    EXPECT_EQ(editor->property("items").toStringList().size(), 17) << "the editor shows it";
}

// The Port row of the general page shows the mixed port and opens the ports form over it.
TEST_F(SettingsGroupsQml, thePortRowOpensThePortsForm) {
    ASSERT_TRUE(open());
    openGroup("general");
    EXPECT_EQ(textOf(overlayItem("row_ports"), "listItemSubtitle"), QStringLiteral("7890"));
    click(overlayItem("row_ports"));
    ASSERT_TRUE(opened());
    ASSERT_TRUE(overlayItem("portsForm"));
    EXPECT_EQ(overlayItem("portField0")->property("text").toString(), QStringLiteral("7890"));
}

} // namespace
