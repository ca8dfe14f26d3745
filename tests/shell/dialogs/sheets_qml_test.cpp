/*
 * Opens sheets through `dialogs` in a window of a given size and reads back the kind, size and
 * title bar of the view that shows them. A round loads the components, asks for a route, waits
 * until it has opened, inspects the view, ends the route and waits until all is closed. That last
 * wait matters because items are looked up by object name, and a sheet still closing could be
 * found in place of the next one. Later tests end routes by a click on a button or by the back
 * request.
 */
#include "dialog_fixture.h"

#include "shell/dialogs/back_guard.h"

#include "support/print_qt.h"

#include <QQmlComponent>
#include <QQmlProperty>

using namespace norvane::shell;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {
// The sheets are Components, so a new item can be made for each opening. The tests never set
// `sheetType` but expect `type` to match the kind of the view, so its value has to come from the
// code that opens the sheet. `bodyHeight` is a property so that a test can choose how high the
// body wants to be.
const QByteArray sheetRoot = R"(
    property Component sheet: Component {
        SheetPage {
            property string sheetType
            type: sheetType
            property real bodyHeight: 20
            title: "Fakeip filter"
            Label { text: "body" }
            Item { implicitHeight: bodyHeight }
        }
    }
    property Component sheetWithAction: Component {
        SheetPage {
            property string sheetType
            type: sheetType
            title: "Hosts"
            actions: [ IconAction { objectName: "sheetAction"; glyph: "add" } ]
        }
    }
)";
} // namespace

// A page at 600 even with a maximum width; a side sheet at 601, at most 360 or the given width.
TEST_F(DialogQml, ShowSheetByWindowWidth) {
    struct Case {
        QSizeF window;
        QVariantMap options;
        QString kind;
        qreal width;
    };
    const Case cases[] = {
        {{600, 700}, {{u"maxWidth"_s, 500}}, u"page"_s, 600},
        {{601, 700}, {}, u"sideSheet"_s, 360},
        {{1000, 700}, {{u"maxWidth"_s, 500}}, u"sideSheet"_s, 500},
        {{1000, 700}, {{u"forcePage"_s, true}}, u"page"_s, 1000},
    };
    for (const auto& c : cases) {
        QQuickItem* root = load(sheetRoot, c.window);
        ASSERT_TRUE(root);
        // The component belongs to the root just loaded, so it is read again for each case instead
        // of being kept from the last.
        auto* sheet = root->property("sheet").value<QQmlComponent*>();
        DialogRoute* route = dialogs.showSheet(sheet, {}, c.options);
        ASSERT_TRUE(opened()) << c.window.width();
        QObject* view = topView();
        EXPECT_EQ(view->property("kind").toString(), c.kind) << c.window.width();
        EXPECT_EQ(view->property("width").toReal(), c.width) << c.window.width();
        EXPECT_EQ(overlayItem("sheetPage")->property("type").toString(), c.kind)
            << c.window.width();
        route->dismiss();
        ASSERT_TRUE(allClosed());
    }
}

// An adaptive sheet: at 600 a bottom sheet at the window's foot as high as its body wants (at
// most 9/16 of the window), its title centred; at 601 a side sheet as showSheet gives.
TEST_F(DialogQml, AdaptiveSheetByWindowWidth) {
    struct Case {
        QSizeF window;
        QString kind;
        qreal width;
        bool tall; // a body higher than 9/16 of the window
    };
    const Case cases[] = {
        {{600, 700}, u"bottomSheet"_s, 600, false},
        {{600, 700}, u"bottomSheet"_s, 600, true},
        {{601, 700}, u"sideSheet"_s, 360, false},
    };
    for (const auto& c : cases) {
        QQuickItem* root = load(sheetRoot, c.window);
        ASSERT_TRUE(root);
        auto* sheet = root->property("sheet").value<QQmlComponent*>();
        DialogRoute* route =
            dialogs.showAdaptiveSheet(sheet, {{u"bodyHeight"_s, c.tall ? 900 : 100}});
        ASSERT_TRUE(opened()) << c.window.width();
        QObject* view = topView();
        EXPECT_EQ(view->property("kind").toString(), c.kind);
        EXPECT_EQ(view->property("width").toReal(), c.width);
        EXPECT_EQ(overlayItem("sheetPage")->property("type").toString(), c.kind);
        const qreal height = view->property("height").toReal();
        if (c.kind == u"bottomSheet") {
            EXPECT_EQ(view->property("y").toReal() + height, c.window.height());
            // handle and title bar (76) over the body
            EXPECT_EQ(height, c.tall ? c.window.height() * 9 / 16 : 76 + 100) << c.tall;
        } else {
            EXPECT_EQ(height, c.window.height());
        }
        route->dismiss();
        ASSERT_TRUE(allClosed());
    }
}

TEST_F(DialogQml, SideSheetBlurAndTitleBar) {
    // Loaded once for both cases, as they differ in the component and the blur but not in the
    // window.
    QQuickItem* root = load(sheetRoot, {1000, 700});
    ASSERT_TRUE(root);
    struct Case {
        const char* component;
        bool blur;
        bool close, back;
    };
    const Case cases[] = {
        {"sheet", true, true, false},
        {"sheetWithAction", false, false, true},
    };
    for (const auto& c : cases) {
        auto* sheet = root->property(c.component).value<QQmlComponent*>();
        // The closure is a temporary that is gone after this statement, while the coroutine still
        // waits for the result. Captures may therefore be used only before the co_await; the route
        // and the waiting task are locals, which live in the coroutine's own frame.
        TaskProbe<std::optional<QVariant>> probe([&]() -> QCoro::Task<std::optional<QVariant>> {
            DialogRoute* route = dialogs.showSheet(sheet, {}, {{u"blur"_s, c.blur}});
            auto waiting = route->result();
            co_return co_await waiting;
        }());
        ASSERT_TRUE(opened()) << c.component;
        EXPECT_EQ(overlayItem("routeBlur")->isVisible(), c.blur) << c.component;
        EXPECT_EQ(overlayItem("sheetClose")->isVisible(), c.close) << c.component;
        EXPECT_EQ(overlayItem("frameBack")->isVisible(), c.back) << c.component;
        // Clicks whichever of the two buttons the case shows, so both are proved to end the route.
        click(overlayItem(c.close ? "sheetClose" : "frameBack"));
        ASSERT_TRUE(waitUntil([&] { return probe.done(); })) << c.component;
        // A sheet closed by its title bar carries no result, and the waiting caller gets an empty
        // optional.
        EXPECT_EQ(probe.get(), std::nullopt);
        ASSERT_TRUE(allClosed());
    }
}

// The back request ends the newest route before anything else.
TEST_F(DialogQml, BackRequestEndsTheNewestRouteFirst) {
    QQuickItem* root = load(sheetRoot, {1000, 700});
    auto* sheet = root->property("sheet").value<QQmlComponent*>();
    // A QPointer turns null if the route object is destroyed, where a plain pointer would dangle.
    QPointer<DialogRoute> first = dialogs.showSheet(sheet);
    ASSERT_TRUE(opened());
    TaskProbe<std::optional<bool>> tip(dialogs.tipDialog(u"sure?"_s));
    // The count is part of the condition because the sheet below is already open before the tip
    // appears.
    ASSERT_TRUE(waitUntil([&] { return dialogs.openRoutes() == 2 && opened(); }));
    EXPECT_TRUE(dialogs.dismissTop());
    ASSERT_TRUE(waitUntil([&] { return tip.done(); }));
    EXPECT_EQ(dialogs.openRoutes(), 1);
    // The tip has ended and the sheet under it has not: one request ends one route.
    EXPECT_FALSE(first->isFinished());
    EXPECT_TRUE(dialogs.dismissTop());
    ASSERT_TRUE(allClosed());
    // With no route left the answer is false, which tells the caller that nothing took the
    // request.
    EXPECT_FALSE(dialogs.dismissTop());
}
