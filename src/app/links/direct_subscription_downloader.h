#pragma once

#include "app/links/profile_link_installer.h"
#include "foundation/errors/app_error.h"

#include <QPointer>
#include <memory>

class QNetworkAccessManager;

namespace norvane::core {
class CoreController;
class ProfileStore;
} // namespace norvane::core

namespace norvane::app {

// A subscription that could not be downloaded or that the core refused. The message never holds
// the URL: its query carries the subscription's access token.
class SubscriptionDownloadError : public foundation::AppError {
public:
    using AppError::AppError;
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("SubscriptionDownloadError");
    }
};

// The least download of a subscription: one direct GET over http or https (redirects only to
// as safe a scheme), the core's check of the text, the profile file sealed and written, and a
// new profile named after the host with the figures of the "subscription-userinfo" header.
class DirectSubscriptionDownloader final : public SubscriptionDownloader {
public:
    static constexpr int transferTimeoutMs = 30'000;

    DirectSubscriptionDownloader(QNetworkAccessManager* network, core::CoreController& core,
                                 std::shared_ptr<core::ProfileStore> store)
        : m_network(network), m_core(core), m_store(std::move(store)) {}

    QCoro::Task<core::Profile> download(QString url) override;

    // "upload=1; download=2; total=3; expire=4": each missing or non-integer figure is 0.
    [[nodiscard]] static core::SubscriptionInfo parseUserInfo(const QString& header);

private:
    QPointer<QNetworkAccessManager> m_network;
    core::CoreController& m_core;
    std::shared_ptr<core::ProfileStore> m_store;
};

} // namespace norvane::app
