#pragma once

#include "foundation/protection/data_protection_service.h"
#include "foundation/protection/protection_constants.h"
#include "support/fake_secure_store.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace norvane::test {

// A machine identity that never changes unless the test changes it.
class FixedDeviceIdentity final : public foundation::DeviceIdentity {
public:
    explicit FixedDeviceIdentity(QByteArray id) : id(std::move(id)) {}
    // A copy (docs/coroutines.md).
    QCoro::Task<QByteArray> platformUuid() override { co_return QByteArray(id); }
    QByteArray id;
};

// A data-protection service over an in-memory keychain and a fallback directory of its own.
// Given a seed, the keychain already holds it, so sealed bytes can be pinned by fixtures.
struct TestProtection {
    QTemporaryDir dir;
    std::shared_ptr<FakeSecureStore> keychain = std::make_shared<FakeSecureStore>();
    std::shared_ptr<FixedDeviceIdentity> identity =
        std::make_shared<FixedDeviceIdentity>(QByteArrayLiteral("TEST-MACHINE"));
    std::shared_ptr<foundation::DataProtectionService> service;

    explicit TestProtection(std::optional<QByteArray> seed = std::nullopt) {
        if (seed)
            keychain->items.insert(QString::fromLatin1(foundation::protection::seedItemKey),
                                   QString::fromLatin1(seed->toBase64()));
        auto fallback = std::make_shared<foundation::SeedFallbackStore>(
            [path = dir.path() + QStringLiteral("/vault_fallback")]() -> QCoro::Task<QString> {
                co_return QString(path);
            },
            identity);
        service = std::make_shared<foundation::DataProtectionService>(
            std::make_shared<foundation::SeedVault>(keychain, fallback));
    }
};

// Deterministic "random" bytes: each call returns count copies of the next byte value.
inline foundation::RandomSource countingBytes(char start) {
    auto next = std::make_shared<char>(start);
    return [next](int count) {
        QByteArray out(count, *next);
        ++*next;
        return out;
    };
}

} // namespace norvane::test
