#include "logs_fixture.h"

#include "screens/proxy/logs_pages.h"

#include "shell/layout/layout_state.h"
#include "shell/qml_fixture.h"
#include "shell/theme/color_ext.h"
#include "shell/theme/theme.h"
#include "shell/views/views_fixture.h"

#include "support/print_qt.h"

#include <QFile>
#include <QQuickItem>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using foundation::LogLevel;

namespace {

// The page as the router shows it, with the state made for this opening.
const QByteArray pageRoot = R"(
    import Norvane.Screens.Proxy
    Item {
        id: root
        property LogsPageState logsState: null
        Loader {
            anchors.fill: parent
            active: root.logsState !== null
            sourceComponent: LogsPage { state: root.logsState }
        }
    }
)";

class LogsPageTest : public LogsTest {
protected:
    void SetUp() override {
        LogsTest::SetUp();
        shell::Theme::setAppInstance(&theme);
        shell::LayoutState::setAppInstance(&layout);
    }
    void TearDown() override {
        qml.unload();
        shell::LayoutState::setAppInstance(nullptr);
        shell::Theme::setAppInstance(nullptr);
    }

    QQuickItem* show() {
        screens::LogsPageState& state = open();
        QQuickItem* root = qml.load(pageRoot);
        if (root)
            root->setProperty("logsState", QVariant::fromValue<QObject*>(&state));
        qml.settle();
        return root;
    }
    QQuickItem* list() { return qml.item(u"logList"_s); }
    // The rows in the window, top first, by payload.
    QList<QQuickItem*> rows() {
        QMetaObject::invokeMethod(list(), "forceLayout");
        qml.settle();
        // Rows the list let go of are deleted later; they are not shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QQuickItem*> found;
        const QRectF view = list()->mapRectToScene(list()->boundingRect());
        for (QQuickItem* row : findAllNamed(list(), u"logItem"_s)) {
            const QRectF at = row->mapRectToScene(row->boundingRect());
            if (at.intersects(view) && row->isVisible())
                found << row;
        }
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        return found;
    }
    QStringList payloads() {
        QStringList out;
        for (QQuickItem* row : rows())
            out << row->property("payload").toString();
        return out;
    }
    QColor payloadColor(const QString& payload) {
        for (QQuickItem* row : rows())
            if (row->property("payload").toString() == payload)
                return findNamed(row, u"logPayload"_s)->property("color").value<QColor>();
        return {};
    }
    QQuickItem* chipOf(const QString& payload) {
        for (QQuickItem* row : rows())
            if (row->property("payload").toString() == payload)
                return findNamed(row, u"logLevelChip"_s);
        return nullptr;
    }
    QString followIcon() { return qml.item(u"followButton"_s)->property("text").toString(); }
    bool atTop() {
        QQuickItem* view = list();
        return view->property("atYBeginning").toBool() && !view->property("moving").toBool();
    }

    shell::Theme theme{nullptr};
    shell::LayoutState layout{nullptr};
    QmlFixture qml;
};

} // namespace

// Newest line on top, the payload coloured by level (info in the title's colour, warning a
// darker orange than the accent), the level chip filters by its level, the search field by text.
TEST_F(LogsPageTest, LinesShowNewestOnTopAndTheirChipFilters) {
    add(logLine(LogLevel::info, u"[APP] started"_s, u"2026-12-26 08:05:09"_s));
    add(logLine(LogLevel::warning, u"dns slow"_s, u"2026-12-26 08:05:10"_s));
    add(logLine(LogLevel::error, u"dial failed"_s, u"2026-12-26 08:05:11"_s));
    ASSERT_TRUE(show());
    EXPECT_EQ(qml.item(u"frameTitle"_s)->property("text").toString(), u"Logs"_s);
    EXPECT_EQ(payloads(), (QStringList{u"dial failed"_s, u"dns slow"_s, u"[APP] started"_s}));
    EXPECT_EQ(payloadColor(u"[APP] started"_s).rgba(),
              qml.item(u"frameTitle"_s)->property("color").value<QColor>().rgba());
    const QColor accent(0xFF, 0xAB, 0x40);
    EXPECT_EQ(payloadColor(u"dns slow"_s).rgba(), shell::ColorExt::darken(accent).rgba());
    EXPECT_LT(payloadColor(u"dns slow"_s).lightness(), accent.lightness());
    EXPECT_EQ(payloadColor(u"dial failed"_s).rgba(), QColor(0xFF, 0x52, 0x52).rgba());

    qml.click(chipOf(u"dial failed"_s));
    EXPECT_EQ(page->keywords(), QStringList{u"error"_s});
    EXPECT_TRUE(qml.item(u"keywordChips"_s)->isVisible());
    EXPECT_EQ(payloads(), QStringList{u"dial failed"_s});
    qml.click(chipOf(u"dial failed"_s));
    EXPECT_EQ(page->keywords(), QStringList{u"error"_s});
    (void)qml.window().grabWindow(); // lays out the new chip row
    qml.click(findNamed(qml.item(u"keywordChips"_s), u"chipDelete"_s));
    EXPECT_EQ(page->keywords(), QStringList{});
    EXPECT_EQ(payloads().size(), 3);

    qml.click(qml.item(u"frameSearch"_s));
    for (const char c : QByteArray("DNS"))
        QTest::keyClick(&qml.window(), c);
    qml.settle();
    EXPECT_EQ(payloads(), QStringList{u"dns slow"_s});
}

// An empty buffer shows the empty-state text; its export still writes an empty file and shows
// the success tip.
TEST_F(LogsPageTest, EmptyBufferShowsTheEmptyTextAndStillExports) {
    ASSERT_TRUE(show());
    QQuickItem* empty = qml.item(u"emptyView"_s);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(qml.item(u"emptyLabel"_s)->property("text").toString(), u"No Logs at the moment"_s);

    dialog.answer = dir.filePath(u"ORVIX.log"_s);
    qml.click(qml.item(u"exportLogs"_s));
    ASSERT_TRUE(waitUntil([&] { return tips == 1; }));
    QFile file(*dialog.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray());

    add(logLine(LogLevel::info, u"first"_s));
    pass(screens::LogsPageState::refreshWindow);
    EXPECT_FALSE(empty->isVisible());
}

// Following keeps the newest line in view; a drag by the user stops it, and new lines then
// leave the list where the user put it; the floating button resumes it, back at the top.
TEST_F(LogsPageTest, FollowStopsWhenTheUserScrollsAndResumesAtTheTop) {
    for (int i = 0; i < 60; ++i)
        add(logLine(LogLevel::info, u"line %1"_s.arg(i)));
    ASSERT_TRUE(show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return atTop(); }));
    EXPECT_EQ(payloads().constFirst(), u"line 59"_s);
    EXPECT_EQ(followIcon(), u"block"_s);

    qml.drag(list(), -200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list()->property("moving").toBool(); }));
    EXPECT_FALSE(page->autoScrollToEnd());
    EXPECT_EQ(followIcon(), u"vertical_align_top"_s);
    const QString topRow = payloads().constFirst();
    EXPECT_NE(topRow, u"line 59"_s);

    for (int i = 60; i < 65; ++i)
        add(logLine(LogLevel::info, u"line %1"_s.arg(i)));
    pass(screens::LogsPageState::refreshWindow);
    qml.settle();
    EXPECT_EQ(payloads().constFirst(), topRow);
    EXPECT_FALSE(page->autoScrollToEnd());

    qml.click(qml.item(u"followButton"_s));
    EXPECT_EQ(followIcon(), u"block"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return atTop(); }));
    EXPECT_EQ(payloads().constFirst(), u"line 64"_s);
    EXPECT_TRUE(page->autoScrollToEnd());

    // A turn of the mouse wheel is the user's scrolling too.
    const QPointF centre = list()->mapToScene({list()->width() / 2, list()->height() / 2});
    QWheelEvent wheel(centre, qml.window().mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Later than the synthetic mouse events before it: a list reads the time between them.
    wheel.setTimestamp(std::numeric_limits<int>::max());
    QCoreApplication::sendEvent(&qml.window(), &wheel);
    qml.settle();
    EXPECT_FALSE(page->autoScrollToEnd());
}

// The page as the router opens it makes its state through the app's factory: each opening
// starts with no keywords, no search and following on, and its state goes with the page.
// A burst that replaces every line the page holds, as a busy core does within one refresh
// window: the page still follows to the newest line.
TEST_F(LogsPageTest, FollowKeepsTheNewestOnTopWhenABurstReplacesEveryLine) {
    for (int i = 0; i < 300; ++i)
        add(logLine(LogLevel::info, u"line %1"_s.arg(i)));
    ASSERT_TRUE(show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return atTop(); }));
    for (int burst = 1; burst <= 3; ++burst) {
        const int first = burst * int(app::kLogCapacity);
        for (int i = first; i < first + int(app::kLogCapacity); ++i)
            add(logLine(LogLevel::info, u"line %1"_s.arg(i)));
        pass(screens::LogsPageState::refreshWindow);
        const QString newest = u"line %1"_s.arg(first + int(app::kLogCapacity) - 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return atTop() && payloads().value(0) == newest; }))
            << "burst " << burst << ": top row " << payloads().value(0).toStdString();
    }
}

TEST_F(LogsPageTest, EachOpeningHasAStateOfItsOwn) {
    QList<QPointer<screens::LogsPageState>> made;
    screens::LogsPages::setAppFactory([&] {
        auto state = std::make_unique<screens::LogsPageState>(scope, guard, options());
        made << state.get();
        return state;
    });
    add(logLine(LogLevel::error, u"dial failed"_s));
    ASSERT_TRUE(qml.load("import Norvane.Screens.Proxy\nLogsPage {}"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(payloads(), QStringList{u"dial failed"_s});
    made[0]->setKeywords({u"info"_s});
    made[0]->stopFollowing();
    EXPECT_EQ(payloads(), QStringList{});

    qml.unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(made[0]);
    ASSERT_TRUE(qml.load("import Norvane.Screens.Proxy\nLogsPage {}"));
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[1]->state(),
              (screens::LogsState{{logLine(LogLevel::error, u"dial failed"_s)}, {}, {}, true}));
    EXPECT_EQ(payloads(), QStringList{u"dial failed"_s});
    qml.unload();
    // The page's state goes before the scope it reads.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(made[1]);
    screens::LogsPages::setAppFactory({});
}
