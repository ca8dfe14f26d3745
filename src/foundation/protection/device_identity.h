#pragma once

#include "foundation/process/command_runner.h"

#include <QByteArray>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// The machine's identity text that binds the seed's fallback file to this computer.
class DeviceIdentity {
public:
    virtual ~DeviceIdentity() = default;
    // The UTF-8 bytes of the identity; fails with a state error when it cannot be read.
    [[nodiscard]] virtual QCoro::Task<QByteArray> platformUuid() = 0;

    // The reader of the system the app runs on: the platform UUID from ioreg on macOS,
    // /etc/machine-id elsewhere.
    [[nodiscard]] static std::shared_ptr<DeviceIdentity>
    forThisSystem(std::shared_ptr<CommandRunner> runner);
};

class DeviceIdentityError : public AppError {
public:
    explicit DeviceIdentityError(QString message)
        : AppError(QStringLiteral("DEVICE_IDENTITY_UNAVAILABLE"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("StateError"); }
};

// macOS: the IOPlatformUUID of `ioreg -rd1 -c IOPlatformExpertDevice`.
class IoregDeviceIdentity final : public DeviceIdentity {
public:
    static constexpr const char* program = "/usr/sbin/ioreg";
    explicit IoregDeviceIdentity(std::shared_ptr<CommandRunner> runner)
        : m_runner(std::move(runner)) {}
    [[nodiscard]] QCoro::Task<QByteArray> platformUuid() override;

private:
    std::shared_ptr<CommandRunner> m_runner;
};

// Linux: the machine id written at installation.
class MachineIdDeviceIdentity final : public DeviceIdentity {
public:
    explicit MachineIdDeviceIdentity(QString path = QStringLiteral("/etc/machine-id"))
        : m_path(std::move(path)) {}
    [[nodiscard]] QCoro::Task<QByteArray> platformUuid() override;

private:
    QString m_path;
};

} // namespace norvane::foundation
