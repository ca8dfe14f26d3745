/*
 * Covers what the user sees around notices: the toast with its placement and lifetime, the opening
 * of links found in notice text, and the time shown beside a notice. Toasts run on a fake clock.
 * Links go through a fake opener that records what would leave the app, while a callback collects
 * the error texts. Times are formatted under a fixed zone, so the expected strings hold on any
 * machine.
 */
#include "shell/toast/global_toast.h"
#include "shell/util/notice_content.h"

#include "support/fake_url_opener.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>
#include <time.h>

using namespace norvane::shell;
using namespace std::chrono_literals;
using norvane::foundation::Clock;
using norvane::foundation::FakeClock;

TEST(Toast, MarginsByWindowWidth) {
    struct Case {
        qreal width;
        QMarginsF margins;
    };
    // From 600 up the toast keeps 300 of width at the left: 600 - 16 - 300 = 284 and 1200 - 16 -
    // 300 = 884. Below 600 it spans the window between margins of 16, and 599.9 shows that the
    // width is not rounded first.
    const Case cases[] = {
        {599.9, {16, 0, 16, 16}},
        {600, {16, 0, 284, 16}},
        {1200, {16, 0, 884, 16}},
        {320, {16, 0, 16, 16}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toastMargins(c.width), c.margins) << c.width;
}

TEST(Toast, NewToastReplacesTheOldAndEachShowsForItsTime) {
    FakeClock clock;
    Clock::Override use(clock);
    GlobalToast toast{nullptr};
    QQuickWindow window;
    // Declared after the window, so the layer is destroyed before the content item it hangs from.
    QQuickItem layer(window.contentItem());
    layer.setSize({600, 400});

    // No layer yet (before the first frame): nothing, and nothing raised.
    toast.showSuccess(QStringLiteral("too early"));
    EXPECT_FALSE(toast.showing());

    toast.attach(&layer);
    toast.showSuccess(QStringLiteral("Paid"));
    EXPECT_TRUE(toast.showing());
    EXPECT_EQ(toast.kind(), QStringLiteral("success"));
    EXPECT_EQ(toast.marginRight(), 284);

    // The first toast is now 1000 ms old and would end 500 ms from here. Still showing 1000 ms
    // later therefore proves that the second toast started its own period; it ends at exactly 1000
    // + 499 + 1 = 1500 ms.
    clock.advance(1000ms);
    toast.showError(QStringLiteral("网络错误"));
    EXPECT_EQ(toast.text(), QStringLiteral("❌ 网络错误"));
    EXPECT_EQ(toast.kind(), QStringLiteral("error"));
    // The first toast's time no longer applies: the second shows its whole 1.5 s.
    clock.advance(1000ms);
    EXPECT_TRUE(toast.showing());
    clock.advance(499ms);
    EXPECT_TRUE(toast.showing());
    clock.advance(1ms);
    EXPECT_FALSE(toast.showing());

    // The new width applies to the next toast: 599.9 falls below the limit, so its right margin
    // drops from 284 to 16.
    layer.setWidth(599.9);
    toast.showFloatingToast(QStringLiteral("Refreshing order list"));
    EXPECT_EQ(toast.kind(), QStringLiteral("plain"));
    EXPECT_EQ(toast.text(), QStringLiteral("Refreshing order list"));
    EXPECT_EQ(toast.marginRight(), 16);

    // Detaching hides a running toast at once and returns to the state before attach, where later
    // calls show nothing.
    toast.detach(&layer);
    EXPECT_FALSE(toast.showing());
    toast.showError(QStringLiteral("after the layer went"));
    EXPECT_FALSE(toast.showing());
}

TEST(OpenExternalLink, OnlyAllowedSchemesLeaveTheApp) {
    struct Case {
        std::optional<QString> link;
        bool opened;
        QString toast; // empty: none
    };
    // Two messages are told apart: a link that parses but has a scheme outside http, https and
    // mailto cannot be opened, while one that does not parse or has no scheme is malformed. Empty
    // and absent links are ignored without a toast.
    const Case cases[] = {
        {QStringLiteral("https://panel.example/notice/1"), true, {}},
        {QStringLiteral("http://panel.example/"), true, {}},
        {QStringLiteral("mailto:support@panel.example"), true, {}},
        {QStringLiteral("javascript:alert(1)"), false,
         QStringLiteral("无法打开链接: javascript:alert(1)")},
        {QStringLiteral("file:///etc/passwd"), false,
         QStringLiteral("无法打开链接: file:///etc/passwd")},
        {QStringLiteral("tg://join?invite=x"), false,
         QStringLiteral("无法打开链接: tg://join?invite=x")},
        {QStringLiteral("http://exa mple.com"), false,
         QStringLiteral("链接格式错误: http://exa mple.com")},
        {QStringLiteral("no scheme"), false, QStringLiteral("链接格式错误: no scheme")},
        {QString(), false, {}},
        {std::nullopt, false, {}},
    };
    for (const auto& c : cases) {
        norvane::test::FakeUrlOpener launcher;
        QStringList toasts;
        // The callbacks are temporaries that the running task may still use. They live to the end
        // of this full expression, which includes the wait for the task.
        norvane::test::await(openExternalLink(
            c.link, launcher, [] { return true; }, [&](const QString& t) { toasts << t; }));
        SCOPED_TRACE(c.link.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(launcher.opened.size(), c.opened ? 1 : 0);
        EXPECT_EQ(toasts, c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
    }

    // A launcher that cannot open it, one that fails, and a view that went away.
    norvane::test::FakeUrlOpener unable;
    // A launcher that declines gives the cannot-open message, and one that throws gives the
    // malformed-link message even though the link is well formed.
    unable.able = false;
    QStringList toasts;
    auto collect = [&](const QString& t) { toasts << t; };
    const QString link = QStringLiteral("https://panel.example/");
    norvane::test::await(openExternalLink(
        link, unable, [] { return true; }, collect));
    norvane::test::FakeUrlOpener failing;
    failing.throws = true;
    norvane::test::await(openExternalLink(
        link, failing, [] { return true; }, collect));
    // The third argument tells whether the view is still there. When it is not, the failure stays
    // silent, so three calls leave two toasts.
    norvane::test::await(openExternalLink(
        link, unable, [] { return false; }, collect));
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("无法打开链接: ") + link,
                                   QStringLiteral("链接格式错误: ") + link}));
}

namespace {
// Sets TZ for one test and puts the previous zone back.
class ZoneOverride {
public:
    explicit ZoneOverride(const char* zone) : m_previous(qgetenv("TZ")) {
        // The C library keeps its own copy of the zone, so changing TZ takes effect for certain
        // only after tzset.
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneOverride() {
        // A null array means that TZ was not set at all, which differs from set but empty; writing
        // an empty value back would change the zone rules for later tests.
        if (m_previous.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};
} // namespace

TEST(FormatNoticeTime, LocalTimeFromEachForm) {
    // POSIX counts offsets westward, so the minus sign puts this zone east of Greenwich.
    ZoneOverride zone("CST-8"); // UTC+8 without daylight saving
    struct Case {
        QVariant value;
        const char* text;
    };
    // Integers up to 1,000,000,000,000 are seconds and larger ones milliseconds, so adding 1 moves
    // the result from the year 33658 to 2001. Beyond 8,640,000,000,000,000 either way the number
    // is shown as it stands. Text without a zone is taken as local time; with +02:00, 07:08 is
    // 05:08 UTC and so 13:08 here. Seconds are cut, not rounded: 01:46:40 UTC shows as 09:46.
    // Other values fall back to their own text.
    const Case cases[] = {
        {QVariant(), "未知时间"},
        {0, "1970-01-01 08:00"},
        {qlonglong(1'000'000'000'000LL), "33658-09-27 09:46"}, // still seconds
        {qlonglong(1'000'000'000'001LL), "2001-09-09 09:46"},  // milliseconds
        {qlonglong(1'709'622'489LL), "2024-03-05 15:08"},
        {qlonglong(-86'400LL), "1969-12-31 08:00"},
        {qlonglong(8'640'000'000'000'001LL), "8640000000000001"},
        {qlonglong(-8'640'000'000'000'001LL), "-8640000000000001"},
        {QStringLiteral("2024-03-05T07:08:09"), "2024-03-05 07:08"},
        // With a zone designator: that instant, in local time like the integer forms.
        {QStringLiteral("2024-03-05T07:08:09Z"), "2024-03-05 15:08"},
        {QStringLiteral("2024-03-05T07:08:09+02:00"), "2024-03-05 13:08"},
        {QStringLiteral("2024-03-05T07:08:09.250Z"), "2024-03-05 15:08"},
        {QStringLiteral("yesterday"), "yesterday"},
        {QStringLiteral(""), ""},
        {1.5, "1.5"},
        {true, "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNoticeTime(c.value), QString::fromUtf8(c.text))
            << c.value.toString().toStdString();
}
