/*
 * Checks the rules for the five port texts and how those texts are kept in a configuration. A
 * table of cases runs through portFieldError, which judges one field in the light of all five
 * texts and yields a message or nothing. A separate test writes texts with withPorts, reads them
 * back with portTextsOf and resets them with withDefaultPorts.
 */
#include "screens/settings/ports_form.h"

#include <gtest/gtest.h>

using namespace norvane::screens::settings;

namespace {

struct PortCase {
    const char* name;
    PortTexts ports; // mixed, port, socks, redir, tproxy
    PortField field;
    const char* expected; // "" : valid
};

class PortRules : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortRules, giveTheFirstFailingRulesMessage) {
    const auto& c = GetParam();
    const auto texts = norvane::l10n::AppTexts::placeholder();
    const std::optional<QString> error = portFieldError(*texts, c.ports, c.field);
    // A valid field yields nullopt, which becomes a null QString here; Qt compares that equal to
    // an empty one, so "" in the table matches it.
    EXPECT_EQ(error.value_or(QString()), QString::fromUtf8(c.expected));
}

// Ports a case leaves out are "0". These zeros repeat one another, yet mixedPort "1024" beside
// them is valid: a conflict must involve the judged field.
PortTexts ports(const char* mixed, const char* port = "0", const char* socks = "0",
                const char* redir = "0", const char* tproxy = "0") {
    return {QString::fromUtf8(mixed), QString::fromUtf8(port), QString::fromUtf8(socks),
            QString::fromUtf8(redir), QString::fromUtf8(tproxy)};
}

// Both bounds are inclusive: 1024 and 49151 pass, 1023 and 49152 fail. In rangeBeforeConflict the
// socks text "0" is out of range and also equals three other fields, and the range message wins.
INSTANTIATE_TEST_SUITE_P(
    PortsForm, PortRules,
    ::testing::Values(
        PortCase{"lowestBound", ports("1024"), PortField::mixedPort, ""},
        PortCase{"highestBound", ports("49151"), PortField::mixedPort, ""},
        PortCase{"belowRange", ports("1023"), PortField::mixedPort,
                 "Mixed Port must be between 1024 and 49151"},
        PortCase{"aboveRange", ports("49152"), PortField::mixedPort,
                 "Mixed Port must be between 1024 and 49151"},
        PortCase{"negativeIsARangeFault", ports("-5"), PortField::mixedPort,
                 "Mixed Port must be between 1024 and 49151"},
        PortCase{"empty", ports(""), PortField::mixedPort, "Mixed Port cannot be empty"},
        PortCase{"notAWholeNumber", ports("78.5"), PortField::mixedPort,
                 "Mixed Port must be a number"},
        PortCase{"letters", ports("7890", "http"), PortField::port, "Port must be a number"},
        PortCase{"hiddenFieldConflicts", ports("7890", "7890"), PortField::mixedPort,
                 "Please enter a different port"},
        PortCase{"bothSidesTrimmed", ports("7890", "0", " 7890 "), PortField::mixedPort,
                 "Please enter a different port"},
        PortCase{"trimmedFieldItself", ports("7890", "0", " 7890 "), PortField::socksPort,
                 "Please enter a different port"},
        PortCase{"rangeBeforeConflict", ports("7890", "0", "0"), PortField::socksPort,
                 "Socks Port must be between 1024 and 49151"},
        PortCase{"eachLabelItsOwn", ports("7890", "8000", "8001", "80"), PortField::redirPort,
                 "Redir Port must be between 1024 and 49151"},
        PortCase{"allDistinct", ports("7890", "7891", "7892", "7893", "7894"),
                 PortField::tproxyPort, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PortsForm, storesTheFivePortsAndResetsToTheDefaults) {
    norvane::core::TolvekConfig patch;
    // Set so that the checks below show both functions leaving a field other than the ports alone.
    patch.allowLan = true;
    const auto stored = withPorts(patch, ports("8000", "8001", "8002", "8003", "8004"));
    EXPECT_EQ(portTextsOf(stored), ports("8000", "8001", "8002", "8003", "8004"));
    EXPECT_TRUE(stored.allowLan);
    const auto reset = withDefaultPorts(stored);
    EXPECT_EQ(portTextsOf(reset), ports("7890"));
    EXPECT_TRUE(reset.allowLan);
}

} // namespace
