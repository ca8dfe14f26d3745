/*
 * Downloads a subscription over http or https, has the core validate the text and writes it to the
 * store under a new profile's id. The steps run in that order and a refusal raises before the
 * write, so a rejected answer stores no text. The finished profile is returned to the caller and
 * not entered in a profile list here.
 */
#include "app/links/direct_subscription_downloader.h"

#include "core/core_controller.h"
#include "core/profile_store.h"
#include "foundation/async/clock.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcorosignal.h>

namespace norvane::app {

namespace {
const QString downloadFailed = QStringLiteral("SUBSCRIPTION_DOWNLOAD_FAILED");
} // namespace

// Skips entries without "=" or with a value that is not a whole number, and ignores unknown keys:
// "upload=10; total=100; expire=x" sets upload and total and leaves expire at its default. A
// repeated key takes its last valid value.
core::SubscriptionInfo DirectSubscriptionDownloader::parseUserInfo(const QString& header) {
    core::SubscriptionInfo info;
    for (const QString& part : header.split(u';')) {
        const QString entry = part.trimmed();
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            continue;
        bool ok = false;
        const qint64 value = entry.mid(equals + 1).trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        const QString key = entry.left(equals).trimmed();
        if (key == u"upload")
            info.upload = value;
        else if (key == u"download")
            info.download = value;
        else if (key == u"total")
            info.total = value;
        else if (key == u"expire")
            info.expire = value;
    }
    return info;
}

QCoro::Task<core::Profile> DirectSubscriptionDownloader::download(QString url) {
    // Strict parsing rejects a malformed link instead of repairing it.
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        throw SubscriptionDownloadError(
            downloadFailed,
            QStringLiteral("Subscription download failed: only http and https links can be added"));
    if (!m_network)
        throw SubscriptionDownloadError(downloadFailed,
                                        QStringLiteral("Subscription download failed: no network"));

    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt aborts the transfer when no bytes move for this long; the reply then finishes with an
    // error and is refused below.
    request.setTransferTimeout(transferTimeoutMs);
    // The coroutine may resume from within the reply's own finished signal, where deleting the
    // reply at once is not allowed; deleteLater() waits for the event loop.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_network->get(request), [](QNetworkReply* r) { r->deleteLater(); });
    if (!reply->isFinished()) {
        auto finished = qCoro(reply.get(), &QNetworkReply::finished);
        co_await std::move(finished);
    }
    // Without an HTTP answer the attribute is invalid and converts to 0, which fails the range
    // test and selects the network error's name as the reason; a 404 gives "HTTP 404".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        // The reply's own error text names the URL; say what failed without it.
        const QString reason =
            status
                ? QStringLiteral("HTTP %1").arg(status)
                : QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                      reply->error()));
        throw SubscriptionDownloadError(downloadFailed,
                                        QStringLiteral("Subscription download failed: ") + reason);
    }
    const QString text = QString::fromUtf8(reply->readAll());
    const QString userInfo = QString::fromLatin1(reply->rawHeader("subscription-userinfo"));

    auto validating = m_core.validateConfig(text);
    const QString refusal = co_await std::move(validating);
    // An empty string from the core means the text was accepted; anything else is its reason and
    // becomes the error message.
    if (!refusal.isEmpty())
        throw SubscriptionDownloadError(QStringLiteral("SUBSCRIPTION_INVALID"), refusal);

    core::Profile profile = core::Profile::normal();
    // The host of the link as given, not of a redirect's target.
    profile.label = target.host();
    if (!userInfo.isEmpty())
        profile.subscriptionInfo = parseUserInfo(userInfo);
    auto writing = m_store->writeProfileText(profile.id, text);
    co_await std::move(writing);
    // Set after the write, so a failed write never yields a dated profile.
    profile.lastUpdateDate = foundation::Clock::current().now();
    co_return profile;
}

} // namespace norvane::app
