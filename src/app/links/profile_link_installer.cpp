/*
 * Carries a link install from the question to the stored profile as one coroutine. The answer to
 * the dialog gates every later step, and the downloaded profile comes back through a shared slot
 * before it is stored.
 */
#include "app/links/profile_link_installer.h"

#include "app/state/app_state_providers.h"
#include "app/state/settings_providers.h"
#include "core/profile_store.h"
#include "l10n/app_texts.h"

namespace norvane::app {

QString ProfileLinkInstaller::title() {
    const auto texts = l10n::AppTexts::placeholder();
    return texts->add() + texts->profile();
}

QCoro::Task<> ProfileLinkInstaller::install(QString url) {
    // Holds the installer alive across each co_await, so it must already be owned by a shared_ptr.
    auto self = shared_from_this();
    const QString heading = title();
    auto asking = m_ui->confirmInstall(heading, url);
    if (!co_await std::move(asking))
        co_return;
    m_ui->popToFirstPage();
    m_scope.set(currentPageLabelProvider, PageLabel::profiles);

    // The guarded action returns no value, so the profile arrives here; after a failure the slot
    // stays empty and install returns before addOrUpdate.
    auto downloaded = std::make_shared<std::optional<core::Profile>>();
    std::function<QCoro::Task<>()> download = [self, url, downloaded]() -> QCoro::Task<> {
        auto downloading = self->m_downloader->download(url);
        *downloaded = co_await std::move(downloading);
    };
    auto running = m_ui->runWithLoading(std::move(download), heading);
    co_await std::move(running);
    if (!*downloaded)
        co_return;
    const core::Profile profile = **downloaded;
    m_store->addOrUpdate(profile);
    if (!m_scope.read(currentProfileIdProvider))
        m_scope.set(currentProfileIdProvider, std::optional<QString>(profile.id));
}

} // namespace norvane::app
