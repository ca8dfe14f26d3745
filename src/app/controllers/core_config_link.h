#pragma once

#include "core/profile.h"
#include "core/tolvek_config.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// What the app controller needs of the profile files and the generation of the core's
// configuration.
class CoreConfigLink {
public:
    virtual ~CoreConfigLink() = default;

    // Generates the current profile's configuration over `effective` and sends it to the core;
    // fails with core::CoreConfigException carrying the core's answer when the core rejects it.
    virtual QCoro::Task<> setupConfigOrThrow(core::TolvekConfig effective) = 0;
    // The profile file's modification time in microseconds since the epoch; none when the file
    // is missing (it is not created: reading it then reports it missing).
    virtual QCoro::Task<std::optional<qint64>> lastModified(core::Profile profile) = 0;
    // Makes sure the geodata the core reads at init is installed; returns the core's home
    // directory.
    virtual QCoro::Task<QString> prepareCoreHome() = 0;
};

} // namespace norvane::app
