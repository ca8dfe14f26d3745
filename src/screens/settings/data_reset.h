#pragma once

#include "foundation/state/container_scope.h"

#include <QList>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::screens::settings {

// What Clear Data reaches beyond the settings containers. The root fills them; an empty one is
// skipped.
struct DataResetOperations {
    // Every key of the preferences store goes: the stored configuration, the panel client's
    // keys and the markers.
    std::function<QCoro::Task<>()> clearStore;
    // The files of the profiles that were listed before the reset.
    std::function<QCoro::Task<>(QList<QString>)> deleteProfiles;
    // Ends the panel sign-in, so that no token or user comes back.
    std::function<QCoro::Task<>()> signOut;
};

// The preferences store of the process, cleared.
[[nodiscard]] QCoro::Task<> clearSharedStore();

// Clear Data: clears the store, logs "clear preferences", puts the default configuration in
// the global state and refills every settings container from it, so the next save writes the
// defaults rather than what the containers held; then deletes the profiles' files and signs
// out. A failure leaves the later steps undone and reaches the caller.
QCoro::Task<> resetToDefaultConfiguration(foundation::ContainerScope& scope,
                                          DataResetOperations operations);

} // namespace norvane::screens::settings
