#pragma once

#include "core/profile.h"
#include "foundation/state/container_scope.h"

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::core {
class ProfileStore;
}

namespace norvane::app {

// Downloads a subscription into a new sealed profile file and gives the profile for it.
class SubscriptionDownloader {
public:
    virtual ~SubscriptionDownloader() = default;
    virtual QCoro::Task<core::Profile> download(QString url) = 0;
};

// What installing a profile from a link shows.
class ProfileLinkUi {
public:
    virtual ~ProfileLinkUi() = default;
    // The tip dialog titled `title` that asks whether to create a profile from the URL.
    virtual QCoro::Task<bool> confirmInstall(QString title, QString url) = 0;
    // Back to the root navigator's first page, when it can go back.
    virtual void popToFirstPage() = 0;
    // The guarded run behind the loading indicator: a failure is logged under the title and
    // shown, never raised; false after a failure.
    virtual QCoro::Task<bool> runWithLoading(std::function<QCoro::Task<>()> action,
                                             QString title) = 0;
};

// The handler of an install-config link: asks first; confirmed, shows the profiles page,
// downloads the subscription behind the loading indicator and adds the profile, making it
// current when none is. Declined, nothing changes.
class ProfileLinkInstaller : public std::enable_shared_from_this<ProfileLinkInstaller> {
public:
    ProfileLinkInstaller(foundation::ContainerScope& scope,
                         std::shared_ptr<core::ProfileStore> store,
                         std::shared_ptr<ProfileLinkUi> ui,
                         std::shared_ptr<SubscriptionDownloader> downloader)
        : m_scope(scope), m_store(std::move(store)), m_ui(std::move(ui)),
          m_downloader(std::move(downloader)) {}

    QCoro::Task<> install(QString url);
    // "AddProfile" in the current language.
    [[nodiscard]] static QString title();

private:
    foundation::ContainerScope& m_scope;
    std::shared_ptr<core::ProfileStore> m_store;
    std::shared_ptr<ProfileLinkUi> m_ui;
    std::shared_ptr<SubscriptionDownloader> m_downloader;
};

} // namespace norvane::app
