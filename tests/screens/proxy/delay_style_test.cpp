#include "screens/proxy/delay_style.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using norvane::screens::DelayStyle;

namespace {

struct StyleCase {
    int delay;
    QColor color;
    const char* badge;
    const char* card;
};

class DelayStyleRule : public ::testing::TestWithParam<StyleCase> {};

TEST_P(DelayStyleRule, ColoursAndWritesADelay) {
    const StyleCase& c = GetParam();
    EXPECT_EQ(DelayStyle::color(c.delay), c.color);
    EXPECT_EQ(DelayStyle::color(c.delay).alpha(), 255);
    EXPECT_EQ(DelayStyle::badgeText(c.delay), QString::fromLatin1(c.badge));
    EXPECT_EQ(DelayStyle::cardText(c.delay), QString::fromLatin1(c.card));
}

const QColor red(0xF4, 0x43, 0x36);
const QColor green(0x4C, 0xAF, 0x50);
const QColor amber(0xC5, 0x7F, 0x0A);

INSTANTIATE_TEST_SUITE_P(Delays, DelayStyleRule,
                         ::testing::Values(StyleCase{-1, red, "Timeout", "Timeout"},
                                           StyleCase{-5000, red, "Timeout", "Timeout"},
                                           StyleCase{1, green, "1ms", "1 ms"},
                                           StyleCase{120, green, "120ms", "120 ms"},
                                           StyleCase{599, green, "599ms", "599 ms"},
                                           StyleCase{600, amber, "600ms", "600 ms"},
                                           StyleCase{4321, amber, "4321ms", "4321 ms"}),
                         [](const auto& info) {
                             const int d = info.param.delay;
                             return (d < 0 ? std::string("minus") : std::string("plus")) +
                                    std::to_string(d < 0 ? -d : d);
                         });

} // namespace
