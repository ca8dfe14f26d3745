/*
 * Checks how a delay is coloured and written, first in the DelayStyle functions and then in the
 * DelayBadge item loaded from QML. The table test applies one rule to several delays. The badge
 * test changes the delay property step by step, lets the item settle and reads its text and
 * visible parts. It also covers two states that the table leaves out, no delay set yet and a delay
 * of 0.
 */
#include "screens/proxy/delay_style.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using norvane::screens::DelayStyle;

namespace {

// The badge and the card write the same delay differently, 120ms against 120 ms, so both texts are
// listed.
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

// 599 and 600 stand on either side of the change from green to amber. -1 and -5000 show that the
// size of a negative delay does not matter.
INSTANTIATE_TEST_SUITE_P(Delays, DelayStyleRule,
                         ::testing::Values(StyleCase{-1, red, "Timeout", "Timeout"},
                                           StyleCase{-5000, red, "Timeout", "Timeout"},
                                           StyleCase{1, green, "1ms", "1 ms"},
                                           StyleCase{120, green, "120ms", "120 ms"},
                                           StyleCase{599, green, "599ms", "599 ms"},
                                           StyleCase{600, amber, "600ms", "600 ms"},
                                           StyleCase{4321, amber, "4321ms", "4321 ms"}),
                         [](const auto& info) {
                             // GoogleTest allows no minus sign in a test name, so the sign is
                             // spelled out: -1 becomes minus1 and 120 becomes plus120.
                             const int d = info.param.delay;
                             return (d < 0 ? std::string("minus") : std::string("plus")) +
                                    std::to_string(d < 0 ? -d : d);
                         });

} // namespace

#include "shell/qml_fixture.h"

#include <QQuickItem>

namespace {

// The root counts the taps in a property, so the test can read them without a receiver in C++.
const QByteArray badgeRoot = R"(
    import Norvane.Screens.Proxy
    Item {
        property int taps: 0
        DelayBadge { objectName: "badge"; onTapped: parent.taps++ }
    }
)";

// What the badge shows for each kind of value, as a user sees it.
TEST(DelayBadge, ShowsRunningUntestedAndMeasuredStates) {
    norvane::test::QmlFixture qml;
    QQuickItem* root = qml.load(badgeRoot);
    ASSERT_TRUE(root);
    QQuickItem* badge = qml.item(QStringLiteral("badge"));
    ASSERT_TRUE(badge);
    // A missing item counts as not shown, so the check holds whether the badge hides a part or
    // does not create it.
    const auto shown = [&](const char* name) {
        QQuickItem* item = norvane::test::QmlFixture::findItem(badge, QString::fromLatin1(name));
        return item && item->isVisible();
    };
    // Looks the text item up on each call, so the badge may rebuild its content between steps, but
    // the item has to exist in every state.
    const auto text = [&] {
        return norvane::test::QmlFixture::findItem(badge, QStringLiteral("delayBadgeText"))
            ->property("text")
            .toString();
    };
    // No delay has been set yet, which is a state of its own and differs from 0.
    EXPECT_EQ(text(), QStringLiteral("自动测试中"));
    EXPECT_TRUE(shown("delayBadgeRefresh"));

    // 0 stands for a test in progress: the ring takes the place of the dot.
    badge->setProperty("delay", 0);
    qml.settle();
    EXPECT_EQ(text(), QStringLiteral("测试中"));
    EXPECT_TRUE(shown("delayBadgeRing"));
    EXPECT_FALSE(shown("delayBadgeDot"));

    // With a result present the dot is back, and its text has the colour the table expects for a
    // negative delay.
    badge->setProperty("delay", -1);
    qml.settle();
    EXPECT_EQ(text(), QStringLiteral("Timeout"));
    EXPECT_TRUE(shown("delayBadgeDot"));
    EXPECT_EQ(norvane::test::QmlFixture::findItem(badge, QStringLiteral("delayBadgeText"))
                  ->property("color")
                  .value<QColor>(),
              QColor(0xF4, 0x43, 0x36));

    badge->setProperty("delay", 600);
    qml.settle();
    EXPECT_EQ(text(), QStringLiteral("600ms"));
    EXPECT_FALSE(shown("delayBadgeRing"));

    qml.click(badge);
    EXPECT_EQ(root->property("taps").toInt(), 1);
}

} // namespace
