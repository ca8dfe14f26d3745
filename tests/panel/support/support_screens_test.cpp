/*
 * Checks the state objects behind the notice strip, the notice viewer and the support chat page.
 * The strip and viewer tests work on the objects alone, with notices set by hand and time moved by
 * a fake clock. The chat tests load the real page in QML over a fake ticket desk, find items by
 * object name, and type and click as a user would. There the page has to be given its state before
 * it is created, and unloaded before the chat is disposed.
 */
#include "panel/support/support_screens.h"

#include "foundation/images/app_image_cache.h"
#include "shell/qml_fixture.h"
#include "support_fixture.h"

#include "support/print_qt.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {

// The creation time is fixed so that the date text can be checked; members not set here keep their
// defaults.
DomainNotice noticeOf(qint64 id, QString title, QString content = {}) {
    DomainNotice n;
    n.id = id;
    n.title = std::move(title);
    n.content = std::move(content);
    n.createdAt = QDateTime::fromSecsSinceEpoch(1714552200);
    return n;
}

// Ids count up from 1 in the order of the titles, so no two notices in a list share one.
NoticesState listOf(std::initializer_list<const char*> titles) {
    NoticesState state;
    qint64 id = 0;
    for (const char* title : titles)
        state.notices << noticeOf(++id, QString::fromUtf8(title));
    return state;
}

// The safe runner needs a surface to report to; this one drops what it is given, so no dialog can
// get in a test's way.
struct ShownFailures final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

} // namespace

TEST(NoticeStripTest, TitlesRotateEvery4SecondsAfterTheLastComesTheFirst) {
    foundation::FakeClock clock;
    foundation::ContainerScope scope;
    scope.set(noticesProvider, listOf({"one", "two", "three"}));
    // With a null second argument the strip works purely from the list that the test puts into the
    // provider.
    NoticeStripState strip(scope, nullptr, clock);
    QSignalSpy rotations(&strip, &NoticeStripState::rotate);
    strip.appeared();
    EXPECT_TRUE(strip.shown());
    QStringList seen{strip.title()};
    // The clock only asks for a rotation; the title changes when advance() is called after the
    // slide-out. One millisecond before the period nothing may be emitted, and at 4000 ms exactly
    // one signal is. The third pass wraps from "three" back to "one".
    for (int i = 0; i < 3; ++i) {
        clock.advance(std::chrono::milliseconds(3999));
        EXPECT_EQ(rotations.size(), i);
        clock.advance(std::chrono::milliseconds(1));
        ASSERT_EQ(rotations.size(), i + 1);
        strip.advance(); // the slide-out finished
        seen << strip.title();
    }
    EXPECT_EQ(seen, (QStringList{u"one"_s, u"two"_s, u"three"_s, u"one"_s}));

    // Off the screen nothing rotates.
    strip.disappeared();
    // Twenty seconds would be five rotations if the strip were still on the screen.
    clock.advance(std::chrono::seconds(20));
    EXPECT_EQ(rotations.size(), 3);
}

TEST(NoticeStripTest, OneNoticeStaysAndAShrunkListShowsTheIndexModuloItsLength) {
    foundation::FakeClock clock;
    foundation::ContainerScope scope;
    scope.set(noticesProvider, listOf({"only"}));
    NoticeStripState strip(scope, nullptr, clock);
    QSignalSpy rotations(&strip, &NoticeStripState::rotate);
    strip.appeared();
    // Three whole periods pass, but a single title has nothing to rotate to, so no signal comes.
    clock.advance(std::chrono::seconds(12));
    EXPECT_EQ(rotations.size(), 0);
    EXPECT_EQ(strip.title(), u"only"_s);

    scope.set(noticesProvider, listOf({"a", "b", "c", "d", "e"}));
    // The index counts from 0, so four advances through five titles end on the last one, "e".
    for (int i = 0; i < 4; ++i) {
        clock.advance(NoticeStripState::rotationPeriod);
        strip.advance();
    }
    EXPECT_EQ(strip.index(), 4);
    scope.set(noticesProvider, listOf({"x", "y"}));
    EXPECT_EQ(strip.title(), u"x"_s); // 4 modulo 2
    // The strip hands over its raw index, which stays 4 after the list shrinks. The strip wraps it
    // and the viewer clamps it, so the strip shows "x" while the viewer opens on "y".
    const NoticeViewerState viewer(strip.notices(), strip.index(), {});
    EXPECT_EQ(viewer.index(), 1); // 4 clamped into 0 … 1

    // Hidden while loading, even over an earlier list, and without notices.
    NoticesState loading = listOf({"x"});
    loading.isLoading = true;
    scope.set(noticesProvider, loading);
    EXPECT_FALSE(strip.shown());
    scope.set(noticesProvider, NoticesState{});
    EXPECT_FALSE(strip.shown());
}

TEST(NoticeViewerTest, HeaderFooterAndBodiesFollowThePage) {
    QList<DomainNotice> notices{noticeOf(1, u""_s, u"<p>first</p>"_s),
                                noticeOf(2, u"Second"_s, u""_s),
                                noticeOf(3, u"Third"_s, u"**md**"_s)};
    NoticeViewerState viewer(notices, 0, {});
    struct Expect {
        int page;
        const char* title;
        const char* counter;
        bool back;
        bool forward;
    };
    // Pages count from 0 and the counter from 1. The first notice has an empty title, so the
    // replacement text is shown. The buttons are off at the two ends, since paging does not wrap.
    const Expect pages[] = {{0, "无标题", "1/3", false, true},
                            {1, "Second", "2/3", true, true},
                            {2, "Third", "3/3", true, false}};
    for (const Expect& e : pages) {
        viewer.showPage(e.page);
        EXPECT_EQ(viewer.title(), QString::fromUtf8(e.title));
        EXPECT_EQ(viewer.counterText(), QLatin1String(e.counter));
        EXPECT_EQ(viewer.canGoBack(), e.back);
        EXPECT_EQ(viewer.canGoForward(), e.forward);
    }
    // The tag is matched from its closing bracket on, so the rendering may add attributes to it.
    // Bodies may be HTML, as here, or Markdown, as on the third page, where the stars become a
    // strong tag.
    EXPECT_TRUE(viewer.bodyHtml(0).contains(u">first</p>"));
    EXPECT_EQ(viewer.bodyHtml(1), QString()); // an empty body stays empty
    EXPECT_TRUE(viewer.bodyHtml(2).contains(u"<strong"));
    // The text is in local time, so the expected value is computed from the same second and not
    // written out.
    EXPECT_EQ(viewer.dateText(0),
              QDateTime::fromSecsSinceEpoch(1714552200).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s));
    // With a single notice there is nothing to page through, so the counter is empty.
    EXPECT_EQ(NoticeViewerState({noticeOf(1, u"solo"_s)}, 0, {}).counterText(), QString());
}

TEST(NoticeViewerTest, AnImageShowsOnlyOnceTheCacheHandsOverItsLocalCopy) {
    // One image that loads, one whose download fails and one with a plain http address.
    const QString body = u"<p><img src=\"https://img.example/ok.png\">"
                         "<img src=\"https://img.example/huge.png\">"
                         "<img src=\"http://img.example/plain.png\"></p>"_s;
    QList<QUrl> asked;
    // The address is taken by value, so it is kept in the coroutine's own frame. The exception is
    // held in the task and reaches whoever awaits it, as a real failed download would.
    NoticeImageLoader loader = [&asked](QUrl url) -> QCoro::Task<QString> {
        asked << url;
        if (url.path() == u"/huge.png")
            throw foundation::ImageDownloadError(u"image larger than 5242880 bytes"_s);
        co_return u"/tmp/cache/ok"_s;
    };
    NoticeViewerState viewer({noticeOf(1, u"t"_s, body)}, 0, loader);
    QSignalSpy arrived(&viewer, &NoticeViewerState::bodiesChanged);
    // Until a local copy exists the image is left out of the body altogether, so the view has no
    // remote address to load by itself.
    EXPECT_FALSE(viewer.bodyHtml(0).contains(u"<img"));
    ASSERT_TRUE(waitUntil([&] { return arrived.size() == 1; }));
    const QString html = viewer.bodyHtml(0);
    EXPECT_TRUE(html.contains(u"<img src=\"file:///tmp/cache/ok\""));
    // Of the three images just the downloaded one appears: the failed one and the http one stay
    // out without spoiling the rest of the body.
    EXPECT_EQ(html.count(u"<img"), 1);
    // http is never asked for; each address once.
    EXPECT_EQ(asked, (QList<QUrl>{QUrl(u"https://img.example/ok.png"_s),
                                  QUrl(u"https://img.example/huge.png"_s)}));
}

class OnlineSupportPageTest : public ::testing::Test {
protected:
    SupportFixture s;
    TicketDesk desk;
    foundation::FakeClock clock;
    foundation::ContainerScope scope;
    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    // Built from the two members above it, which therefore have to be declared first.
    shell::SafeRunner guard{loading, failures};
    std::shared_ptr<OnlineSupportNotifier> chat;
    std::unique_ptr<OnlineSupportPageState> state;
    // Declared last and so destroyed first, which keeps the page's items from outliving the state
    // they are bound to.
    QmlFixture qml;

    void SetUp() override {
        desk.serve(s.f.panel);
        chat = s.chat(scope, clock);
        state = std::make_unique<OnlineSupportPageState>(scope, guard, chat);
    }
    // The page goes first, while its state and the chat are still there, because closing it
    // reports back to the chat.
    void TearDown() override {
        qml.unload();
        chat->dispose();
    }
    // The loader stays inactive until the chat property is set, so the page is not created with a
    // null state. The flush comes after the page has settled, so that work queued by opening it
    // also runs. The result is null if the QML could not be loaded, which callers must check.
    QQuickItem* show() {
        QQuickItem* root = qml.load(R"(
            import Norvane.Panel.Support
            Item {
                id: root
                property OnlineSupportPageState chat: null
                Loader {
                    anchors.fill: parent
                    active: root.chat !== null
                    sourceComponent: OnlineSupportPage { state: root.chat }
                }
            }
        )");
        if (root)
            root->setProperty("chat", QVariant::fromValue<QObject*>(state.get()));
        qml.settle();
        clock.flush();
        return root;
    }
    // An item that does not exist counts as not visible, so a false result does not tell a hidden
    // item from one that was never created.
    bool visible(const QString& name) {
        QQuickItem* item = qml.item(name);
        return item && item->isVisible();
    }
    QStringList bubbles() {
        QStringList out;
        QQuickItem* list = qml.item(u"chatLines"_s);
        if (!list)
            return out;
        // Walks the visual children level by level, because the delegates of a list are not
        // reachable by one fixed path. That order need not match the screen, so the texts are
        // sorted and a test can compare what is shown but not where.
        QList<QQuickItem*> pending{list};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == u"chatText")
                out << item->property("text").toString();
            pending << item->childItems();
        }
        out.sort();
        return out;
    }
};

TEST_F(OnlineSupportPageTest, AFirstLineTypedAndSentOpensTheChatThread) {
    ASSERT_TRUE(show());
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    qml.settle();
    EXPECT_TRUE(visible(u"chatEmpty"_s));
    // The test never sets this itself; opening the page did.
    EXPECT_TRUE(chat->pageShown());

    QQuickItem* input = qml.item(u"chatInput"_s);
    ASSERT_TRUE(input);
    input->setProperty("text", u"  hello support  "_s);
    qml.click(qml.item(u"chatSend"_s));
    EXPECT_EQ(input->property("text").toString(), QString()); // cleared at once
    // Both conditions matter: say() needs the ticket to exist, and the send has to be over before
    // the refresh is tested.
    ASSERT_TRUE(waitUntil([&] { return desk.tickets.size() == 1 && !state->isSending(); }));
    desk.say(1, false, u"How can we help?"_s);
    // The agent's line is only in the desk so far; one refresh period makes the chat read the
    // thread again.
    clock.advance(OnlineSupportNotifier::refreshPeriod);
    ASSERT_TRUE(waitUntil([&] {
        // Settling inside the wait lets the list create its new bubbles before they are counted.
        qml.settle();
        return bubbles().size() == 2;
    }));
    // Sorted, not in chat order: a capital H comes before a small h. The spaces typed around the
    // line are gone.
    EXPECT_EQ(bubbles(), (QStringList{u"How can we help?"_s, u"hello support"_s}));
    EXPECT_FALSE(visible(u"chatEmpty"_s));
    EXPECT_FALSE(visible(u"chatError"_s));

    qml.unload();
    EXPECT_FALSE(chat->pageShown());
}

TEST_F(OnlineSupportPageTest, OpeningAfterAFailedStartRetriesOnceAndShowsTheBannerUntilThen) {
    s.f.panel.on(u"GET /api/v1/user/ticket/fetch"_s, FakePanel::failure(500, u"down"_s));
    // The chat starts without a page here, so the failure is already in the state when the page
    // opens.
    chat->attach();
    clock.flush();
    ASSERT_TRUE(waitUntil([&] { return state->hasError(); }));
    desk.serve(s.f.panel);
    const qsizetype before = s.f.panel.callsTo(ticketFetchPath).size();
    ASSERT_TRUE(show());
    ASSERT_TRUE(waitUntil([&] { return !state->hasError() && !state->isLoading(); }));
    // The desk has no tickets, so a good start needs the list alone and adds one call. With a
    // ticket present, reading its thread would go to the same path and raise the count further.
    EXPECT_EQ(s.f.panel.callsTo(ticketFetchPath).size(), before + 1);
    qml.settle();
    EXPECT_FALSE(visible(u"chatError"_s));
}
