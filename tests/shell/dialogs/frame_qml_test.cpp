/*
 * Checks the page frame: its search mode, loading bar and keyword chips. Search text goes from the
 * field to the page's searchHandler on each edit, and leaving the search sends an empty query so
 * that the page can drop its filter. Back requests pass through BackGuard, which takes one while
 * the search is open and otherwise lets it go on.
 */
#include "dialog_fixture.h"

#include "shell/dialogs/back_guard.h"
#include "shell/dialogs/page_frame_state.h"

#include "support/print_qt.h"

#include <QQmlProperty>

using namespace norvane::shell;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {
// The handler keeps the queries in order, so a test can see each call and not just the last text.
const QByteArray frameRoot = R"(
    property var queries: []
    property alias frame: frame
    CommonPageFrame {
        id: frame
        anchors.fill: parent
        title: "Logs"
        searchHandler: function(query) { root.queries = root.queries.concat([query]) }
    }
)";
} // namespace

TEST_F(DialogQml, PageWithoutSearchHandlerHasNoSearchButton) {
    ASSERT_TRUE(load(R"(CommonPageFrame { anchors.fill: parent; title: "About" })"));
    // The button is not merely hidden: without a handler the item does not exist.
    EXPECT_EQ(overlayItem("frameSearch"), nullptr);
    EXPECT_TRUE(overlayItem("plainTitleBar"));
}

// Entered with the search button, edited, closed on text (stays), left with back (twice: the
// second goes on to the router).
TEST_F(DialogQml, SearchModeEnteredEditedAndLeftWithBack) {
    QQuickItem* root = load(frameRoot);
    ASSERT_TRUE(root);
    auto queries = [&] { return root->property("queries").toStringList(); };
    click(overlayItem("frameSearch"));
    ASSERT_TRUE(overlayItem("searchField"));
    type(u"hk"_s);
    // Each key press sends its own query, with no delay that would merge h and hk.
    EXPECT_EQ(queries(), (QStringList{u"h"_s, u"hk"_s}));

    // With text in the field, close only clears it and sends the empty query. The search itself
    // stays open.
    click(overlayItem("searchClose"));
    EXPECT_TRUE(overlayItem("searchField"));
    EXPECT_EQ(overlayItem("searchField")->property("text").toString(), QString());
    EXPECT_EQ(queries().last(), QString());

    type(u"jp"_s);
    // Emptied so that the check below sees only what the back request sends: one empty query,
    // although jp was in the field.
    root->setProperty("queries", QStringList{});
    EXPECT_TRUE(BackGuard::interceptBack());
    qml.settle();
    EXPECT_EQ(overlayItem("searchField"), nullptr);
    EXPECT_EQ(queries(), QStringList{QString()});
    // The search has been left, so nothing here takes the request and it is free for the router.
    EXPECT_FALSE(BackGuard::interceptBack());
}

TEST_F(DialogQml, ProgressBarWhileLoadingOnTheMobileViewOnly) {
    dialogs.setLoadingSlot(StateSlot<bool>::local(true));
    // The two widths sit on either side of the limit: 600 still counts as the mobile view, 601
    // does not.
    for (const qreal width : {600.0, 601.0}) {
        ASSERT_TRUE(load(frameRoot, {width, 500}));
        EXPECT_EQ(overlayItem("loadingBar")->isVisible(), width <= 600) << width;
    }
    dialogs.setLoadingSlot(StateSlot<bool>::local(false));
    qml.settle();
    EXPECT_FALSE(overlayItem("loadingBar")->isVisible());
}

TEST_F(DialogQml, KeywordChipsGoOneByOne) {
    QQuickItem* root = load(frameRoot);
    // The frame keeps its keywords in a state object, reached through the alias on the root. The
    // test sets them there and the chips follow.
    auto* state = qobject_cast<PageFrameState*>(
        root->property("frame").value<QObject*>()->property("state").value<QObject*>());
    ASSERT_TRUE(state);
    state->setKeywords({u"error"_s, u"dns"_s});
    qml.settle();
    QQuickItem* chips = overlayItem("keywordChips");
    EXPECT_TRUE(chips->isVisible());
    auto deleteOf = [&](const QString& label) -> QQuickItem* {
        for (QQuickItem* chip : chips->childItems())
            if (chip->property("label").toString() == label)
                return findItem(chip, u"chipDelete"_s);
        return nullptr;
    };
    // Laid out side by side before anything is pressed.
    ASSERT_TRUE(waitUntil([&] {
        // Until the layout has run, the chips may lie on top of each other and a click could hit
        // the wrong one.
        return deleteOf(u"dns"_s)->mapToScene({}).x() > deleteOf(u"error"_s)->mapToScene({}).x();
    }));
    click(deleteOf(u"error"_s));
    EXPECT_EQ(state->keywords(), QStringList{u"dns"_s});
    click(deleteOf(u"dns"_s));
    // With the last keyword gone the whole row of chips hides.
    EXPECT_FALSE(overlayItem("keywordChips")->isVisible());
}
