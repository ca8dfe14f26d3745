#pragma once

#include "shell/util/shell_utils.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace norvane::shell {

// Opens a tapped link of a notice in the system's default application. Only web and mail
// links leave the app; a bad link shows "链接格式错误: " and one that nothing opens (or of
// another scheme) "无法打开链接: ", each followed by the link, while the view is mounted.
// Never raises.
QCoro::Task<> openExternalLink(std::optional<QString> text, UrlOpener& opener,
                               std::function<bool()> mounted,
                               std::function<void(const QString&)> showError);

// A notice's time as "YYYY-MM-DD HH:mm" in local time: a Unix time in seconds or (above 10^12)
// milliseconds, or an ISO-8601 text; "未知时间" for nothing; anything else as its text.
[[nodiscard]] QString formatNoticeTime(const QVariant& value);

// The same for QML.
class NoticeContent final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(NoticeContent)

public:
    explicit NoticeContent(QObject* parent = nullptr) : QObject(parent) {}

    // The view is the notice content view; its failure toasts need it still mounted.
    Q_INVOKABLE void openLink(const QString& text, QQuickItem* view);
    Q_INVOKABLE static QString formatTime(const QVariant& value) { return formatNoticeTime(value); }
};

} // namespace norvane::shell
