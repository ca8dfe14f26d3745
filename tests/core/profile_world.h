#pragma once

#include "core/held_config.h"
#include "core/profile_store.h"
#include "foundation/files/app_path.h"
#include "support/task_driver.h"
#include "support/test_protection.h"

#include <QTemporaryDir>

namespace norvane::test {

// A data directory of its own, a fixed device seed, a fresh container scope and held Config:
// everything the profile store and the generator touch.
struct ProfileWorld {
    QTemporaryDir home;
    foundation::AppPath paths{dataDirIn(home.path())};
    TestProtection protection{QByteArray(32, 'S')};
    core::HeldConfig::Override held;
    foundation::ContainerScope scope;
    core::ProfileStore store{scope, {&paths, protection.service.get()}};

    explicit ProfileWorld(core::Config config = {}) : held(std::move(config)) {}

    static foundation::AppPath::Providers dataDirIn(QString dir) {
        auto fixed = [dir]() -> QCoro::Task<std::optional<QString>> { co_return QString(dir); };
        return {fixed, fixed, fixed, fixed};
    }
    [[nodiscard]] QString profilesDir() const { return home.path() + QStringLiteral("/profiles"); }
    [[nodiscard]] QString providersDir() const {
        return profilesDir() + QStringLiteral("/providers");
    }
    void writeProfile(const QString& id, const QString& yaml) {
        await(store.writeProfileText(id, yaml));
    }
};

} // namespace norvane::test
