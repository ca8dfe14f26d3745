/*
 * Subscribes to a link source and passes the subscription URL of each matching link to a single
 * handler. Live links and those the source had kept take the same path through onLink(), which
 * logs, extracts the URL and then calls the handler.
 */
#include "app/links/app_link_service.h"

#include "foundation/errors/unhandled.h"
#include "foundation/log/app_logger.h"
#include "system/link_source.h"

#include <QUrlQuery>

namespace norvane::app {

using foundation::AppLogger;

void AppLinkService::listen(Handler handler) {
    AppLogger::log(QStringLiteral("initAppLinksListen"));
    // Done before the source is tested, so without a source the old subscription still ends.
    cancel();
    if (!m_source)
        return;
    m_handler = std::move(handler);
    m_connection = QObject::connect(m_source, &system::LinkSource::linkOpened, m_source,
                                    [this](const QUrl& link) { onLink(link); });
    // Drained last, since onLink() needs the handler to be in place.
    for (const QUrl& link : m_source->takePending())
        onLink(link);
}

void AppLinkService::cancel() {
    if (m_connection)
        QObject::disconnect(m_connection);
    m_connection = {};
    m_handler = {};
}

void AppLinkService::onLink(const QUrl& link) {
    foundation::guarded(QStringLiteral("AppLinkService"), [&] {
        AppLogger::log(QStringLiteral("onAppLink: ") + loggedForm(link));
        const std::optional<QString> url = installConfigUrl(link);
        if (url && m_handler)
            m_handler(*url);
    });
}

std::optional<QString> AppLinkService::installConfigUrl(const QUrl& link) {
    if (link.host() != u"install-config")
        return std::nullopt;
    const QUrlQuery query(link);
    if (!query.hasQueryItem(QStringLiteral("url")))
        return std::nullopt;
    // Full decoding turns "a%3Fb%3D1" into "a?b=1"; an empty parameter gives "" and not none.
    return query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
}

QString AppLinkService::loggedForm(const QUrl& link) {
    return link.scheme() + QStringLiteral("://") + link.host();
}

} // namespace norvane::app
