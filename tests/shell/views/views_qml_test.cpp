/*
 * Loads small QML scenes and drives them with mouse events, property writes and invoked QML
 * functions, then reads the outcome back from properties and named items. Tests reach the items
 * they need through alias properties on the root or by object name. Where animations, promises or
 * deferred work lie between an action and its effect, the event loop has to run first, which is
 * why qml.settle() or qWaitFor precedes many checks. AnchoredPopupTest extends the common fixture
 * with one scene that both popup tests load.
 */
#include "shell/views/busy_press.h"

#include "shell/views/views_fixture.h"

#include <QQmlProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane::shell;
using norvane::test::findAllNamed;
using norvane::test::findNamed;
using ViewsQml = norvane::test::ViewsQml;

namespace {
// The border is a grouped property, so it is read as an object and its colour from that. Without a
// visible background the result is an invalid QColor, which equals no theme colour.
QColor borderOf(QQuickItem* card) {
    QQuickItem* background = findNamed(card, u"cardBackground"_qs);
    return background
               ? background->property("border").value<QObject*>()->property("color").value<QColor>()
               : QColor();
}
} // namespace

TEST_F(ViewsQml, CardShowsItsSelectionMarkOnlyWhileSelected) {
    QQuickItem* root = qml.load(R"(
        Column {
            property alias marked: marked
            property int clicks: 0
            property int inertClicks: 0
            CommonCard {
                id: marked
                objectName: "marked"
                width: 120; height: 60
                selectionMark: Component { SelectionMark {} }
                onClicked: parent.clicks++
            }
            CommonCard {
                objectName: "plainSelected"
                width: 120; height: 60
                selected: true
            }
            CommonCard {
                objectName: "inert"
                width: 120; height: 60
                pressable: false
                onClicked: parent.inertClicks++
            }
        })");
    ASSERT_TRUE(root);
    auto* marked = root->property("marked").value<QQuickItem*>();
    // findNamed() sees visible items only, so this holds whether the mark is missing or merely
    // hidden.
    EXPECT_FALSE(findNamed(marked, u"selectionMark"_qs));
    marked->setProperty("selected", true);
    qml.settle();
    EXPECT_TRUE(findNamed(marked, u"selectionMark"_qs));
    // This card is selected but was given no selectionMark component, so selection alone must not
    // produce a mark.
    EXPECT_FALSE(findNamed(findNamed(root, u"plainSelected"_qs), u"selectionMark"_qs));

    click(marked);
    EXPECT_EQ(root->property("clicks").toInt(), 1);

    // A card without an action ignores presses and hovering and keeps its resting colours.
    QQuickItem* inert = findNamed(root, u"inert"_qs);
    const QColor rest = borderOf(inert);
    EXPECT_EQ(rest, theme.surfaceContainerHighest());
    QTest::mouseMove(&qml.window(), inert->mapToScene({60, 30}).toPoint());
    // The click lands in the centre and leaves the pointer there, so the colour check below covers
    // hovering as well as pressing.
    click(inert);
    EXPECT_EQ(root->property("inertClicks").toInt(), 0);
    EXPECT_EQ(borderOf(inert), rest);
}

TEST_F(ViewsQml, HoveringAPlainCardTurnsItsOutlinePrimary) {
    QQuickItem* root = qml.load(R"(
        Row {
            CommonCard { objectName: "off"; width: 120; height: 60 }
            CommonCard { objectName: "on"; width: 120; height: 60; selected: true }
        })");
    ASSERT_TRUE(root);
    struct Case {
        const char* card;
        int alpha;
    };
    // Selection raises the alpha of the hovered outline from 153 to 204 while the role stays
    // primary. Each card is hovered in turn, so the pointer leaves the first before the second is
    // checked.
    for (const Case& c : {Case{"off", 153}, Case{"on", 204}}) {
        QQuickItem* card = findNamed(root, QString::fromLatin1(c.card));
        QTest::mouseMove(&qml.window(), card->mapToScene({60, 30}).toPoint());
        qml.settle();
        QColor expected = theme.primary();
        expected.setAlpha(c.alpha);
        EXPECT_EQ(borderOf(card), expected) << c.card;
    }
}

TEST_F(ViewsQml, CardEntranceStartsTransparentAndSmall) {
    QQuickItem* root = qml.load(R"(
        Row {
            CommonCard { objectName: "entering"; width: 120; height: 60; animateEntrance: true }
            CommonCard { objectName: "still"; width: 120; height: 60 }
        })");
    ASSERT_TRUE(root);
    QQuickItem* entering = findNamed(root, u"entering"_qs);
    // Read straight after loading, without settling first, since the entrance would move on
    // meanwhile. The bounds leave room for a few early frames: the entrance begins at opacity 0
    // and scale 0.7.
    EXPECT_LT(entering->opacity(), 0.5);
    EXPECT_LT(entering->scale(), 0.8);
    QQuickItem* still = findNamed(root, u"still"_qs);
    EXPECT_EQ(still->opacity(), 1);
    EXPECT_EQ(still->scale(), 1);
    // Opacity is complete at three tenths of the entrance while the scale still grows, so both
    // have to be awaited.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return entering->opacity() == 1 && entering->scale() == 1; }));
}

TEST_F(ViewsQml, PopupMenuHasADividerBetweenEntries) {
    QQuickItem* root = qml.load(R"(
        Row {
            PopupMenuList { objectName: "one"; entries: [{ label: "A", icon: "add" }] }
            PopupMenuList {
                objectName: "three"
                entries: [{ label: "A", icon: "add" }, { label: "B", icon: "add" }, { label: "C", icon: "add" }]
            }
        })");
    ASSERT_TRUE(root);
    EXPECT_EQ(findAllNamed(findNamed(root, u"one"_qs), u"popupDivider"_qs).size(), 0);
    // Three entries have two gaps between them and a single entry has none.
    EXPECT_EQ(findAllNamed(findNamed(root, u"three"_qs), u"popupDivider"_qs).size(), 2);
    // The search starts at the root, so it covers the entries of both menus.
    for (QQuickItem* entry : findAllNamed(root, u"popupMenuEntry"_qs))
        EXPECT_GE(entry->width(), 200);
}

// Loads a page with a button-sized AnchoredPopup that is anchored to the page's right edge, so its
// position depends on the page's width. The menu's one entry stores in the page whether the popup
// was still open when its action ran. popupAt() reads the popup's place from its route, which the
// tests compare before and after an offset or a resize.
class AnchoredPopupTest : public ViewsQml {
protected:
    QQuickItem* load() {
        return qml.load(R"(
            Item {
                id: page
                property alias anchored: anchored
                property var openWhenChosen: undefined
                AnchoredPopup {
                    id: anchored
                    anchors.right: parent.right
                    anchors.rightMargin: 300
                    y: 100
                    width: 40; height: 40
                    popup: Component {
                        PopupMenuList {
                            entries: [{ label: "Choose", icon: "add",
                                        onSelected: () => page.openWhenChosen = anchored.route.opened }]
                        }
                    }
                    Rectangle { anchors.fill: parent; color: "gray" }
                }
            })");
    }
    QPointF popupAt(QQuickItem* anchored) {
        auto* route = anchored->property("route").value<QObject*>();
        return {route->property("x").toReal(), route->property("y").toReal()};
    }
};

TEST_F(AnchoredPopupTest, AnOffsetMovesThePopupAndItFollowsItsButton) {
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    auto* anchored = root->property("anchored").value<QQuickItem*>();
    // The function's argument is an offset; an invalid QVariant arrives in QML as undefined, which
    // here means no offset.
    QMetaObject::invokeMethod(anchored, "open", Q_ARG(QVariant, QVariant()));
    qml.settle();
    EXPECT_TRUE(anchored->property("isOpen").toBool());
    const QPointF plain = popupAt(anchored);
    // The button's left edge on a page 800 wide: 800 − 300 − 40 = 460. The popup starts at the
    // same point.
    EXPECT_EQ(plain, QPointF(460, 100));
    QMetaObject::invokeMethod(anchored, "close");
    // The popup has to be fully closed before it is opened again with an offset.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anchored->property("isOpen").toBool(); }));

    QMetaObject::invokeMethod(anchored, "open", Q_ARG(QVariant, QPointF(0, 8)));
    qml.settle();
    EXPECT_EQ(popupAt(anchored), plain + QPointF(0, 8));

    // The window narrows: the button moves left and the popup with it.
    qml.window().resize(700, 600);
    // The button is anchored to the root's right edge, so the root has to narrow along with the
    // window. The button then sits at 700 − 300 − 40 = 360, which is 100 further left, and the
    // offset of 8 still applies.
    root->setWidth(700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popupAt(anchored) == plain + QPointF(-100, 8); }));
}

TEST_F(AnchoredPopupTest, ChoosingAnEntryClosesThePopupBeforeItsAction) {
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    auto* anchored = root->property("anchored").value<QQuickItem*>();
    QMetaObject::invokeMethod(anchored, "open", Q_ARG(QVariant, QVariant()));
    qml.settle();
    QQuickItem* entry = inWindow(u"popupMenuEntry"_qs);
    ASSERT_TRUE(entry);
    click(entry);
    // The property starts as undefined, so false proves both that the action ran and that the
    // route was no longer open at that moment. isOpen may lag behind, hence the wait after it.
    EXPECT_EQ(root->property("openWhenChosen"), QVariant(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anchored->property("isOpen").toBool(); }));
}

TEST_F(ViewsQml, BusyButtonIgnoresPressesWhileItMoves) {
    // The action returns a promise and hands its resolve function to the root as `finish`, so the
    // test decides when the action ends.
    QQuickItem* root = qml.load(R"(
        Item {
            property alias button: button
            property int runs: 0
            property var finish: null
            BusyActionButton {
                id: button
                action: () => { parent.runs++; return new Promise(resolve => parent.finish = resolve) }
            }
        })");
    ASSERT_TRUE(root);
    auto* button = root->property("button").value<QQuickItem*>();
    auto* press = button->property("busyPress").value<BusyPress*>();
    ASSERT_TRUE(press);
    QVariant accepted;
    // press() returns whether it was accepted, and `runs` shows whether the action was really
    // called.
    QMetaObject::invokeMethod(button, "press", Q_RETURN_ARG(QVariant, accepted));
    EXPECT_TRUE(accepted.toBool());
    EXPECT_EQ(root->property("runs").toInt(), 1);
    EXPECT_TRUE(press->animating());
    EXPECT_TRUE(press->busy());

    QVariant again;
    // The first press is still animating and its promise is pending, so this one must be refused
    // without a second run.
    QMetaObject::invokeMethod(button, "press", Q_RETURN_ARG(QVariant, again));
    EXPECT_FALSE(again.toBool());
    EXPECT_EQ(root->property("runs").toInt(), 1);

    // Shrunk away; the action ends and the button comes back.
    press->animation().setCurrentTime(press->animation().duration());
    EXPECT_FALSE(press->animating());
    QJSValue finish = root->property("finish").value<QJSValue>();
    ASSERT_TRUE(finish.isCallable());
    finish.call();
    // What follows a resolved promise runs later, from the JavaScript job queue, so busy() doesn't
    // change within the call itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !press->busy(); }));
    // The way back is an animation too; the next press is made once it has stopped at the full
    // value of 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !press->animating() && press->value() == 1; }));

    QMetaObject::invokeMethod(button, "press", Q_RETURN_ARG(QVariant, again));
    EXPECT_TRUE(again.toBool());
    EXPECT_EQ(root->property("runs").toInt(), 2);
}

TEST_F(ViewsQml, BusyButtonRemovedWhileItsActionRunsStaysQuiet) {
    // `finish` is kept on the root, outside the Loader, so the promise can still be resolved after
    // the button is gone.
    QQuickItem* root = qml.load(R"(
        Item {
            property var finish: null
            property alias loader: loader
            Loader {
                id: loader
                sourceComponent: BusyActionButton {
                    action: () => new Promise(resolve => loader.parent.finish = resolve)
                }
            }
        })");
    ASSERT_TRUE(root);
    auto* loader = root->property("loader").value<QObject*>();
    auto* button = loader->property("item").value<QQuickItem*>();
    // QPointer turns null when the object is destroyed, which lets the test check that without
    // touching a dead object.
    QPointer<BusyPress> press = button->property("busyPress").value<BusyPress*>();
    QMetaObject::invokeMethod(button, "press");
    loader->setProperty("active", false);
    // The Loader releases its item through deleteLater(), so the delete is delivered by hand
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(press.isNull());
    // Resolves the promise of an action whose button no longer exists. Settling afterwards gives
    // the continuation time to run, which must not reach for the destroyed controller.
    root->property("finish").value<QJSValue>().call();
    qml.settle();
}

TEST_F(ViewsQml, ContainerTransformKeepsTheRowAndStaysInItsNavigator) {
    QQuickItem* root = qml.load(R"(
        Item {
            property alias container: transform
            property alias nested: nested
            Navigator {
                id: nested
                x: 100; y: 100; width: 400; height: 300
                ContainerTransformView {
                    id: transform
                    width: 200; height: 50
                    duration: 0
                    closedBuilder: Component {
                        TextInput { objectName: "rowField"; text: "typed"; width: 200; height: 50 }
                    }
                    openBuilder: Component { Rectangle { objectName: "openedPage"; color: "white" } }
                }
            }
        })");
    ASSERT_TRUE(root);
    auto* transform = root->property("container").value<QQuickItem*>();
    auto* nested = root->property("nested").value<QQuickItem*>();
    QQuickItem* field = findNamed(transform, u"rowField"_qs);
    ASSERT_TRUE(field);
    // A field built anew would read "typed" again, so the edited text reveals whether the row was
    // kept.
    field->setProperty("text", u"edited"_qs);

    QMetaObject::invokeMethod(transform, "open");
    qml.settle();
    auto* route = transform->property("route").value<QQuickItem*>();
    ASSERT_TRUE(route);
    // The opened page becomes a child of the enclosing Navigator rather than of the window, so it
    // stays within that 400 × 300 area.
    EXPECT_EQ(route->parentItem(), nested);
    EXPECT_FALSE(transform->property("closedVisible").toBool());
    // Even with a duration of 0 the progress is awaited, not assumed to be 1 right after opening.
    EXPECT_TRUE(QTest::qWaitFor([&] { return route->property("progress").toReal() == 1; }));
    EXPECT_TRUE(findNamed(route, u"openedPage"_qs));

    QMetaObject::invokeMethod(transform, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The property may hold a null value or a null object pointer once the route is gone;
        // either one counts as closed.
        return transform->property("route").isNull() ||
               !transform->property("route").value<QQuickItem*>();
    }));
    EXPECT_TRUE(transform->property("closedVisible").toBool());
    // The same pointer means that the row was hidden and shown again, not rebuilt. As findNamed()
    // skips hidden items, this also proves that it is visible once more.
    EXPECT_EQ(findNamed(transform, u"rowField"_qs), field);
    EXPECT_EQ(field->property("text").toString(), u"edited"_qs);
}

TEST_F(ViewsQml, ContainerTransformWithoutANavigatorOpensOverTheWindow) {
    QQuickItem* root = qml.load(R"(
        ContainerTransformView {
            width: 200; height: 50
            closedBuilder: Component { Rectangle { color: "gray" } }
            openBuilder: Component { Rectangle { color: "white" } }
        })");
    ASSERT_TRUE(root);
    // No Navigator encloses this view, so the page opened by the click goes to the window's
    // content item.
    click(root);
    auto* route = root->property("route").value<QQuickItem*>();
    ASSERT_TRUE(route);
    EXPECT_EQ(route->parentItem(), qml.window().contentItem());
}

TEST_F(ViewsQml, AutoScrollListFollowsTheEnd) {
    QQuickItem* root = qml.load(R"(
        Item {
            property alias frame: frame
            property alias list: list
            property int userScrolls: 0
            width: 200; height: 100
            AutoScrollList {
                id: frame
                anchors.fill: parent
                controller: list
                items: ["a", "b"]
                onUserScroll: parent.userScrolls++
                ListView {
                    id: list
                    anchors.fill: parent
                    model: 50
                    delegate: Text { required property int index; text: index; height: 20 }
                }
            }
        })",
                                {200, 100});
    ASSERT_TRUE(root);
    auto* frame = root->property("frame").value<QQuickItem*>();
    auto* list = root->property("list").value<QQuickItem*>();
    // Being at the end is not enough: the list must also have stopped moving and the automatic
    // scrolling must be over, or a later step could start in the middle of a run. Fifty rows of 20
    // make 1000 in a view 100 high, so the end is far from the start.
    auto atEnd = [&] {
        return list->property("atYEnd").toBool() && !list->property("moving").toBool() &&
               !frame->property("autoScrolling").toBool();
    };

    // Switching following on scrolls to the end without reporting a user scroll.
    frame->setProperty("followEnd", true);
    EXPECT_TRUE(QTest::qWaitFor(atEnd));
    EXPECT_EQ(root->property("userScrolls").toInt(), 0);

    // A drag by the user reaches the owner; the list's own scrolling did not.
    frame->setProperty("followEnd", false);
    qml.drag(list, -60);
    EXPECT_GT(root->property("userScrolls").toInt(), 0);

    // New items while following scroll to the end again.
    frame->setProperty("followEnd", true);
    EXPECT_TRUE(QTest::qWaitFor(atEnd));
    // Moves away from the end first; otherwise atEnd would still hold from the wait above and the
    // next one would prove nothing.
    list->setProperty("contentY", 0);
    // Only `items` changes, from two entries to three; the ListView's own model stays at 50. The
    // scrolling is therefore set off by the frame's items, not by the list growing.
    frame->setProperty("items", QVariantList{u"a"_qs, u"b"_qs, u"c"_qs});
    EXPECT_TRUE(QTest::qWaitFor(atEnd));
}

TEST_F(ViewsQml, PressScaleComesBackOnlyWhenATapEnds) {
    QQuickItem* root = qml.load(R"(
        PressScale {
            property int taps: 0
            onTapped: taps++
            Rectangle { width: 60; height: 60; color: "gray" }
        })");
    ASSERT_TRUE(root);
    const QPoint centre = root->mapToScene({30, 30}).toPoint();
    // Press and release are sent separately, so that the scale can be read while the button is
    // held down.
    QTest::mousePress(&qml.window(), Qt::LeftButton, {}, centre);
    qml.settle();
    EXPECT_DOUBLE_EQ(root->property("pressScale").toReal(), 0.95);
    // Dragged far away and released: cancelled, still small.
    QTest::mouseMove(&qml.window(), centre + QPoint(300, 300));
    // A release 300 away from the item in both directions is not a tap, so `taps` stays at 0 and
    // the scale at 0.95.
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, centre + QPoint(300, 300));
    qml.settle();
    EXPECT_DOUBLE_EQ(root->property("pressScale").toReal(), 0.95);
    EXPECT_EQ(root->property("taps").toInt(), 0);
    // Pressing and releasing in place completes a tap, and that brings the scale back to 1.
    click(root);
    EXPECT_DOUBLE_EQ(root->property("pressScale").toReal(), 1.0);
    EXPECT_EQ(root->property("taps").toInt(), 1);
}

TEST_F(ViewsQml, InsetPaddingIgnoresATallTopInset) {
    QQuickItem* root = qml.load(R"(
        InsetPadding {
            width: 300; height: 500
            insetLeft: 4; insetTop: 300; insetRight: 6; insetBottom: 8
        })",
                                {300, 500});
    ASSERT_TRUE(root);
    QQuickItem* content = findNamed(root, u"insetPaddingContent"_qs);
    ASSERT_TRUE(content);
    // The top inset of 300 exceeds half of the height of 500 and is dropped, so y is 0. The other
    // insets remain: the width is 300 − 4 − 6 = 290 and the height 500 − 8 = 492.
    EXPECT_EQ(QRectF(content->position(), content->size()), QRectF(4, 0, 290, 492));
}

TEST_F(ViewsQml, SectionHeaderCutsALongLabel) {
    QQuickItem* root = qml.load(R"(
        Item {
            SectionHeader { width: 150; label: "A section label far wider than its room"; icon: "palette" }
        })");
    ASSERT_TRUE(root);
    QQuickItem* label = findNamed(root, u"overflowTooltipText"_qs);
    ASSERT_TRUE(label);
    // Confirms that the text really needs more room than it has; with a short label the width
    // check below would hold without any cutting.
    EXPECT_TRUE(label->property("overflows").toBool());
    EXPECT_LE(label->x() + label->width(), 150);
}
