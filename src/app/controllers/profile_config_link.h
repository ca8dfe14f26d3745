#pragma once

#include "app/controllers/core_config_link.h"

namespace norvane::core {
class CoreConfigGenerator;
class CoreController;
class GeoAssets;
class ProfileStore;
} // namespace norvane::core

namespace norvane::app {

// The app's link: the profile store's files, the generator over the held configuration and the
// geodata installer of the core's home directory.
class ProfileConfigLink final : public CoreConfigLink {
public:
    ProfileConfigLink(core::CoreController& core, core::ProfileStore& store,
                      core::CoreConfigGenerator& generator, core::GeoAssets& geoAssets)
        : m_core(core), m_store(store), m_generator(generator), m_geoAssets(geoAssets) {}

    QCoro::Task<> setupConfigOrThrow(core::TolvekConfig effective) override;
    QCoro::Task<std::optional<qint64>> lastModified(core::Profile profile) override;
    QCoro::Task<QString> prepareCoreHome() override;

private:
    core::CoreController& m_core;
    core::ProfileStore& m_store;
    core::CoreConfigGenerator& m_generator;
    core::GeoAssets& m_geoAssets;
};

} // namespace norvane::app
