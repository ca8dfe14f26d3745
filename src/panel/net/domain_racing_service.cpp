#include "panel/net/domain_racing_service.h"

#include "foundation/async/completer.h"
#include "foundation/protection/crypto.h"
#include "panel/net/panel_http_client.h"
#include "panel/net/xboard_config.h"

#include <QRegularExpression>

namespace norvane::panel {

namespace {

const QString racePrefix = QStringLiteral("[域名竞速] ");

// The proxy as logs and text forms show it: without the credentials it may carry.
QString proxyLabel(const QString& proxy) {
    const qsizetype at = proxy.lastIndexOf(u'@');
    if (at < 0)
        return proxy;
    const qsizetype scheme = proxy.indexOf(QStringLiteral("://"));
    const QString prefix = scheme >= 0 && scheme < at ? proxy.left(scheme + 3) : QString();
    return prefix + proxy.mid(at + 1);
}

QString routeLabel(const std::optional<QString>& proxy) {
    return proxy ? QStringLiteral("代理: ") + proxyLabel(*proxy) : QStringLiteral("直连");
}

QString route(bool viaProxy, const std::optional<QString>& proxy) {
    return viaProxy ? QStringLiteral(" [代理: ") + proxyLabel(proxy.value_or(QString())) + u']'
                    : QStringLiteral(" [直连]");
}

QString withoutScheme(const QString& candidate) {
    for (const QString& scheme : {QStringLiteral("https://"), QStringLiteral("http://")})
        if (candidate.startsWith(scheme))
            return candidate.mid(scheme.size());
    return candidate;
}

QString masked(QString text, const QStringList& hidden) {
    for (const QString& secret : hidden)
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    return text;
}

// An AppError's message, anything else's text.
QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const foundation::AppError& failure) {
        if (!failure.message().isEmpty())
            return failure.message();
    } catch (...) {
    }
    return foundation::describeError(error);
}

} // namespace

QString DomainTestResult::toString() const {
    QString out = QStringLiteral("DomainTestResult(domain: ") + domain + route(viaProxy, proxy) +
                  QStringLiteral(", success: ") +
                  (success ? QStringLiteral("true") : QStringLiteral("false"));
    if (!success && error)
        out += QStringLiteral(", error: ") + *error;
    return out + QStringLiteral(", responseTime: %1ms)").arg(responseTime);
}

QString DomainRacingResult::toString() const {
    return QStringLiteral("DomainRacingResult(domain: ") + domain + route(viaProxy, proxy) +
           QStringLiteral(", responseTime: %1ms)").arg(responseTime);
}

struct DomainRacingService::Race {
    foundation::Completer<std::optional<DomainRacingResult>> done;
    int remaining = 0;
    QStringList failures;
    bool normaliseToHttps = false;
    QStringList hidden;
};

std::shared_ptr<DomainRacingService> DomainRacingService::create(Options options) {
    return std::shared_ptr<DomainRacingService>(new DomainRacingService(std::move(options)));
}

// The racer ends up in the registry the configuration holds, so it holds the configuration
// weakly: a strong hold would keep all three alive for good.
void DomainRacingService::useConfig(Options& options, std::shared_ptr<XBoardConfig> config) {
    const std::weak_ptr<XBoardConfig> weak = config;
    options.panelDomains = [weak] {
        QStringList urls;
        const std::shared_ptr<XBoardConfig> held = weak.lock();
        if (!held)
            return urls;
        const auto& panels = held->accessor()->panelService();
        if (panels)
            for (const ConfigEntry& entry : panels->panels())
                urls << entry.url;
        return urls;
    };
    options.proxies = [weak] {
        const std::shared_ptr<XBoardConfig> held = weak.lock();
        return held ? held->proxyUrls() : QStringList();
    };
}

bool DomainRacingService::isAddressWithPort(const QString& hostPart) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}|\[?[0-9a-fA-F:]+\]?):\d+$)"));
    return pattern.match(hostPart).hasMatch();
}

QString DomainRacingService::healthUrl(const QString& candidate, const QStringList& hidden) {
    const QString rest = candidate.startsWith(u"http") ? withoutScheme(candidate) : candidate;
    QString url = QStringLiteral("https://") + rest;
    const foundation::TaggedLogger log(QStringLiteral("domain_racing_service"));
    if (isAddressWithPort(rest))
        log.info(racePrefix + QStringLiteral("IP+端口使用HTTPS+CA证书测试: ") +
                 masked(url, hidden));
    else
        log.info(racePrefix + QStringLiteral("域名使用HTTPS测试: ") + masked(url, hidden));
    if (url.endsWith(u'/'))
        url.chop(1);
    return url + QStringLiteral("/healthy");
}

ParsedProxy DomainRacingService::parseProxy(const QString& text) {
    QString rest = text.trimmed();
    for (const QString& scheme :
         {QStringLiteral("socks5://"), QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (rest.toLower().startsWith(scheme)) {
            rest = rest.mid(scheme.size());
            break;
        }
    }
    ParsedProxy parsed;
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        const QString credentials = rest.left(at);
        const qsizetype colon = credentials.indexOf(u':');
        if (colon >= 0) {
            parsed.username = credentials.left(colon);
            parsed.password = credentials.mid(colon + 1);
        }
        rest = rest.mid(at + 1);
    }
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon < 0)
        throw foundation::FormatError(QStringLiteral("代理配置格式错误，缺少端口号: ") + text);
    parsed.host = rest.left(colon);
    parsed.port = rest.mid(colon + 1);
    if (parsed.host.isEmpty() || parsed.port.isEmpty())
        throw foundation::FormatError(QStringLiteral("代理配置格式错误: ") + text);
    return parsed;
}

QCoro::Task<DomainTestResult> DomainRacingService::test(QString candidate, int number,
                                                        std::optional<QString> proxy,
                                                        QStringList hidden) {
    auto self = shared_from_this();
    const qint64 started = clock().nowMicros();
    const QString label = routeLabel(proxy);
    const QString tag = QStringLiteral("域名 #%1").arg(number);
    const QString shown = masked(candidate, hidden);
    m_log.info(racePrefix + QStringLiteral("开始测试域名 #%1: ").arg(number) + shown +
               QStringLiteral(" [") + label + u']');
    DomainTestResult result{candidate, false, 0, std::nullopt, proxy.has_value(), proxy};
    std::shared_ptr<PanelHttpClient> client;
    const QString named = racePrefix + tag + QStringLiteral(" (") + shown + u')';
    try {
        const QString url = healthUrl(candidate, hidden);
        m_log.info(racePrefix + tag + QStringLiteral(" 测试URL: ") + masked(url, hidden) +
                   QStringLiteral(" [") + label + u']');
        std::optional<ParsedProxy> parsed;
        std::optional<quint16> port;
        if (proxy) {
            parsed = parseProxy(*proxy);
            bool numeric = false;
            port = parsed->port.toUShort(&numeric);
            if (!numeric)
                throw foundation::FormatError(QStringLiteral("代理配置格式错误: ") + *proxy);
        }
        EndpointSnapshot snapshot;
        snapshot.baseUri = EndpointSnapshot::normaliseBase(QUrl(url));
        if (parsed) {
            QUrl proxyUri;
            proxyUri.setScheme(QStringLiteral("socks5"));
            proxyUri.setHost(parsed->host);
            proxyUri.setPort(*port);
            snapshot.useProxy = true;
            snapshot.proxyUri = proxyUri;
        }
        m_options.trust.applyTo(snapshot);
        XBoardHttpClientFactoryOptions factory = m_options.factory;
        factory.connectionTimeout = connectLimit;
        client = XBoardHttpClientFactory::create(factory, snapshot);
        m_log.info(racePrefix + tag +
                   QStringLiteral(" 使用 XBoardHttpClientFactory 构造的 HttpClient [") + label +
                   u']');
        if (parsed) {
            XBoardHttpClientFactory::assignProxies(
                *client, {Socks5Settings{parsed->host, *port, parsed->username, parsed->password}});
            m_log.info(racePrefix + tag + QStringLiteral(" 配置SOCKS5代理: ") + parsed->host +
                       u':' + parsed->port);
        }
        auto choosing = m_options.userAgents->userAgentFor(
            isAddressWithPort(withoutScheme(candidate)) ? UserAgentScenario::apiEncrypted
                                                        : UserAgentScenario::domainRacingTest);
        const QString agent = co_await std::move(choosing);

        HttpRequestOptions request;
        request.path = url;
        request.setHeader("user-agent", agent.toUtf8());
        request.setHeader("accept", "*/*");
        int status = 0;
        try {
            auto sending =
                foundation::withTimeout(client->transport(request), answerLimit, {}, &clock());
            status = (co_await std::move(sending)).status;
        } catch (const HttpFailure& failure) {
            // The transport reports every status outside 2xx as a failure with the answer.
            if (!failure.response())
                throw;
            status = failure.response()->status;
        }
        result.responseTime = (clock().nowMicros() - started) / 1000;
        if (status >= 200 && status <= 399) {
            result.success = true;
            m_log.info(racePrefix + QStringLiteral("🏆 ") + tag + QStringLiteral(" (") + shown +
                       QStringLiteral(") [") + label + QStringLiteral("] 测试成功，响应时间: ") +
                       QString::number(result.responseTime) + QStringLiteral("ms"));
        } else {
            result.error = QStringLiteral("HTTP %1").arg(status);
            m_log.info(named + QStringLiteral(" 返回状态码: %1").arg(status));
        }
    } catch (const foundation::TimeoutError&) {
        result.responseTime = (clock().nowMicros() - started) / 1000;
        result.error = QStringLiteral("连接超时");
        m_log.info(named + QStringLiteral(" 超时"));
    } catch (...) {
        const QString text = masked(errorText(std::current_exception()), hidden);
        result.responseTime = (clock().nowMicros() - started) / 1000;
        result.error = QStringLiteral("连接失败: ") + text;
        m_log.info(named + QStringLiteral(" 测试失败: ") + text);
    }
    if (client)
        client->close();
    co_return result;
}

QCoro::Task<> DomainRacingService::runTest(std::shared_ptr<DomainRacingService> self,
                                           std::shared_ptr<Race> race, QString candidate,
                                           int number, std::optional<QString> proxy) {
    const QString label = routeLabel(proxy);
    const QString shown = masked(candidate, race->hidden);
    std::optional<DomainTestResult> result;
    QString unexpected;
    try {
        auto testing = self->test(candidate, number, proxy, race->hidden);
        result = co_await std::move(testing);
    } catch (...) {
        unexpected = masked(errorText(std::current_exception()), race->hidden);
    }
    --race->remaining;
    if (race->done.isCompleted())
        co_return; // a winner is known: later results are ignored
    if (result && result->success) {
        self->m_log.info(racePrefix + QStringLiteral("🏆 域名 #%1 (").arg(number) + shown +
                         QStringLiteral(") [") + label + QStringLiteral("] 获胜！响应时间: ") +
                         QString::number(result->responseTime) + QStringLiteral("ms"));
        QString domain = candidate;
        if (race->normaliseToHttps)
            domain = QStringLiteral("https://") + withoutScheme(candidate);
        race->done.complete(
            DomainRacingResult{domain, proxy.has_value(), proxy, result->responseTime});
        co_return;
    }
    if (result) {
        const QString error = result->error.value_or(QString());
        self->m_log.info(racePrefix + QStringLiteral("❌ 域名 #%1 (").arg(number) + shown +
                         QStringLiteral(") [") + label + QStringLiteral("] 失败: ") + error +
                         QStringLiteral(", 用时: %1ms").arg(result->responseTime));
        race->failures << QStringLiteral("域名#%1 (").arg(number) + shown + QStringLiteral(") [") +
                              label + QStringLiteral("]: ") + error;
    } else {
        race->failures << QStringLiteral("域名#%1异常: ").arg(number) + unexpected;
    }
    if (race->remaining == 0) {
        self->m_log.warning(racePrefix + QStringLiteral("所有域名测试都失败: ") +
                            race->failures.join(QStringLiteral("; ")));
        race->done.complete(std::nullopt);
    }
}

QCoro::Task<std::optional<DomainRacingResult>> DomainRacingService::race(QStringList candidates,
                                                                         bool normaliseToHttps,
                                                                         QStringList proxies,
                                                                         QStringList hidden) {
    auto self = shared_from_this();
    if (candidates.isEmpty())
        co_return std::nullopt;
    std::optional<DomainRacingResult> winner;
    try {
        const qsizetype total = candidates.size() * (proxies.size() + 1);
        QString start =
            racePrefix + QStringLiteral("开始竞速测试 %1 个域名").arg(candidates.size());
        if (!proxies.isEmpty())
            start += QStringLiteral("（每个测试直连+%1个代理）").arg(proxies.size());
        m_log.info(start + QStringLiteral("，共 %1 个测试").arg(total));
        auto race = std::make_shared<Race>();
        race->remaining = int(total);
        race->normaliseToHttps = normaliseToHttps;
        race->hidden = std::move(hidden);
        int number = 0;
        for (const QString& candidate : candidates) {
            foundation::runDetached(runTest(self, race, candidate, number++, std::nullopt),
                                    QStringLiteral("domain race"));
            for (const QString& proxy : proxies)
                foundation::runDetached(runTest(self, race, candidate, number++, proxy),
                                        QStringLiteral("domain race"));
        }
        auto waiting = race->done.wait();
        winner = co_await std::move(waiting);
    } catch (...) {
        m_log.error(racePrefix + QStringLiteral("竞速测试异常"), std::current_exception());
        co_return std::nullopt;
    }
    co_return winner;
}

QCoro::Task<std::optional<DomainRacingResult>> DomainRacingService::raceDefaults() {
    auto self = shared_from_this();
    const QStringList domains = m_options.panelDomains();
    if (domains.isEmpty())
        co_return std::nullopt;
    const QStringList proxies = m_options.proxies ? m_options.proxies() : QStringList();
    auto racing = race(domains, true, proxies);
    co_return co_await std::move(racing);
}

QCoro::Task<std::optional<DomainRacingResult>> DomainRacingService::raceDefaultDomainsOnce() {
    auto self = shared_from_this();
    if (!m_sharedRace || m_sharedRace->isDone())
        m_sharedRace.emplace(raceDefaults());
    const foundation::SharedTask<std::optional<DomainRacingResult>> shared = *m_sharedRace;
    co_return co_await shared.get();
}

} // namespace norvane::panel
