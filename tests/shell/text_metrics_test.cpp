/*
 * Checks the cached text heights that list layout is built on, and the sticky group header that is
 * placed with them. The header arithmetic is tested first as a pure function, then through
 * StickyHeaderTracker, which publishes on a frame or on request and so runs here against a fake
 * clock.
 */
#include "shell/layout/sticky_header.h"
#include "shell/layout/text_metrics.h"

#include "foundation/async/clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane::shell;
using norvane::foundation::Clock;
using norvane::foundation::FakeClock;

TEST(TextMetrics, MeasuresEachStyleOnce) {
    int layouts = 0;
    // The injected measurer counts its calls and then does the real layout, so the heights stay
    // realistic while cache hits become visible.
    TextMetrics metrics(1.0, [&](const QFont& font, const QString& text) {
        ++layouts;
        return TextMetrics::layoutHeight(font, text);
    });
    const double first = metrics.bodyMediumHeight();
    EXPECT_GT(first, 0);
    EXPECT_EQ(metrics.bodyMediumHeight(), first);
    EXPECT_EQ(layouts, 1);
    (void)metrics.listItemHeight();
    (void)metrics.listItemHeight();
    // The item height reuses the body height measured above, so two calls add just one layout.
    EXPECT_EQ(layouts, 2); // title medium added once
}

TEST(TextMetrics, ListItemHeightAndScale) {
    TextMetrics normal(1.0);
    TextMetrics large(1.4);
    EXPECT_GT(large.bodyMediumHeight(), normal.bodyMediumHeight());
    EXPECT_GT(large.titleMediumHeight(), normal.titleMediumHeight());
    EXPECT_GT(large.labelSmallHeight(), normal.labelSmallHeight());
    EXPECT_GT(large.bodySmallHeight(), normal.bodySmallHeight());
    EXPECT_DOUBLE_EQ(normal.listItemHeight(),
                     normal.titleMediumHeight() + 24 + normal.bodyMediumHeight());
}

TEST(StickyHeader, PositionForScrollOffsets) {
    const QList<double> offsets{0, 500, 1000};
    struct Case {
        double x;
        int index;
        double offset;
    };
    // With a height of 56 the push starts 64 before the next group: 500 - 64 = 436. At 450 the
    // header has moved 450 - 436 = 14, and at 499 it has moved 63. At 500 the next group takes
    // over from 0. The last group has no successor, so 1200 gives no push.
    const Case cases[] = {
        {100, 0, 0}, {436, 0, 0},  {450, 0, 14}, {499, 0, 63},
        {500, 1, 0}, {950, 1, 14}, {1200, 2, 0},
    };
    for (const auto& c : cases) {
        const StickyHeaderPosition p = stickyHeaderFor(c.x, offsets, 56);
        EXPECT_EQ(p.index, c.index) << c.x;
        EXPECT_DOUBLE_EQ(p.offset, c.offset) << c.x;
    }
    EXPECT_EQ(stickyHeaderFor(300, {}, 56), (StickyHeaderPosition{0, -1}));
}

TEST(StickyHeader, TrackerPublishesAfterTheFirstFrame) {
    FakeClock clock;
    // The override comes before the tracker, so the tracker's first frame is queued on the fake
    // clock and waits for flush.
    Clock::Override use(clock);
    StickyHeaderTracker tracker;
    tracker.setGroupOffsets({0, 500, 1000});
    tracker.setListItemHeight(56);
    EXPECT_FALSE(tracker.hasPosition());

    clock.flush();
    ASSERT_TRUE(tracker.hasPosition());
    EXPECT_EQ(tracker.index(), 0);
    EXPECT_EQ(tracker.offset(), 0);

    QSignalSpy published(&tracker, &StickyHeaderTracker::positionChanged);
    tracker.setScrollOffset(450);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(tracker.offset(), 14);

    // A fold moves the headers below: the position follows once it is asked for.
    tracker.setGroupOffsets({0, 800, 1300});
    // New group offsets alone publish nothing; recompute does. The next group now starts at 800,
    // so the push begins at 736 and scroll offset 450 gives 0 again.
    EXPECT_EQ(published.count(), 1);
    tracker.recompute();
    EXPECT_EQ(published.count(), 2);
    EXPECT_EQ(tracker.offset(), 0);
}

TEST(StickyHeader, TrackerGoneBeforeTheFrameIsSafe) {
    FakeClock clock;
    Clock::Override use(clock);
    { StickyHeaderTracker tracker; }
    // Runs what is still queued; a callback that held on to the destroyed tracker would touch it
    // here.
    clock.flush();
}
