#pragma once

#include "foundation/async/completer.h"
#include "foundation/protection/secure_store.h"

#include <QMap>
#include <QString>
#include <vector>

namespace norvane::test {

// An in-memory keychain whose reads and writes can be made to fail, and whose reads can be held
// until release() so concurrent first uses can be observed.
class FakeSecureStore final : public foundation::SecureStore {
public:
    QMap<QString, QString> items;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    bool holdReads = false;
    // No keychain on the system at all: every call fails as unavailable.
    bool unavailable = false;
    int reads = 0;
    int writes = 0;

    int release() {
        auto held = std::move(m_held);
        m_held.clear();
        for (auto& gate : held)
            gate.complete();
        return static_cast<int>(held.size());
    }

    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        if (holdReads) {
            foundation::Completer<void> gate;
            m_held.push_back(gate);
            co_await gate;
        }
        if (unavailable)
            throw foundation::SecureStoreUnavailable(QStringLiteral("no keychain backend"));
        if (failReads)
            throw foundation::SecureStoreError(QStringLiteral("keychain read failed: locked"));
        if (!items.contains(key))
            co_return std::nullopt;
        co_return items.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        ++writes;
        if (unavailable)
            throw foundation::SecureStoreUnavailable(QStringLiteral("no keychain backend"));
        if (failWrites)
            throw foundation::SecureStoreError(QStringLiteral("keychain write failed"));
        items.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        if (unavailable)
            throw foundation::SecureStoreUnavailable(QStringLiteral("no keychain backend"));
        if (failRemoves)
            throw foundation::SecureStoreError(QStringLiteral("keychain delete failed"));
        items.remove(key);
        co_return;
    }

private:
    std::vector<foundation::Completer<void>> m_held;
};

} // namespace norvane::test
