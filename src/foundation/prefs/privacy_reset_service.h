#pragma once

#include "foundation/prefs/key_value_store.h"

#include <QString>
#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// Once per installation, wipes what older versions stored (profiles, legacy files, logs, the
// data-protection seed and the whole key-value store) so this version starts clean and sealed.
// The marker is written last: any failure leaves it unset and the whole reset runs again at the
// next start; every step is safe to repeat.
class PrivacyResetService {
public:
    static constexpr const char* markerKey = "privacy-reset-v2";

    struct Operations {
        KeyValueStoreProvider store;
        std::function<QCoro::Task<void>()> forgetSeed;
        std::function<QCoro::Task<QString>()> profilesDirectory;
        std::function<QCoro::Task<QStringList>()> legacyFiles;
        std::function<QCoro::Task<QString>()> logsDirectory;
    };

    explicit PrivacyResetService(Operations operations = processOperations());

    // The app's store, the process-wide data-protection service and the app's paths.
    [[nodiscard]] static Operations processOperations();

    // Fails with StateError when the store refuses to clear or to take the marker, or with the
    // failure of a deletion or of the seed removal.
    [[nodiscard]] QCoro::Task<void> run();

private:
    Operations m_operations;
};

} // namespace norvane::foundation
