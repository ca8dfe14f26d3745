/*
 * Checks small helpers of the shell: the flipping of animation splines, the start page of the
 * notice viewer, the reading of a JSON list and the opening of links. The link test uses a fake
 * opener that records the addresses it is given, so no browser is started.
 */
#include "shell/motion/animation_settings.h"
#include "shell/util/shell_utils.h"

#include "support/fake_url_opener.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane::shell;

TEST(AnimationSettings, ReverseCurvesMirrorTheForwardOnes) {
    // The page below moves back along the flipped forward curve.
    const QVariantList mirrored =
        flippedSpline(bezierSpline(AnimationSettings::pageBelowBackwardCurve));
    const QVariantList forward = bezierSpline(AnimationSettings::pageBelowForwardCurve);
    // The loop below indexes both lists, so their sizes must agree first.
    ASSERT_EQ(mirrored.size(), forward.size());
    for (qsizetype i = 0; i < forward.size(); ++i)
        EXPECT_NEAR(mirrored[i].toDouble(), forward[i].toDouble(), 1e-12) << i;
    // Flipping the two-segment curve twice gives it back; once, it ends at (1, 1) and keeps
    // its segment count.
    const QVariantList spline = fastOutSlowInSpline();
    const QVariantList flipped = flippedSpline(spline);
    ASSERT_EQ(flipped.size(), spline.size());
    EXPECT_DOUBLE_EQ(flipped.last().toDouble(), 1.0);
    // A segment is six numbers, two control points and an end point, so index 4 is the x of the
    // first segment's end: 1 - 0.198 = 0.802.
    EXPECT_NEAR(flipped[4].toDouble(), 1.0 - 0.198, 1e-12); // the shared mid point
    const QVariantList twice = flippedSpline(flipped);
    for (qsizetype i = 0; i < spline.size(); ++i)
        EXPECT_NEAR(twice[i].toDouble(), spline[i].toDouble(), 1e-12);
}

TEST(AnimationSettings, NoticeViewerStartsWithinTheNotices) {
    // An index past the end goes to the last notice and a negative one to the first: 7 of 3 gives
    // 2, and -1 gives 0.
    const std::tuple<int, int, int> cases[] = {{7, 3, 2}, {-1, 3, 0}, {1, 3, 1}, {0, 1, 0}};
    for (const auto& [chosen, count, page] : cases)
        EXPECT_EQ(AnimationSettings::noticeStartIndex(chosen, count), page) << chosen;
}

// Text that is no JSON array gives an empty list, not an error. Inside an array, a value that is
// no object, such as the 3, is left out and the rest keep their order.
TEST(ParseJsonObjectList, KeepsTheObjectsOfAnArray) {
    EXPECT_TRUE(parseJsonObjectList(QStringLiteral("[]")).isEmpty());
    EXPECT_TRUE(parseJsonObjectList(QStringLiteral(R"({"feature":"x"})")).isEmpty());
    EXPECT_TRUE(parseJsonObjectList(QStringLiteral("not json")).isEmpty());
    EXPECT_TRUE(parseJsonObjectList(QString()).isEmpty());
    const auto list = parseJsonObjectList(
        QStringLiteral(R"([{"feature":"Fast","support":true}, 3, {"feature":"Safe"}])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]["feature"], "Fast");
    EXPECT_EQ(list[1]["feature"], "Safe");
}

TEST(OpenInExternalBrowser, OpensOnlyWhatThePlatformCanAndWebLinks) {
    norvane::test::FakeUrlOpener opener;
    norvane::test::await(openInExternalBrowser(QStringLiteral("https://example.com/a"), opener));
    norvane::test::await(openInExternalBrowser(QStringLiteral("javascript:alert(1)"), opener));
    norvane::test::await(openInExternalBrowser(QStringLiteral("file:///etc/passwd"), opener));
    // The calls before this are awaited, so they are finished before the opener changes its
    // answer.
    opener.able = false;
    norvane::test::await(openInExternalBrowser(QStringLiteral("https://example.com/b"), opener));
    // One of the four calls is recorded: the other two schemes are turned down although the opener
    // is able, and the second web link because it no longer is.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
}
