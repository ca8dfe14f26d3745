/*
 * Opens and dismisses an input dialog and a sheet twenty times over, then checks that the
 * controller objects created inside them were destroyed. Each round collects the controllers below
 * the top view while it is open and holds them through QPointer, which turns null when its object
 * dies. The collecting has to come before the dismissal, because the objects can't be found
 * through their view once it has closed. At the end deferred deletes are delivered until none of
 * the collected pointers is live.
 */
#include "shell/dialogs/dialog_fixture.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

using namespace norvane::shell;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {
// The controllers a view keeps: text, scroll, animation and press controllers and the colour
// picker's focus node.
bool isController(const QObject* object) {
    static const QList<QByteArray> kinds{
        "QQuickTextInput",           "QQuickTextEdit",
        "QQuickFlickable",           "QQuickAbstractAnimation",
        "norvane::shell::BusyPress", "norvane::shell::ColorWheelPicker",
    };
    // Walking up the inheritance chain lets a subclass match by its base's name: a ListView is a
    // QQuickListView, which reaches QQuickFlickable two steps up.
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (kinds.contains(QByteArray(meta->className())))
            return true;
    }
    return false;
}

// Counts the controllers seen while they live.
class LiveControllers {
public:
    // Every controller below `root`, once each; how many were new.
    int watch(QObject* root) {
        // A new object may take the address of one already gone: only the live ones count as
        // seen.
        m_seen.clear();
        for (const auto& each : m_watched)
            if (each)
                m_seen.insert(each.data());
        int added = 0;
        for (QObject* object : root->findChildren<QObject*>()) {
            if (!isController(object) || m_seen.contains(object))
                continue;
            m_seen.insert(object);
            m_watched.append(object);
            ++added;
        }
        return added;
    }
    [[nodiscard]] int alive() const {
        return int(std::count_if(m_watched.begin(), m_watched.end(),
                                 [](const QPointer<QObject>& each) { return !each.isNull(); }));
    }
    // Includes objects already destroyed, since entries are not removed from the list: the total
    // over all rounds so far.
    [[nodiscard]] int watched() const { return int(m_watched.size()); }

private:
    QList<QPointer<QObject>> m_watched;
    QSet<QObject*> m_seen;
};

// An object passed to deleteLater() goes away when its DeferredDelete event is delivered. The null
// receiver delivers the pending ones of all objects, and doing so before each check also catches
// deletes that an earlier one set off.
bool settleDeletes(const std::function<bool()>& done) {
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
    });
}
} // namespace

TEST_F(DialogQml, DialogsAndSheetsReleaseEveryControllerTheyMade) {
    QQuickItem* root = load(R"(
        property Component input: Component { InputDialog { title: "Label"; value: "home" } }
        property Component sheet: Component {
            Item {
                property string sheetType
                implicitWidth: 320
                implicitHeight: 480
                Column {
                    CommonCard { width: 200; height: 48; animateEntrance: true }
                    ExpandArrow { expanded: true }
                    BusyActionButton {}
                    ColorWheelPicker { width: 160; height: 160; color: "teal" }
                    AutoScrollList {
                        width: 200; height: 80
                        controller: list
                        ListView { id: list; anchors.fill: parent; model: 20
                                   delegate: Text { required property int index; text: index } }
                    }
                }
            }
        }
    )");
    ASSERT_TRUE(root);
    auto* input = root->property("input").value<QQmlComponent*>();
    auto* sheet = root->property("sheet").value<QQmlComponent*>();
    LiveControllers controllers;
    for (int round = 0; round < 20; ++round) {
        dialogs.showCommonDialog(input);
        ASSERT_TRUE(opened()) << round;
        EXPECT_GT(controllers.watch(topView()), 0) << "dialog " << round;
        dialogs.dismissTop();
        ASSERT_TRUE(allClosed()) << round;

        dialogs.showSheet(sheet);
        ASSERT_TRUE(opened()) << round;
        EXPECT_GE(controllers.watch(topView()), 6) << "sheet " << round;
        dialogs.dismissTop();
        ASSERT_TRUE(allClosed()) << round;
    }
    // At least one controller per dialog and six per sheet make seven a round, 140 in twenty
    // rounds. Without this floor the next check would also pass if nothing had been collected.
    EXPECT_GE(controllers.watched(), 20 * 7);
    EXPECT_TRUE(settleDeletes([&] { return controllers.alive() == 0; }))
        << controllers.alive() << " controllers outlived their views";
}
