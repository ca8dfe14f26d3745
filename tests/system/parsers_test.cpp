/*
 * Feeds networksetup and route output, loaded through toolOutput or written inline, to the parsers
 * and compares the values they return. The list parsers answer text without usable entries with an
 * empty list. The parsers for a single value, the route interface and the proxy setting, return
 * nullopt, so a caller can tell an unreadable answer from a real one.
 */
#include "support/print_qt.h"
#include "system/dns_parsers.h"
#include "system/system_proxy_restore_record.h"
#include "system_test_support.h"

#include <gtest/gtest.h>

using namespace norvane::system;
using norvane::test::toolOutput;

namespace norvane::system {
// Has to be in the namespace of MacOSNetworkService, because googletest finds it by
// argument-dependent lookup. Failed comparisons then print the service's toString text.
inline void PrintTo(const MacOSNetworkService& s, std::ostream* os) {
    *os << s.toString().toStdString();
}
} // namespace norvane::system

namespace {

TEST(ToolOutputParsers, ServiceListDropsHeaderAndDisabledServices) {
    struct Case {
        QString text;
        QStringList names;
    };
    // The third text shows the trimming: surrounding blanks and the carriage return are cut from
    // the name, and the blank line adds no entry.
    const std::vector<Case> cases{
        {toolOutput("listallnetworkservices.txt"), {"Wi-Fi", "Thunderbolt Bridge"}},
        {toolOutput("listallnetworkservices_mixed.txt"),
         {"USB 10/100/1000 LAN", "Wi-Fi", "Corporate VPN", "Thunderbolt Bridge"}},
        {"  Wi-Fi  \r\n\n", {"Wi-Fi"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseServiceList(c.text), c.names) << c.text.toStdString();
}

TEST(ToolOutputParsers, ServiceOrderPairsNamesWithDevices) {
    EXPECT_EQ(parseNetworkServiceOrder(toolOutput("listnetworkserviceorder.txt")),
              (std::vector<MacOSNetworkService>{{"USB 10/100/1000 LAN", "en7"},
                                                {"Wi-Fi", "en0"},
                                                {"Thunderbolt Bridge", "bridge0"}}));
    struct Case {
        const char* what;
        QString text;
        std::vector<MacOSNetworkService> services;
    };
    // A name waits until a device line completes it. "Second" replaces the waiting "First" and
    // takes en1, and an empty device discards the VPN, so that en5 cannot be attached to it.
    const std::vector<Case> cases{
        {"a VPN without device does not take the next, disabled, service's device",
         "(1) VPN\n(Hardware Port: L2TP, Device: )\n(*) Old\n(Hardware Port: Ethernet, Device: "
         "en5)\n",
         {}},
        {"a name without device line is replaced by the next one",
         "(1) First\n(2) Second\n(Hardware Port: Ethernet, Device: en1)\n",
         {{"Second", "en1"}}},
        {"a device line without a pending name is ignored",
         "(Hardware Port: Ethernet, Device: en1)\n(3)   Spaced Name  \n(Device: en2)\n",
         {{"Spaced Name", "en2"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNetworkServiceOrder(c.text), c.services) << c.what;
}

TEST(ToolOutputParsers, DefaultRouteInterfaceIsTheIndentedInterfaceLine) {
    EXPECT_EQ(parseDefaultRouteInterface(toolOutput("route_get_default.txt")), QString("en0"));
    EXPECT_EQ(parseDefaultRouteInterface("interface: utun3\n"), QString("utun3"));
    EXPECT_EQ(parseDefaultRouteInterface("route: writing to routing socket: not in table\n"),
              std::nullopt);
    // A label without a value gives nullopt, not an empty name and not text from the following
    // line.
    EXPECT_EQ(parseDefaultRouteInterface("  interface:\n  gateway: x\n"), std::nullopt);
}

TEST(ToolOutputParsers, DnsServersAndBypassDomains) {
    // networksetup reports missing servers as a sentence, which must not be taken for a server
    // name.
    EXPECT_EQ(parseDnsServers(toolOutput("getdnsservers_none.txt")), QStringList{});
    EXPECT_EQ(parseDnsServers(toolOutput("getdnsservers_two.txt")),
              (QStringList{"192.168.1.1", "8.8.4.4"}));
    EXPECT_EQ(parseDnsServers(" \n"), QStringList{});
    EXPECT_EQ(parseBypassDomains(toolOutput("getproxybypassdomains_none.txt")), QStringList{});
    EXPECT_EQ(parseBypassDomains(toolOutput("getproxybypassdomains_two.txt")),
              (QStringList{"*.corp.example", "169.254/16"}));
}

TEST(ToolOutputParsers, ProxyServerSetting) {
    // A proxy that is off with an empty server and port 0 is a valid setting, to be recorded like
    // any other.
    EXPECT_EQ(parseProxyServerSetting(toolOutput("getwebproxy_off.txt")),
              (ProxyServerSetting{false, "", 0}));
    EXPECT_EQ(parseProxyServerSetting(toolOutput("getwebproxy_corp.txt")),
              (ProxyServerSetting{true, "proxy.corp.example", 3128}));
    // Error text, an unknown Enabled word, a port that is no number and a null string are each
    // refused as a whole, so no half-read setting can end up in a restore record.
    for (const QString& bad : {QString("** Error: The parameters were not valid.\n"),
                               QString("Enabled: Maybe\nServer: x\nPort: 1\n"),
                               QString("Enabled: Yes\nServer: x\nPort: many\n"), QString()})
        EXPECT_EQ(parseProxyServerSetting(bad), std::nullopt) << bad.toStdString();
}

} // namespace
