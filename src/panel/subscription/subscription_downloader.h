#pragma once

#include "app/links/profile_link_installer.h"
#include "core/profile.h"
#include "foundation/async/clock.h"
#include "foundation/errors/app_error.h"
#include "panel/net/endpoint_snapshot.h"
#include "panel/net/xboard_http_client_factory.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::core {
class CoreController;
class ProfileStore;
} // namespace norvane::core

namespace norvane::panel {

// A subscription that could not be downloaded, or whose text the core or the checks refused.
// No message holds the URL: its query carries the subscription's access token.
class SubscriptionDownloadError : public foundation::AppError {
public:
    using AppError::AppError;
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("SubscriptionDownloadError");
    }
};

// A candidate stopped because the race was settled without it.
class DownloadCancelled final : public foundation::AppError {
public:
    DownloadCancelled()
        : AppError(QStringLiteral("DOWNLOAD_CANCELLED"), QStringLiteral("download cancelled")) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("DownloadCancelled"); }
};

// One way of fetching the link: directly, or through a proxy of the panel configuration.
struct DownloadCandidate {
    std::optional<QString> proxy;
    QString url;
    bool viaProxy = false;
    bool operator==(const DownloadCandidate&) const = default;
};

struct DownloadResult {
    QString label; // "直连" or "代理"
    QString content;
    std::optional<QString> fileName;
    std::optional<core::SubscriptionInfo> userInfo;
};

// A candidate's stop switch. Cancelling closes its client, tearing down open connections; a
// client attached after that is closed at once.
class DownloadCancelToken {
public:
    [[nodiscard]] bool cancelled() const { return m_cancelled; }
    void attach(std::shared_ptr<PanelHttpClient> client);
    void cancel();
    // Raises DownloadCancelled once cancelled.
    void check() const;

private:
    bool m_cancelled = false;
    std::shared_ptr<PanelHttpClient> m_client;
};

// Fetches a subscription link: one direct download raced against one through each configured
// proxy, each held to https, the redirect, content-type, size and UTF-8 rules and the core's
// validation; the first to pass wins and the others are cancelled.
class SubscriptionDownloader final : public app::SubscriptionDownloader {
public:
    static constexpr auto connectionTimeout = std::chrono::seconds(15);
    static constexpr auto headTimeout = std::chrono::seconds(15);
    static constexpr auto drainTimeout = std::chrono::seconds(15);
    static constexpr auto chunkTimeout = std::chrono::seconds(20);
    static constexpr auto raceTimeout = std::chrono::seconds(45);

    // Takes the fresh profile and the winning text and gives the profile to keep.
    using ContentHandler = std::function<QCoro::Task<core::Profile>(core::Profile, QString)>;
    // The core's answer to a configuration text: "" accepts it.
    using Validator = std::function<QCoro::Task<QString>(QString)>;

    struct Options {
        // The proxy URL texts of the panel configuration, in their order.
        std::function<QStringList()> proxyUrls;
        Validator validate;
        // The handler when download() is given none (saveProfileContent in the app).
        ContentHandler save;
        // The User-Agent of the subscription purpose.
        std::function<QCoro::Task<QString>()> userAgent;
        XBoardHttpClientFactoryOptions factory;
        // How servers are trusted; the system's store unless a test pins its authority.
        EndpointTrust trust;
        foundation::Clock* clock = nullptr;
    };

    explicit SubscriptionDownloader(Options options) : m_options(std::move(options)) {}

    // The default handler's profile.
    QCoro::Task<core::Profile> download(QString url) override;
    QCoro::Task<core::Profile> download(QString url, ContentHandler handler);
    // The first candidate to deliver a text that passes every rule; all failed: the first
    // failure to arrive. Fails with "没有可用的下载候选" when there is none.
    [[nodiscard]] QCoro::Task<DownloadResult> race(QList<DownloadCandidate> candidates);

    // Validates the text with the core, seals it into the profile's file atomically and stamps
    // the update time; a refused text is not written.
    [[nodiscard]] static QCoro::Task<core::Profile>
    saveProfileContent(core::CoreController& core, std::shared_ptr<core::ProfileStore> store,
                       core::Profile profile, QString text);
    // "upload=1; download=2; total=3; expire=4": each missing or non-integer figure is 0.
    [[nodiscard]] static core::SubscriptionInfo parseUserInfo(const QString& header);
    // The file name of a content-disposition value, trimmed; none without one.
    [[nodiscard]] static std::optional<QString> fileNameOf(const QString& disposition);
    // A Base64 text or a list of node links: what many panels send instead of a configuration.
    [[nodiscard]] static bool looksLikeNodeList(const QString& text);

private:
    [[nodiscard]] foundation::Clock& clock() const {
        return m_options.clock ? *m_options.clock : foundation::Clock::current();
    }
    Options m_options;
};

} // namespace norvane::panel
