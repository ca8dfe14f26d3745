#include "app/controllers/shared_http_clients.h"

#include "foundation/async/completer.h"
#include "foundation/async/task_util.h"

#include <QNetworkReply>
#include <QPointer>

namespace norvane::app {

void CancelToken::cancel() const {
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    auto actions = std::move(m_state->actions);
    m_state->actions.clear();
    for (const auto& action : actions)
        action();
}

void CancelToken::onCancel(std::function<void()> action) const {
    if (m_state->cancelled)
        action();
    else
        m_state->actions.push_back(std::move(action));
}

namespace {
const QByteArray browserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                "(KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";
} // namespace

// The first service to finish decides; the failures are counted so the last one can end it.
struct SharedHttpClients::Race {
    foundation::Completer<IpLookupResult> done;
    int failures = 0;
    int services = 0;
};

SharedHttpClients::SharedHttpClients(Options options)
    : m_options(std::move(options)), m_general(std::make_unique<QNetworkAccessManager>()),
      m_lookup(std::make_unique<system::IpLookupClient>(m_options.lookupState)) {
    if (m_options.serviceBases.isEmpty())
        m_options.serviceBases = publicServiceBases();
}

SharedHttpClients::~SharedHttpClients() = default;

const QList<IpService>& SharedHttpClients::services() {
    static const QList<IpService> table = {
        {QStringLiteral("/"), "country_code"},      {QStringLiteral("/"), "cc"},
        {QStringLiteral("/json"), "country_code"},  {QStringLiteral("/json"), "cc"},
        {QStringLiteral("/geoip"), "country_code"}, {QStringLiteral("/json"), "country"},
    };
    return table;
}

QList<QUrl> SharedHttpClients::publicServiceBases() {
    return {QUrl(QStringLiteral("https://ipwho.is")),  QUrl(QStringLiteral("https://api.myip.com")),
            QUrl(QStringLiteral("https://ipapi.co")),  QUrl(QStringLiteral("https://ip.seeip.org")),
            QUrl(QStringLiteral("https://api.ip.sb")), QUrl(QStringLiteral("https://ipinfo.io"))};
}

QNetworkRequest SharedHttpClients::generalRequest(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", browserAgent);
    return request;
}

void SharedHttpClients::close() {
    if (*m_closed)
        return;
    *m_closed = true;
    // Idle connections go now; replies in flight finish on theirs.
    m_general->clearConnectionCache();
    m_lookup->network().clearConnectionCache();
}

QCoro::Task<IpLookupResult> SharedHttpClients::checkIp(CancelToken token) {
    if (*m_closed)
        co_return IpLookupResult{};
    auto race = std::make_shared<Race>();
    const QList<IpService>& table = services();
    race->services = int(table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QUrl base = i < m_options.serviceBases.size() ? m_options.serviceBases[i] : QUrl();
        foundation::runDetached(askService(&m_lookup->network(),
                                           m_lookup->request(base.resolved(QUrl(table[i].path))),
                                           table[i], token, race, &clock()),
                                QStringLiteral("SharedHttpClients.checkIp"));
    }
    const IpLookupResult result = co_await race->done;
    token.cancel();
    co_return result;
}

QCoro::Task<> SharedHttpClients::askService(QNetworkAccessManager* network, QNetworkRequest request,
                                            IpService service, CancelToken token,
                                            std::shared_ptr<Race> race, foundation::Clock* clock) {
    const auto fail = [&race](bool cancelled) {
        ++race->failures;
        if (cancelled)
            race->done.complete(IpLookupResult{false, std::nullopt, QStringLiteral("cancelled")});
        else if (race->failures >= race->services)
            race->done.complete(IpLookupResult{});
    };
    if (token.isCancelled()) {
        fail(true);
        co_return;
    }
    QPointer<QNetworkReply> reply = network->get(request);
    foundation::Completer<void> finished;
    // Resumed from the event loop: an abort emits finished while the reply is still busy.
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [finished]() mutable { finished.complete(); },
        Qt::QueuedConnection);
    QObject::connect(reply, &QObject::destroyed, [finished]() mutable { finished.complete(); });
    const auto cancelled = std::make_shared<bool>(false);
    token.onCancel([reply, cancelled, finished] {
        if (finished.isCompleted() || !reply || reply->isFinished())
            return;
        *cancelled = true;
        reply->abort();
    });
    foundation::TimerHandle timeout = clock->singleShot(requestTimeout, [reply] {
        if (reply && !reply->isFinished())
            reply->abort();
    });
    co_await finished;
    timeout.cancel();
    if (!reply) {
        fail(true);
        co_return;
    }
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body =
        reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (status == 200 && !body.isEmpty()) {
        try {
            race->done.complete(
                IpLookupResult{true, system::decodeIpCountry(body, service.countryKey), {}});
            co_return;
        } catch (const system::FormatError&) {
        }
    }
    fail(*cancelled);
}

} // namespace norvane::app
