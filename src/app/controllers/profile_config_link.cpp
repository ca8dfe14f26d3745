#include "app/controllers/profile_config_link.h"

#include "core/core_config_generator.h"
#include "core/core_controller.h"
#include "core/geo_assets.h"
#include "core/profile_store.h"

namespace norvane::app {

QCoro::Task<> ProfileConfigLink::setupConfigOrThrow(core::TolvekConfig effective) {
    auto sending = m_core.setupConfigOrThrow(m_generator, std::move(effective));
    co_await std::move(sending);
}

QCoro::Task<std::optional<qint64>> ProfileConfigLink::lastModified(core::Profile profile) {
    auto reading = m_store.lastModified(profile.id);
    co_return co_await std::move(reading);
}

QCoro::Task<QString> ProfileConfigLink::prepareCoreHome() {
    auto ensuring = m_geoAssets.ensure();
    co_return co_await std::move(ensuring);
}

} // namespace norvane::app
