#pragma once

#include "foundation/files/file_system_error.h"
#include "foundation/prefs/key_value_store.h"
#include "foundation/prefs/preferences_store.h"
#include "support/task_driver.h"
#include "support/test_protection.h"

#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <memory>

namespace norvane::test {

// Real file operations whose file writes fail while the switch is on, or once a number of writes
// has been allowed, as a full or read-only disk would (tests run as root, so file modes cannot
// produce it).
class SwitchableFileOps final : public foundation::PosixFileOps {
public:
    std::atomic<bool> failWrites = false;
    std::atomic<int> allowedWrites = -1; // negative: no limit

    int openForWrite(const QString& path, int mode) override {
        const bool spent = allowedWrites >= 0 && allowedWrites-- == 0;
        if (spent)
            allowedWrites = 0;
        if (failWrites || spent)
            throw foundation::FileSystemError(
                QStringLiteral("injected write failure"), path,
                foundation::OsError{ENOSPC, QStringLiteral("No space left on device")});
        return foundation::PosixFileOps::openForWrite(path, mode);
    }
};

// A key-value store in a temporary file whose writes can be made to fail, a data-protection
// service over an in-memory keychain, and a preferences store over both that collects the
// codes of its quarantines.
struct TestPreferences {
    QTemporaryDir dir;
    QString file = dir.path() + QStringLiteral("/prefs.json");
    std::shared_ptr<SwitchableFileOps> ops = std::make_shared<SwitchableFileOps>();
    foundation::AtomicFileWriter writer{ops};
    TestProtection protection;
    std::shared_ptr<foundation::PreferenceEnvelopeCipher> cipher =
        std::make_shared<foundation::PreferenceEnvelopeCipher>(*protection.service);
    std::shared_ptr<foundation::KeyValueStore> kv;
    bool storeUnavailable = false;
    QStringList quarantines;

    TestPreferences() { kv = await(foundation::KeyValueStore::open(file, writer)); }

    foundation::KeyValueStoreProvider provider() {
        return [this]() -> QCoro::Task<std::shared_ptr<foundation::KeyValueStore>> {
            if (storeUnavailable)
                throw foundation::FileSystemError(QStringLiteral("store unavailable"), file);
            co_return std::shared_ptr<foundation::KeyValueStore>(kv);
        };
    }
    foundation::PreferencesStore::QuarantineRecorder recorder() {
        return [this](QString code) -> QCoro::Task<void> {
            quarantines << code;
            co_return;
        };
    }
    std::shared_ptr<foundation::PreferencesStore>
    store(std::shared_ptr<foundation::PreferenceEnvelopeCipher> withCipher = nullptr) {
        return std::make_shared<foundation::PreferencesStore>(
            provider(), withCipher ? withCipher : cipher, recorder());
    }
    // What the store would read after a restart.
    std::shared_ptr<foundation::KeyValueStore> reopened() {
        return await(foundation::KeyValueStore::open(file, writer));
    }
    QString sealed(const QString& name, const QString& plaintext) {
        return await(cipher->encrypt(name, plaintext));
    }
};

} // namespace norvane::test
