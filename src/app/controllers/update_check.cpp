/*
 * Asks an update endpoint over HTTP whether a newer build exists and turns the answer into state
 * and user messages. The service builds the request from base URL, version and platform tag, waits
 * for the reply under a watchdog and maps a 200 body; other results are raised as exceptions. The
 * notifier runs the fetch function it was given, catches what that raises and publishes the stages
 * in updateCheckProvider. The about page's message is then chosen by searching the error text, so
 * the wording raised here and the words searched for must stay in step.
 */
#include "app/controllers/update_check.h"

#include "foundation/errors/app_error.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/records/json_codec.h"
#include "l10n/app_texts.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace norvane::app {

namespace {

const foundation::TaggedLogger serviceLog(QStringLiteral("update_service"));
const foundation::TaggedLogger providerLog(QStringLiteral("update_check_provider"));

const QString checkFailedCode = QStringLiteral("UPDATE_CHECK_FAILED");

// All errors made here share one code, so only the message tells them apart further on.
foundation::AppError checkError(QString message) {
    return foundation::AppError(checkFailedCode, std::move(message));
}

// The text form of a JSON value: a string as it is, anything else as JSON; "" when missing.
QString textOf(const foundation::Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // A number 12 becomes "12" and an object its compact JSON, where get<std::string>() would
    // raise on either.
    return QString::fromStdString(it->dump());
}

// Only a JSON true counts: the string "true", the number 1, null and a missing key all give false.
// The type test must precede get<bool>(), which raises on other types.
bool isTrue(const foundation::Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// The service marks a missing text with "", the published state with none; this converts between
// the two.
std::optional<QString> noneIfEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Aborts the reply when no answer began within the connect limit, or no bytes came within the
// receive limit since the last ones.
class ReplyWatchdog {
public:
    // The connect limit runs from construction; the first headers or bytes replace it with the
    // receive limit.
    ReplyWatchdog(foundation::Clock& clock, QNetworkReply* reply) : m_clock(clock), m_reply(reply) {
        arm(UpdateCheckService::connectTimeout, QStringLiteral("connect"));
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { progressed(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { progressed(); });
    }
    // The timer's callback uses this object, so it must not outlive it.
    ~ReplyWatchdog() { m_timer.cancel(); }
    ReplyWatchdog(const ReplyWatchdog&) = delete;
    ReplyWatchdog& operator=(const ReplyWatchdog&) = delete;

    // Empty while no limit was hit, otherwise the phase that ran out, "connect" or "receive".
    [[nodiscard]] const QString& expired() const { return m_expired; }

private:
    void progressed() { arm(UpdateCheckService::receiveTimeout, QStringLiteral("receive")); }
    // Each call replaces the running timer, so the limits measure silence and not total time:
    // bytes at 10 s, 20 s and 30 s move the deadline from 15 s to 25 s, 35 s and 45 s.
    void arm(foundation::Micros limit, QString phase) {
        m_timer.cancel();
        m_timer = m_clock.singleShot(limit, [this, phase] {
            // Recorded before abort(), because aborting makes the reply emit finished and the
            // waiting code then looks at the phase.
            m_expired = phase;
            if (m_reply)
                m_reply->abort();
        });
    }

    foundation::Clock& m_clock;
    QPointer<QNetworkReply> m_reply;
    foundation::TimerHandle m_timer;
    QString m_expired;
};

} // namespace

const foundation::ValueProvider<UpdateCheckState> updateCheckProvider{
    QStringLiteral("updateCheckProvider"),
    [](foundation::ContainerScope&) { return UpdateCheckState{}; },
    {},
    true};

UpdateCheckService::UpdateCheckService(Options options) : m_options(std::move(options)) {}

// The optional tells "not read yet" from "read and empty", so an empty version is kept too and not
// asked for again.
QString UpdateCheckService::currentVersion() {
    if (!m_version)
        m_version = m_options.currentVersion ? m_options.currentVersion() : QString();
    return *m_version;
}

// A description without "arm64", even an empty one, selects the x64 build.
QString UpdateCheckService::platformTag() const {
    return m_options.runtimeDescription.contains(u"arm64") ? QStringLiteral("macos-arm64")
                                                           : QStringLiteral("macos-x64");
}

QString UpdateCheckService::baseUrl() const {
    const std::optional<QString> url = m_options.baseUrl ? m_options.baseUrl() : std::nullopt;
    if (!url || url->isEmpty())
        throw checkError(l10n::AppTexts::placeholder()->updateCheckServerUrlNotConfigured());
    serviceLog.info(QStringLiteral("从配置获取更新URL: ") + *url);
    return *url;
}

UpdateCheckResult UpdateCheckService::mapAnswer(const QByteArray& body,
                                                const QString& currentVersion) {
    // The final false turns parse exceptions off: malformed text yields a discarded value, which
    // is not an object, so it ends in the same error as a valid array would.
    const auto json =
        foundation::Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!json.is_object())
        throw checkError(QStringLiteral("Update answer is not a JSON object"));
    return UpdateCheckResult{.currentVersion = currentVersion,
                             .latestVersion = textOf(json, "latest_version"),
                             .hasUpdate = isTrue(json, "update_available"),
                             .updateUrl = textOf(json, "download_url"),
                             .releaseNotes = textOf(json, "release_notes"),
                             .forceUpdate = isTrue(json, "force_update")};
}

QCoro::Task<UpdateCheckResult> UpdateCheckService::checkForUpdate(QString baseUrl) {
    const QString version = currentVersion();
    // Joined as they are: the endpoint expects the version unescaped.
    const QString url = baseUrl + QStringLiteral("/api/v1/check-update?version=") + version +
                        QStringLiteral("&platform=") + platformTag();
    serviceLog.info(QStringLiteral("发送更新检查请求: ") + url);

    // Declared before the reply and the watchdog, so it is destroyed after both.
    QNetworkAccessManager client;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", "application/json");
    request.setSslConfiguration(m_options.tls);
    // Follows redirects, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        client.get(request), [](QNetworkReply* r) { r->deleteLater(); });
    foundation::Clock& clock = m_options.clock ? *m_options.clock : foundation::Clock::current();
    ReplyWatchdog watchdog(clock, reply.get());
    // A reply that has already finished does not emit the signal again, and waiting for it would
    // never end.
    if (!reply->isFinished()) {
        auto finished = qCoro(reply.get(), &QNetworkReply::finished);
        co_await std::move(finished);
    }
    // Tested before the reply itself: an aborted reply would otherwise pass for a connection
    // error, or, if its headers had come, for an answer with a cut-off body.
    if (!watchdog.expired().isEmpty())
        throw foundation::TimeoutError(
            QStringLiteral("Update check %1 timeout after 15 s").arg(watchdog.expired()));
    // Qt reports an error for 4xx and 5xx answers too, so the presence of a status, not error(),
    // tells an answered request from a failed one.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        // No answer at all: the client's own failure, named so that the about page's messages
        // tell a connection failure from others.
        const char* kind =
            QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
        // The lower-case "connection" is one of the words updateFailureMessage() searches for;
        // changing it changes the message the user sees.
        throw checkError(QStringLiteral("connection error: ") +
                         QString::fromLatin1(kind ? kind : "UnknownNetworkError") +
                         QStringLiteral(": ") + reply->errorString());
    }
    const int status = statusAttribute.toInt();
    const QByteArray body = reply->readAll();
    if (status == 200)
        co_return mapAnswer(body, version);
    const auto texts = l10n::AppTexts::placeholder();
    QString message = texts->updateCheckServerError(status);
    // For 530 a fixed text stands in for the body; for another status, such as 404, the whole body
    // follows the status text.
    if (status == 530)
        message += QStringLiteral(" - ") + texts->updateCheckServerTemporarilyUnavailable();
    else
        message += QStringLiteral(": ") + QString::fromUtf8(body);
    throw checkError(message);
}

// Because this is a coroutine, an exception from baseUrl() is kept in the task and reaches the
// caller when it awaits.
QCoro::Task<UpdateCheckResult> UpdateCheckService::fetch() {
    auto checking = checkForUpdate(baseUrl());
    co_return co_await std::move(checking);
}

UpdateCheckNotifier::UpdateCheckNotifier(foundation::ContainerScope& scope,
                                         std::function<QString()> currentVersion, Fetch fetch)
    : m_scope(scope), m_currentVersion(std::move(currentVersion)), m_fetch(std::move(fetch)) {}

QCoro::Task<UpdateCheckState> UpdateCheckNotifier::check() {
    foundation::ContainerScope& scope = m_scope;
    // Starts from the last state, so an earlier result stays visible while the new check runs;
    // only the error is cleared.
    UpdateCheckState state = scope.read(updateCheckProvider);
    state.isChecking = true;
    state.error.reset();
    scope.set(updateCheckProvider, state);
    try {
        const QString version = m_currentVersion ? m_currentVersion() : QString();
        providerLog.info(QStringLiteral("当前版本: ") + version);
        state.currentVersion = version;
        // Published before the request, so the current version is known even when the fetch fails.
        scope.set(updateCheckProvider, state);
        auto fetching = m_fetch();
        const UpdateCheckResult result = co_await std::move(fetching);
        state.hasUpdate = result.hasUpdate;
        state.latestVersion = noneIfEmpty(result.latestVersion);
        state.updateUrl = noneIfEmpty(result.updateUrl);
        state.releaseNotes = noneIfEmpty(result.releaseNotes);
        state.forceUpdate = result.forceUpdate;
        state.isChecking = false;
        scope.set(updateCheckProvider, state);
        providerLog.info(state.hasUpdate ? QStringLiteral("发现新版本: ") +
                                               state.latestVersion.value_or(QString())
                                         : QStringLiteral("已是最新版本"));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        providerLog.error(QStringLiteral("检查更新失败"), error);
        // Read again from the container, so that a half-updated local copy is dropped and the last
        // published result is kept beside the error.
        state = scope.read(updateCheckProvider);
        state.isChecking = false;
        state.error = foundation::describeError(error);
        scope.set(updateCheckProvider, state);
    }
    co_return state;
}

// The first matching row wins, so the order matters: a text with both "SSL" and "connection" gets
// the SSL message. "Update check connect timeout after 15 s" matches "timeout", as "connect" alone
// is not "connection".
QString updateFailureMessage(const QString& errorText) {
    static const QList<std::pair<QStringList, QString>> table{
        {{QStringLiteral("530")}, QStringLiteral("更新服务暂时不可用，请稍后重试")},
        {{QStringLiteral("SSL")}, QStringLiteral("SSL连接失败，请检查网络或稍后重试")},
        {{QStringLiteral("HandshakeException"), QStringLiteral("TLSV1_ALERT_INTERNAL_ERROR")},
         QStringLiteral("SSL连接失败，请检查网络或稍后重试")},
        {{QStringLiteral("timeout")}, QStringLiteral("网络连接超时，请检查网络连接")},
        {{QStringLiteral("connection")}, QStringLiteral("无法连接到更新服务器")},
    };
    for (const auto& [needles, message] : table)
        for (const QString& needle : needles)
            if (errorText.contains(needle, Qt::CaseSensitive))
                return message;
    return QStringLiteral("检查更新失败");
}

UpdateCheckOutcome aboutPageOutcome(const UpdateCheckState& state) {
    // Comes before the error: a failed check keeps the earlier result, so an update found before
    // still leads to the dialog.
    if (state.hasUpdate)
        return {UpdateCheckOutcome::Kind::dialog, {}};
    if (!state.error)
        return {UpdateCheckOutcome::Kind::upToDate, QStringLiteral("已是最新版本")};
    return {UpdateCheckOutcome::Kind::failed, updateFailureMessage(*state.error)};
}

} // namespace norvane::app
