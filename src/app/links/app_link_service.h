#pragma once

#include "system/link_source.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace norvane::app {

// The app's deep links: an "install-config" link carries a subscription URL in its parameter
// "url", which goes to the handler; every other link is logged and dropped.
class AppLinkService {
public:
    using Handler = std::function<void(const QString& url)>;

    explicit AppLinkService(system::LinkSource* source) : m_source(source) {}
    ~AppLinkService() { cancel(); }
    AppLinkService(const AppLinkService&) = delete;
    AppLinkService& operator=(const AppLinkService&) = delete;

    // Replaces any earlier subscription; links kept by the source arrive first.
    void listen(Handler handler);
    void cancel();
    [[nodiscard]] bool listening() const { return static_cast<bool>(m_connection); }

    // The decoded "url" of an install-config link; none for any other link.
    [[nodiscard]] static std::optional<QString> installConfigUrl(const QUrl& link);
    // The link as the log shows it, scheme and host only: the query carries the subscription's
    // access token, and the rest of a link is the sender's to fill.
    [[nodiscard]] static QString loggedForm(const QUrl& link);

private:
    void onLink(const QUrl& link);

    QPointer<system::LinkSource> m_source;
    QMetaObject::Connection m_connection;
    Handler m_handler;
};

} // namespace norvane::app
