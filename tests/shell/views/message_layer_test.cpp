/*
 * Drives the on-screen message card from showMessage to its disappearance. Messages are queued,
 * the layer shows one card at a time, and a click, a sideways swipe or the passing of time removes
 * it. How long a card stays is governed by a fake clock, while its movement is awaited by polling
 * until the card rests at the expected place.
 */
#include "views_fixture.h"

#include "foundation/log/message_queue.h"
#include "support/task_driver.h"

#include <chrono>

using namespace norvane;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

// Looks the card and its parts up by object name at each call, because they come and go with the
// messages; a stored pointer could outlive its item.
class MessageLayerQml : public ViewsQml {
protected:
    QQuickItem* load(QSizeF size) { return qml.load("MessageLayer {}", size); }
    QQuickItem* card() { return inWindow(QStringLiteral("commonMessage")); }
    QString shown() {
        QQuickItem* text = inWindow(QStringLiteral("commonMessageText"));
        // No card reads as an empty string, so callers can compare texts without a null check.
        return text ? text->property("text").toString() : QString();
    }
    // The card where it rests once its entrance is over.
    bool settledAt(QRectF expected) {
        // The card is fetched afresh on each poll and compared in scene coordinates. Both
        // rectangles are widened to whole pixels, so a fractional position does not cause a false
        // mismatch.
        return waitUntil([&] {
            QQuickItem* item = card();
            return item && item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                                   .toAlignedRect() == expected.toAlignedRect();
        });
    }

    // Declared before the override that refers to it, and therefore destroyed after it.
    foundation::FakeClock clock;
    foundation::Clock::Override use{clock};
};

TEST_F(MessageLayerQml, showsOneCardInTheTopEndCornerThatClosesAtOnce) {
    ASSERT_TRUE(load({1000, 700}));
    foundation::showMessage(QStringLiteral("Profile updated"));
    foundation::showMessage(QStringLiteral("Core restarted"));
    qml.settle();
    ASSERT_TRUE(card());
    EXPECT_EQ(shown(), QStringLiteral("Profile updated"));
    // At most 500 wide, 12 from the end edge, 68 from the top.
    const qreal height = card()->height();
    // 1000 - 12 - 500 puts the left edge at 488. The height depends on the text, so it is taken
    // from the card itself.
    EXPECT_TRUE(settledAt({1000 - 12 - 500, 68, 500, height}));

    click(inWindow(QStringLiteral("commonMessageClose")));
    // The clock has not moved since the click, so the second message cannot owe its place to a
    // timeout.
    EXPECT_EQ(shown(), QStringLiteral("Core restarted")) << "the next one without waiting";
    clock.advance(3s);
    qml.settle();
    EXPECT_FALSE(card());
}

TEST_F(MessageLayerQml, aSidewaysSwipeClosesTheCardAndAShortOneSpringsBack) {
    ASSERT_TRUE(load({1000, 700}));
    foundation::showMessage(QStringLiteral("Swipe me"));
    qml.settle();
    ASSERT_TRUE(settledAt({488, 68, 500, card()->height()}));
    // Presses at x = 250, the middle of the 500 wide card, and moves in ten equal steps, so that
    // the drag builds up as it would under a hand. The sign of the distance gives the direction.
    const auto swipe = [&](int distance) {
        const QPoint start = card()->mapToScene(QPointF(250, card()->height() / 2)).toPoint();
        QTest::mousePress(&qml.window(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&qml.window(), start + QPoint(distance * step / 10, 0));
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, start + QPoint(distance, 0));
        qml.settle();
    };
    // A third of 500 is about 167: 100 stays below it and the card returns to 488, while 300 to
    // the left goes beyond it and closes the card.
    swipe(100);
    ASSERT_TRUE(card()) << "a third of the width is not reached";
    EXPECT_TRUE(settledAt({488, 68, 500, card()->height()}));
    swipe(-300);
    EXPECT_FALSE(card());
}

TEST_F(MessageLayerQml, aLongTextIsCutAfterThreeLinesInANarrowWindow) {
    ASSERT_TRUE(load({320, 600}));
    foundation::showMessage(QStringLiteral("The core could not be restarted. ").repeated(12));
    qml.settle();
    // The window is too narrow for 500, so the card takes 320 - 2 * 12 = 296 between its side
    // gaps.
    ASSERT_TRUE(settledAt({12, 68, 320 - 24, card()->height()}));
    QQuickItem* text = inWindow(QStringLiteral("commonMessageText"));
    // Twelve repeats need far more than three lines at this width; truncated confirms that text
    // was dropped and did not just happen to fit.
    EXPECT_EQ(text->property("lineCount").toInt(), 3);
    EXPECT_TRUE(text->property("truncated").toBool());
}

} // namespace
