#pragma once

#include "core/config.h"
#include "core/override_script_runner.h"
#include "core/tolvek_config.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::core {

class ProfileStore;

// Turns the current profile's document, the selected override script and the effective core
// settings into the raw configuration the core runs. It reads the profile file and the held
// Config and changes neither. Every generated configuration carries the generator's controller
// secret, so only the app can drive the core's external controller when it is open.
class CoreConfigGenerator {
public:
    struct Options {
        std::function<Config()> config; // none: HeldConfig::read
        OverrideScriptRunner::Options script;
        // The core's controller secret; empty: a random one for the generator's life.
        QString controllerSecret;
    };

    explicit CoreConfigGenerator(ProfileStore& store);
    CoreConfigGenerator(ProfileStore& store, Options options);

    // An empty map when no profile is current. Fails with the profile file's, the envelope's,
    // the YAML's, the script's or a ProviderPathException's error; nothing is sent then.
    [[nodiscard]] QCoro::Task<Json> generate(TolvekConfig effective);
    // The document of one profile, its rule list under "rules".
    [[nodiscard]] QCoro::Task<Json> readProfileDocument(QString profileId);
    // The document after the selected override script; unchanged without one.
    [[nodiscard]] QCoro::Task<Json> applyScript(Json document, foundation::ScriptProps scripts);
    // The data of `setupConfig` for a generated configuration.
    [[nodiscard]] SetupParams buildSetupParams(Json rawConfig) const;
    [[nodiscard]] const QString& controllerSecret() const { return m_options.controllerSecret; }

    // The steps after the document is read and scripted, on one Config snapshot.
    [[nodiscard]] QCoro::Task<Json> finish(Json document, const Config& config,
                                           const Profile& profile, TolvekConfig effective);

private:
    [[nodiscard]] Config config() const;
    [[nodiscard]] QCoro::Task<void> placeProviders(Json& document, const QString& profileId);

    ProfileStore& m_store;
    Options m_options;
};

} // namespace norvane::core
