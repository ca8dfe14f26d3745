/*
 * Checks the rules behind sheets as plain functions, with no QML loaded: the form a sheet takes at
 * a window width, the width of a side sheet, the parts of its title bar and the gaps around its
 * actions. The PageFrameState tests then take a page through its search mode and its keywords. The
 * search test is one sequence, where a step starts from the state the step before left.
 */
#include "shell/dialogs/page_frame_state.h"
#include "shell/dialogs/sheet_layout.h"

#include "support/print_qt.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane::shell;
using namespace Qt::StringLiterals;

TEST(SheetLayout, PageUpTo600ThenSideSheet) {
    struct Case {
        double width;
        bool forcePage;
        SheetType type;
    };
    const Case cases[] = {
        {600, false, SheetType::page},
        {601, false, SheetType::sideSheet},
        {601, true, SheetType::page},
        {1400, false, SheetType::sideSheet},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetTypeFor(c.width, c.forcePage), c.type) << c.width << c.forcePage;

    // The smaller of the window width and the limit wins, with 360 as the limit when none is
    // given: 420 against 500 gives 420.
    EXPECT_EQ(sideSheetWidth(601, std::nullopt), 360);
    EXPECT_EQ(sideSheetWidth(1000, 500.0), 500);
    EXPECT_EQ(sideSheetWidth(420, 500.0), 420);
}

// A side sheet trades its close button for a back button once it has actions, while a page has the
// back button even without them.
TEST(SheetLayout, TitleBarByType) {
    struct Case {
        SheetType type;
        bool hasActions;
        SheetTitleBar bar;
    };
    const Case cases[] = {
        {SheetType::sideSheet, false, {.closeButton = true}},
        {SheetType::sideSheet, true, {.backButton = true}},
        {SheetType::page, false, {.backButton = true}},
        {SheetType::bottomSheet, true, {.centredTitle = true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetTitleBar(c.type, c.hasActions), c.bar) << int(c.type) << c.hasActions;
}

// One gap per action: by default 4 between actions and 8 after the last, so two actions give 4, 8.
// No actions still leave a single gap of 8.
TEST(SheetLayout, ActionGaps) {
    EXPECT_EQ(actionGaps(3, 8), (QList<double>{8, 8, 8}));
    EXPECT_EQ(actionGaps(2), (QList<double>{4, 8}));
    EXPECT_EQ(actionGaps(0), (QList<double>{8}));
}

TEST(PageFrameSearch, EnteredEditedAndLeft) {
    PageFrameState state;
    EXPECT_FALSE(state.searchable());
    state.startSearch(); // no handler: no search mode
    EXPECT_FALSE(state.searching());

    state.setSearchable(true);
    QSignalSpy searched(&state, &PageFrameState::searchRequested);
    // Returns the queries sent since the last call and empties the spy, so a check sees its own
    // step only.
    auto queries = [&] {
        QStringList list;
        for (const auto& call : searched)
            list << call.at(0).toString();
        searched.clear();
        return list;
    };

    state.startSearch();
    EXPECT_TRUE(state.searching());
    EXPECT_EQ(state.appBarState().searchState->query, QString());
    state.editSearch(u"hk"_s);
    EXPECT_EQ(queries(), QStringList{u"hk"_s});
    // Typing never changes the query itself.
    EXPECT_EQ(state.appBarState().searchState->query, QString());

    // Close with text: clears it, tells the handler, stays on.
    state.closeSearch();
    EXPECT_TRUE(state.searching());
    EXPECT_EQ(state.searchText(), QString());
    EXPECT_EQ(queries(), QStringList{QString()});
    // Close on an empty field: off, without a call.
    state.closeSearch();
    EXPECT_FALSE(state.searching());
    EXPECT_TRUE(queries().isEmpty());

    // The back key leaves the search and keeps the page; the next one lets it go.
    state.startSearch();
    state.editSearch(u"jp"_s);
    // Drops the query sent by the typing, leaving only what allowPop sends for the check below.
    queries();
    // One call does what took closeSearch two: it clears the text, sends the empty query and ends
    // the search.
    EXPECT_FALSE(state.allowPop());
    EXPECT_FALSE(state.searching());
    EXPECT_EQ(state.searchText(), QString());
    EXPECT_EQ(queries(), QStringList{QString()});
    EXPECT_TRUE(state.allowPop());
    EXPECT_TRUE(queries().isEmpty());
}

TEST(PageFrameSearch, KeywordsRemoveOneAtATime) {
    PageFrameState state;
    state.setKeywords({u"a"_s, u"b"_s});
    state.removeKeyword(u"a"_s);
    // A keyword that is not in the list changes nothing.
    state.removeKeyword(u"zzz"_s);
    EXPECT_EQ(state.keywords(), QStringList{u"b"_s});
    state.removeKeyword(u"b"_s);
    EXPECT_TRUE(state.keywords().isEmpty());
}
