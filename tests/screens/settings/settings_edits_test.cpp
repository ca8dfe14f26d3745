/*
 * Runs the four settings resets against a heavily edited configuration and checks what they
 * restore and what they leave. The fixture stores edited() in the global state, run() passes a
 * scripted answer to the reset and waits for its task, and the tests compare the held
 * configuration with edited() plus the expected changes. A second, table-driven part checks the
 * messages for the keep-alive interval and the test URL.
 */
#include "screens/settings/settings_edits.h"

#include "app/state/state_fixture.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::screens::settings;
using app::networkSettingProvider;
using app::overrideDnsProvider;
using app::patchTolvekConfigProvider;
using app::vpnSettingProvider;

namespace {

// The captures live in the closure and not in the coroutine frame, so the returned object must
// outlive the task it starts, and the counter behind asked must outlive both.
ConfirmReset answering(bool answer, int* asked) {
    return [answer, asked]() -> QCoro::Task<bool> {
        ++*asked;
        co_return answer;
    };
}

// A configuration far from every default, so that a reset shows what it touched.
core::Config edited() {
    core::Config config;
    config.overrideDns = true;
    auto& patch = config.patchTolvekConfig;
    patch.mixedPort = 8000;
    patch.port = 8001;
    patch.mode = core::Mode::global;
    patch.hosts.insert(QStringLiteral("nas.home"), QStringLiteral("10.1.1.2"));
    patch.dns.enable = false;
    // Emptied lists matter as much as changed values: a reset has to bring the default entries
    // back, not merely keep what is there.
    patch.dns.fakeIpFilter = {};
    patch.dns.nameserverPolicy = {};
    patch.dns.nameserverPolicy.insert(QStringLiteral("+.corp"), QStringLiteral("10.0.0.9"));
    patch.dns.fallback = {QStringLiteral("tls://9.9.9.9")};
    patch.dns.fallbackFilter.geoip = false;
    patch.dns.fallbackFilter.domain = {};
    patch.tun.enable = false;
    patch.tun.device = QStringLiteral("utun9");
    patch.tun.autoRoute = true;
    patch.tun.stack = core::TunStack::gvisor;
    patch.tun.dnsHijack = {};
    patch.tun.routeAddress = {QStringLiteral("10.0.0.0/8")};
    config.vpnProps.enable = false;
    config.vpnProps.systemProxy = false;
    config.vpnProps.ipv6 = true;
    config.vpnProps.allowBypass = false;
    config.vpnProps.dnsHijacking = true;
    config.vpnProps.accessControl.enable = true;
    config.vpnProps.accessControl.acceptList = {QStringLiteral("app.one")};
    // networkProps.systemProxy is a separate field from vpnProps.systemProxy above. Both are false
    // here, so the network reset can be seen to restore the VPN one and keep this one.
    config.networkProps.systemProxy = false;
    config.networkProps.bypassDomain = {QStringLiteral("only.me")};
    config.networkProps.routeMode = foundation::RouteMode::bypassPrivate;
    config.networkProps.autoSetSystemDns = false;
    return config;
}

class SettingsResets : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // Stored after the base SetUp and before any test body, so the resets start from the
        // edited values.
        app::globalState().setConfig(edited());
    }
    // Returns the reset's own result: true once it was confirmed and carried out, false when the
    // answer was no. The temporary callback lives until await returns, as both are in one full
    // expression.
    bool run(QCoro::Task<bool> (*reset)(ContainerScope&, ConfirmReset), bool answer) {
        return test::await(reset(scope, answering(answer, &asked)));
    }
    // GoogleTest builds a new fixture for each test, so the count starts at 0 every time.
    int asked = 0;
};

TEST_F(SettingsResets, withoutAConfirmationChangeNothing) {
    for (auto* reset : {&resetDnsSettings, &resetNetworkSettings, &resetBypassDomain, &resetPorts})
        EXPECT_FALSE(run(reset, false));
    // Four refused resets add up to four questions, so a refusal comes from the answer and not
    // from skipping the question.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(heldConfig(), edited());
}

TEST_F(SettingsResets, dnsResetReplacesTheWholeRecordOnly) {
    EXPECT_TRUE(run(&resetDnsSettings, true));
    core::Config expected = edited();
    expected.patchTolvekConfig.dns = core::Dns{};
    EXPECT_EQ(heldConfig(), expected);
    // The override flag sits beside the DNS record in the configuration, not inside it, so it
    // keeps its edited value.
    EXPECT_TRUE(scope.read(overrideDnsProvider));
    // edited() emptied this list, so three entries can only come from the default record.
    EXPECT_EQ(scope.read(patchTolvekConfigProvider).dns.fallbackFilter.domain.size(), 3);
}

TEST_F(SettingsResets, networkResetRestoresTheVpnFlagsAndTheTunRecord) {
    auto vpn = scope.listen(vpnSettingProvider, [](auto, const auto&) {}); // a live container
    EXPECT_TRUE(run(&resetNetworkSettings, true));
    core::Config expected = edited();
    expected.vpnProps = foundation::VpnProps{};
    // Access control is part of vpnProps but survives the reset, so the enabled flag and "app.one"
    // are put back into the expected value.
    expected.vpnProps.accessControl = edited().vpnProps.accessControl;
    expected.patchTolvekConfig.tun = core::Tun::defaultRecord();
    EXPECT_EQ(heldConfig(), expected);
    const core::Tun tun = scope.read(patchTolvekConfigProvider).tun;
    // Literal values pin the default record itself; the comparison above would still hold if
    // defaultRecord() changed.
    EXPECT_TRUE(tun.enable);
    EXPECT_EQ(tun.device, QStringLiteral("ORVIX"));
    EXPECT_EQ(tun.dnsHijack, QList<QString>{QStringLiteral("any:53")});
    EXPECT_TRUE(tun.routeAddress.isEmpty());
}

TEST_F(SettingsResets, bypassResetRestoresTheSeventeenEntries) {
    EXPECT_TRUE(run(&resetBypassDomain, true));
    core::Config expected = edited();
    expected.networkProps.bypassDomain = foundation::defaultBypassDomain();
    EXPECT_EQ(heldConfig(), expected);
    const auto bypass = scope.read(networkSettingProvider).bypassDomain;
    // Must stop the test on a mismatch, since index 16 below is valid only with at least 17
    // entries.
    ASSERT_EQ(bypass.size(), 17);
    EXPECT_EQ(bypass[5], QStringLiteral("localhost"));
    EXPECT_EQ(bypass[13], QStringLiteral("172.2*"));
    EXPECT_EQ(bypass[16], QStringLiteral("192.168.*"));
}

TEST_F(SettingsResets, portsResetStoresTheDefaultPorts) {
    EXPECT_TRUE(run(&resetPorts, true));
    core::Config expected = edited();
    // Two assignments are enough: edited() moved just mixedPort and port, and the other three
    // ports already hold their defaults.
    expected.patchTolvekConfig.mixedPort = 7890;
    expected.patchTolvekConfig.port = 0;
    EXPECT_EQ(heldConfig(), expected);
}

struct TextCase {
    const char* name;
    // A plain function pointer lets both validators share one table and one test body.
    std::optional<QString> (*check)(const l10n::AppTexts&, const QString&);
    const char* text;
    const char* expected;
};

class TextEntryChecks : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextEntryChecks, acceptOrName) {
    const auto& c = GetParam();
    const auto texts = l10n::AppTexts::placeholder();
    EXPECT_EQ(c.check(*texts, QString::fromUtf8(c.text)).value_or(QString()),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    GeneralRows, TextEntryChecks,
    ::testing::Values(
        TextCase{"intervalEmpty", &keepAliveIntervalError, "", "Interval cannot be empty"},
        TextCase{"intervalText", &keepAliveIntervalError, "30s", "Interval must be a number"},
        TextCase{"intervalZero", &keepAliveIntervalError, "0", ""},
        TextCase{"intervalNegative", &keepAliveIntervalError, "-15", ""},
        TextCase{"urlEmpty", &testUrlError, "", "Test url cannot be empty"},
        TextCase{"urlCapitalScheme", &testUrlError, "HTTPS://example.org/generate_204",
                 "Test url must be a url"},
        TextCase{"urlNoScheme", &testUrlError, "example.org", "Test url must be a url"},
        TextCase{"urlFtp", &testUrlError, "ftp://example.org", ""},
        TextCase{"urlHttps", &testUrlError, "https://example.org/generate_204", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
