/*
 * Opens links from notices and formats their times for QML. A link passes through parsing, the
 * scheme check and the opener, and a failure is reported only while the view is mounted. Times go
 * through integerOf() first, then ISO text, and a value that cannot be formatted is shown as its
 * own text.
 */
#include "shell/util/notice_content.h"

#include "shell/toast/global_toast.h"

#include "foundation/async/task_util.h"

#include <QDateTime>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace norvane::shell {

// The text and callbacks are taken by value because the coroutine can outlive its caller's
// arguments. The opener is a reference and must live until the task ends.
QCoro::Task<> openExternalLink(std::optional<QString> text, UrlOpener& opener,
                               std::function<bool()> mounted,
                               std::function<void(const QString&)> showError) {
    if (!text || text->isEmpty())
        co_return;
    const QString link = *text;
    auto report = [&](const QString& prefix) {
        // Asked at the moment of reporting, since the view may have gone while the open was
        // awaited.
        if (mounted())
            showError(prefix + link);
    };
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        report(u"链接格式错误: "_s);
        co_return;
    }
    bool opened = false;
    try {
        // A scheme that is not allowed skips the opener and ends in the last report below, not in
        // the format error.
        if (isAllowedLinkScheme(url) && opener.canOpen(url)) {
            auto open = opener.open(url);
            co_await std::move(open);
            opened = true;
        }
    } catch (...) {
        report(u"链接格式错误: "_s);
        co_return;
    }
    if (!opened)
        report(u"无法打开链接: "_s);
}

namespace {
constexpr qint64 maxMillis = 8'640'000'000'000'000LL;

// Gives an empty string for an invalid time, which callers take as the sign to show the raw value.
// Parts are padded to two digits, as in 2024-03-05 07:09.
QString formatLocal(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    if (!local.isValid())
        return {};
    const QDate date = local.date();
    const QTime clock = local.time();
    auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    return QString::number(date.year()) + u'-' + two(date.month()) + u'-' + two(date.day()) + u' ' +
           two(clock.hour()) + u':' + two(clock.minute());
}

std::optional<qint64> integerOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong n = value.toULongLong();
        // Casting a larger unsigned value would turn it negative, so it counts as no integer here
        // and formatNoticeTime() prints its digits instead.
        return n > qulonglong(std::numeric_limits<qint64>::max())
                   ? std::nullopt
                   : std::optional<qint64>(qint64(n));
    }
    default:
        return std::nullopt;
    }
}

QString textForm(const QVariant& value) {
    return value.toString();
}
} // namespace

QString formatNoticeTime(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return u"未知时间"_s;
    if (const auto n = integerOf(value)) {
        // 1'700'000'000 is taken as seconds and 1'700'000'000'000 as milliseconds. Exactly 10^12
        // and all negative numbers count as seconds.
        const bool millis = *n > 1'000'000'000'000LL;
        // Checked in the value's own unit before multiplying, so the product with 1000 below
        // cannot overflow. Values out of range are shown as plain digits.
        if (millis ? (*n < -maxMillis || *n > maxMillis)
                   : (*n < -maxMillis / 1000 || *n > maxMillis / 1000))
            return QString::number(*n);
        const qint64 ms = millis ? *n : *n * 1000;
        const QString text = formatLocal(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
        return text.isEmpty() ? QString::number(*n) : text;
    }
    // Only unsigned values above the qint64 maximum get this far, as integerOf() has handled the
    // smaller ones.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        return QString::number(value.toULongLong());
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // A zone designator fixes the instant, shown in local time like the integer forms; a
        // text without one is local time already.
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            return text;
        const QString formatted = formatLocal(time);
        return formatted.isEmpty() ? text : formatted;
    }
    return textForm(value);
}

void NoticeContent::openLink(const QString& text, QQuickItem* view) {
    // The task can run on after the view is deleted. The guard then turns null and the failure
    // toast is left out.
    QPointer<QQuickItem> guard(view);
    auto task = openExternalLink(
        text, UrlOpener::system(), [guard] { return guard && guard->window(); },
        [](const QString& message) { GlobalToast::instance().showError(message); });
    // Nobody awaits the task, which is fine for the opener reference because UrlOpener::system()
    // returns a static object.
    foundation::runDetached(std::move(task), u"NoticeContent.openLink"_s);
}

} // namespace norvane::shell
