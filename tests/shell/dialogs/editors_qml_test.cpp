/*
 * Drives the list and map editors in a QML window, through their add button, their cards and the
 * dialog these open. The QML roots only record what onChange hands them and never write it back to
 * the editor. Each edit therefore starts again from the original items, and the recorded lists are
 * proposals that do not build on one another.
 */
#include "dialog_fixture.h"

#include "support/print_qt.h"

#include <QQmlProperty>

using namespace norvane::shell;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {
// The handler assigns a new array rather than pushing into the old one, so the property really
// changes. Wrapping the argument as [items] stores each proposed list as one element, so the size
// of changes is the number of calls.
const QByteArray listRoot = R"(
    property var changes: []
    property alias editor: editor
    ListEditor {
        id: editor
        anchors.fill: parent
        title: "Nameserver"
        items: ["A", "B"]
        onChange: items => root.changes = root.changes.concat([items])
    }
)";
} // namespace

class EditorsQml : public DialogQml {
protected:
    QVariantList changes(QQuickItem* root) { return root->property("changes").toList(); }
    // The keys go to whatever has the focus, so the field must be focused before the call.
    // Clearing comes first so that the old text does not end up in front of the new one.
    void replaceText(const QString& text) {
        QTest::keyClick(&qml.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&qml.window(), Qt::Key_Delete);
        type(text);
    }
    // Searched inside the value field, since the key field of the same dialog has an error item
    // with the same name. The dialog must be open.
    QString valueError() {
        return findItem(overlayItem("valueField"), u"fieldError"_s)->property("text").toString();
    }
};

// Adding a text already listed is refused in the dialog; the owner hears only the accepted one.
TEST_F(EditorsQml, ListEditorRefusesDuplicatesAndHandsOnTheWholeList) {
    QQuickItem* root = load(listRoot);
    ASSERT_TRUE(root);
    click(overlayItem("addButton"));
    ASSERT_TRUE(opened());
    EXPECT_EQ(overlayItem("dialogTitle")->property("text").toString(), u"Nameserver"_s);
    // Typed without a click first: the dialog gives its field the focus on opening.
    type(u"A"_s);
    click(overlayItem("keyValueConfirm"));
    EXPECT_EQ(valueError(), u"Current Value already exists"_s);
    EXPECT_EQ(dialogs.openRoutes(), 1);
    // Pressing the confirm button came in between, so the field is clicked again before its text
    // is replaced.
    click(findItem(overlayItem("valueField"), u"fieldInput"_s));
    replaceText(u"C"_s);
    click(overlayItem("keyValueConfirm"));
    ASSERT_TRUE(allClosed());
    // One call, not two: the refused A never reached the owner.
    ASSERT_EQ(changes(root).size(), 1);
    EXPECT_EQ(changes(root).at(0).toStringList(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    // The editor keeps no copy: it still shows the owner's two items.
    EXPECT_EQ(root->property("editor")
                  .value<QObject*>()
                  ->property("model")
                  .value<QObject*>()
                  ->property("count")
                  .toInt(),
              2);
}

// Editing the first of A, B: unchanged is accepted as itself; a dismissed dialog calls nothing.
TEST_F(EditorsQml, ListEditorEditsInPlace) {
    QQuickItem* root = load(listRoot);
    ASSERT_TRUE(root);
    click(overlayItem("editorCard"));
    ASSERT_TRUE(opened());
    // Confirmed without a change. A is not a duplicate of itself, so the dialog closes and the
    // owner still hears the unchanged list.
    click(overlayItem("keyValueConfirm"));
    ASSERT_TRUE(allClosed());
    click(overlayItem("editorCard"));
    ASSERT_TRUE(opened());
    replaceText(u"C"_s);
    click(overlayItem("keyValueConfirm"));
    ASSERT_TRUE(allClosed());
    click(overlayItem("editorCard"));
    ASSERT_TRUE(opened());
    // A point near the window's corner, outside the dialog, so this hits the barrier. Three
    // dialogs were opened, but only the two confirmed ones are recorded.
    clickAt({3, 3});
    ASSERT_TRUE(allClosed());
    const QVariantList seen = changes(root);
    ASSERT_EQ(seen.size(), 2);
    // The second edit gives C, B because the editor still held A, B when it started.
    EXPECT_EQ(seen.at(0).toStringList(), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(seen.at(1).toStringList(), (QStringList{u"C"_s, u"B"_s}));
}

TEST_F(EditorsQml, EmptyEditorShowsNoDataAndStillAdds) {
    QQuickItem* root = load(R"(
        property var changes: []
        MapEditor {
            anchors.fill: parent
            title: "Nameserver policy"
            entries: []
            onChange: entries => root.changes = root.changes.concat([entries])
        })");
    ASSERT_TRUE(root);
    QQuickItem* empty = overlayItem("emptyView");
    ASSERT_TRUE(empty && empty->isVisible());
    QQuickItem* label = findItem(empty, u"emptyLabel"_s);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), u"No data"_s);
    click(overlayItem("addButton"));
    ASSERT_TRUE(opened());
    // The key field has the focus on opening. The value field needs a click before it can be typed
    // into.
    type(u"+.lan"_s);
    click(findItem(overlayItem("valueField"), u"fieldInput"_s));
    type(u"10.0.0.1"_s);
    click(overlayItem("keyValueConfirm"));
    ASSERT_TRUE(allClosed());
    const QVariantList seen = changes(root);
    ASSERT_EQ(seen.size(), 1);
    // The recorded element is a list of entries, each a map with key and value. Reading with
    // value(0) yields an empty map for an empty list, so the comparisons below fail instead of the
    // access.
    const QVariantMap entry = seen.at(0).toList().value(0).toMap();
    EXPECT_EQ(entry.value(u"key"_s), u"+.lan"_s);
    EXPECT_EQ(entry.value(u"value"_s), u"10.0.0.1"_s);
}

// Dragging a card by any point of it: dropped over another row, it takes that row's place.
TEST_F(EditorsQml, DraggingACardReordersTheList) {
    QQuickItem* root = load(R"(
        property var changes: []
        ListEditor {
            anchors.fill: parent
            items: ["A", "B", "C"]
            onChange: items => root.changes = root.changes.concat([items])
        })");
    ASSERT_TRUE(root);
    QList<QQuickItem*> cards;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == u"editorCard")
            cards.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(overlayItem("editorList"));
    ASSERT_EQ(cards.size(), 3);
    // The walk follows the item tree, whose order need not be the order on screen, so the cards
    // are sorted from top to bottom.
    std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene({}).y() < b->mapToScene({}).y();
    });
    // Not the exact middle: a third of the way across and half way down. A card 300 wide and 60
    // high is taken at 100, 30, moved to scene coordinates, which the mouse events use.
    auto centre = [](QQuickItem* item) {
        return item->mapToScene({item->width() / 3, item->height() / 2}).toPoint();
    };
    auto drag = [&](QQuickItem* from, QQuickItem* to) {
        const QPoint start = centre(from);
        const QPoint end = centre(to);
        QTest::mousePress(&qml.window(), Qt::LeftButton, {}, start);
        // The pointer travels in ten moves with the button held, and the tenth lands exactly on
        // the end point. From y 30 to y 230 it passes 50, 70 and so on.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&qml.window(), start + (end - start) * step / 10);
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, end);
        qml.settle();
    };
    drag(cards[0], cards[2]);
    // The list is back to A, B, C by now, as the owner took no notice of the first drag. Moving
    // the last card to the top then gives C, A, B. Had B, C, A been kept, it would give A, B, C.
    drag(cards[2], cards[0]);
    const QVariantList seen = root->property("changes").toList();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].toStringList(), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
    EXPECT_EQ(seen[1].toStringList(), (QStringList{u"C"_s, u"A"_s, u"B"_s}));
    // A drag must not count as a tap, which would open the edit dialog.
    EXPECT_EQ(dialogs.openRoutes(), 0);
}
