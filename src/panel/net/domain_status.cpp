#include "panel/net/domain_status.h"

#include "panel/net/panel_errors.h"

namespace norvane::panel {

using foundation::describeError;

namespace {

template <typename T> QString optionalText(const std::optional<T>& value) {
    if (!value)
        return QStringLiteral("null");
    if constexpr (std::is_same_v<T, QString>)
        return *value;
    else if constexpr (std::is_same_v<T, qint64>)
        return QString::number(*value);
    else
        return value->toString();
}

} // namespace

QString toText(DomainStatus status) {
    switch (status) {
    case DomainStatus::idle:
        return QStringLiteral("DomainStatus.idle");
    case DomainStatus::checking:
        return QStringLiteral("DomainStatus.checking");
    case DomainStatus::ready:
        return QStringLiteral("DomainStatus.ready");
    case DomainStatus::degraded:
        return QStringLiteral("DomainStatus.degraded");
    case DomainStatus::failed:
        break;
    }
    return QStringLiteral("DomainStatus.failed");
}

QString DomainStatusState::toString() const {
    return QStringLiteral("DomainStatusState(status: ") + toText(status) +
           QStringLiteral(", activeEndpoint: ") + optionalText(activeEndpoint) +
           QStringLiteral(", candidate: ") + optionalText(candidate) +
           QStringLiteral(", latency: ") + optionalText(latency) + QStringLiteral(", errorCode: ") +
           optionalText(errorCode) + u')';
}

std::optional<ParsedEndpointProxy> parseEndpointProxy(const QString& text) {
    QString rest = text.trimmed();
    QString scheme = QStringLiteral("socks5");
    for (const QString& known :
         {QStringLiteral("socks5"), QStringLiteral("https"), QStringLiteral("http")}) {
        if (rest.toLower().startsWith(known + QStringLiteral("://"))) {
            scheme = known;
            rest = rest.mid(known.size() + 3);
            break;
        }
    }
    std::optional<ProxyCredentials> credentials;
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        const QString user = rest.left(at);
        const qsizetype colon = user.indexOf(u':');
        if (colon >= 0)
            credentials = ProxyCredentials{user.left(colon), user.mid(colon + 1)};
        rest = rest.mid(at + 1);
    }
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    QString host = rest.left(colon);
    bool numeric = false;
    const int port = rest.mid(colon + 1).toInt(&numeric);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty() || !numeric || port < 0 || port > 65535)
        return std::nullopt;
    QUrl uri;
    uri.setScheme(scheme);
    uri.setHost(host);
    uri.setPort(port);
    if (!uri.isValid())
        return std::nullopt;
    return ParsedEndpointProxy{uri, credentials};
}

std::shared_ptr<DomainStatusService> DomainStatusService::create(Options options) {
    return std::shared_ptr<DomainStatusService>(new DomainStatusService(std::move(options)));
}

QCoro::Task<> DomainStatusService::initialize() {
    auto self = shared_from_this();
    m_log.info(QStringLiteral("开始初始化"));
    std::exception_ptr failure;
    try {
        if (m_options.ensureConfig) {
            auto ensuring = m_options.ensureConfig();
            co_await std::move(ensuring);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_log.error(QStringLiteral("初始化失败"), failure);
        std::rethrow_exception(failure);
    }
    m_initialized = true;
    m_log.info(QStringLiteral("初始化完成"));
}

QCoro::Task<> DomainStatusService::ensureInitialized() {
    auto self = shared_from_this();
    auto running = m_init.get([self] { return self->initialize(); });
    co_await std::move(running);
}

void DomainStatusService::release() {
    m_log.info(QStringLiteral("释放资源"));
    m_initialized = false;
    m_init.reset();
}

EndpointSnapshot DomainStatusService::candidateFor(const DomainRacingResult& winner) const {
    EndpointSnapshot candidate;
    candidate.baseUri = EndpointSnapshot::normaliseBase(QUrl(winner.domain));
    if (winner.viaProxy) {
        // A winner reached only through its proxy is never made a direct endpoint: without a
        // usable proxy the candidate keeps useProxy and fails validation.
        candidate.useProxy = true;
        if (const auto parsed = parseEndpointProxy(winner.proxy.value_or(QString()))) {
            candidate.proxyUri = parsed->uri;
            candidate.proxyCredentials = parsed->credentials;
        }
    }
    m_options.trust.applyTo(candidate);
    return candidate;
}

QCoro::Task<ProbeOutcome> DomainStatusService::probe() {
    auto self = shared_from_this();
    ProbeOutcome outcome;
    try {
        if (!m_initialized) {
            auto ensuring = ensureInitialized();
            co_await std::move(ensuring);
        }
        m_log.info(QStringLiteral("开始探测候选端点"));
        const qint64 started = clock().nowMicros();
        auto racing = m_options.race();
        const std::optional<DomainRacingResult> winner = co_await std::move(racing);
        outcome.latency = (clock().nowMicros() - started) / 1000;
        if (!winner) {
            m_log.warning(QStringLiteral("竞速失败：所有面板域名均不可用"));
            outcome.code = QStringLiteral("DOMAIN_PROBE_NO_WINNER");
            outcome.message = QStringLiteral("无法获取可用域名：所有面板域名竞速均失败");
            co_return outcome;
        }
        outcome.candidate = candidateFor(*winner);
        m_log.info(QStringLiteral("探测成功: ") + winner->domain +
                   QStringLiteral(" (%1ms)").arg(outcome.latency));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        m_log.error(QStringLiteral("探测异常"), error);
        outcome = ProbeOutcome{};
        outcome.code = QStringLiteral("DOMAIN_PROBE_EXCEPTION");
        outcome.message = QStringLiteral("域名探测异常: ") + describeError(error);
    }
    co_return outcome;
}

std::shared_ptr<DomainStatusNotifier>
DomainStatusNotifier::create(std::shared_ptr<DomainStatusService> service,
                             std::shared_ptr<ActiveEndpoint> endpoint, foundation::Clock* clock) {
    return std::shared_ptr<DomainStatusNotifier>(
        new DomainStatusNotifier(std::move(service), std::move(endpoint), clock));
}

void DomainStatusNotifier::setState(DomainStatusState next) {
    if (next == m_state)
        return;
    m_state = std::move(next);
    m_changes.publish(m_state);
}

void DomainStatusNotifier::release() {
    if (m_released)
        return;
    m_released = true;
    m_changes.close();
    m_service->release();
}

QCoro::Task<> DomainStatusNotifier::initialize() {
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        auto ensuring = m_service->ensureInitialized();
        co_await std::move(ensuring);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_released)
        co_return;
    if (failure) {
        m_log.error(QStringLiteral("初始化失败"), failure);
        DomainStatusState next;
        next.status = failedOrDegraded();
        next.activeEndpoint = m_endpoint->current();
        next.errorCode = QStringLiteral("DOMAIN_PROBE_EXCEPTION");
        next.initialized = true;
        setState(std::move(next));
        co_return;
    }
    DomainStatusState next = m_state;
    next.activeEndpoint = m_endpoint->current();
    next.initialized = true;
    setState(std::move(next));
    m_log.info(QStringLiteral("初始化完成"));
}

QCoro::Task<> DomainStatusNotifier::checkDomain() {
    auto self = shared_from_this();
    if (!m_state.initialized) {
        auto initializing = initialize();
        co_await std::move(initializing);
    }
    if (m_released)
        co_return;
    DomainStatusState checking = m_state;
    checking.status = DomainStatus::checking;
    checking.activeEndpoint = m_endpoint->current();
    checking.errorCode.reset();
    setState(std::move(checking));

    const int revision = m_endpoint->revision();
    m_log.info(QStringLiteral("开始检查域名"));
    auto probing = m_service->probe();
    const ProbeOutcome outcome = co_await std::move(probing);
    if (m_released || !m_endpoint->isCurrentRevision(revision)) {
        m_log.info(QStringLiteral("探测结果已过期（revision 已变化），丢弃"));
        co_return;
    }
    if (!outcome.success()) {
        DomainStatusState next;
        next.status = failedOrDegraded();
        next.activeEndpoint = m_endpoint->current();
        next.latency = m_state.latency;
        next.errorCode = outcome.code;
        next.lastCheckedAt = now();
        next.initialized = true;
        setState(std::move(next));
        m_log.error(QStringLiteral("域名检查失败: ") + outcome.message);
        co_return;
    }
    std::optional<QString> invalid;
    try {
        m_endpoint->commit(*outcome.candidate);
    } catch (const EndpointValidationException& refused) {
        invalid = refused.code();
    }
    if (m_released)
        co_return;
    DomainStatusState next;
    next.activeEndpoint = m_endpoint->current();
    next.lastCheckedAt = now();
    next.initialized = true;
    if (invalid) {
        next.status = failedOrDegraded();
        next.errorCode = invalid;
        setState(std::move(next));
        m_log.error(QStringLiteral("候选端点未通过校验，未提交: ") + *invalid);
        co_return;
    }
    next.status = DomainStatus::ready;
    next.candidate = outcome.candidate;
    next.latency = outcome.latency;
    setState(std::move(next));
    m_log.info(QStringLiteral("域名检查成功: ") + m_endpoint->current()->baseUri.toString());
}

} // namespace norvane::panel
