/*
 * Reads the text that identifies this machine, from the output of ioreg on macOS and from a file
 * elsewhere. forThisSystem picks the reader, and both readers throw DeviceIdentityError instead of
 * returning an empty identity.
 */
#include "foundation/protection/device_identity.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace norvane::foundation {

std::shared_ptr<DeviceIdentity>
DeviceIdentity::forThisSystem(std::shared_ptr<CommandRunner> runner) {
    if (QSysInfo::productType() == QLatin1String("macos"))
        return std::make_shared<IoregDeviceIdentity>(std::move(runner));
    return std::make_shared<MachineIdDeviceIdentity>();
}

QCoro::Task<QByteArray> IoregDeviceIdentity::platformUuid() {
    QCoro::Task<CommandResult> running =
        m_runner->run(QString::fromLatin1(program), {QStringLiteral("-rd1"), QStringLiteral("-c"),
                                                     QStringLiteral("IOPlatformExpertDevice")});
    const CommandResult result = co_await std::move(running);
    if (result.exitCode != 0)
        throw DeviceIdentityError(QStringLiteral("ioreg failed with exit code ") +
                                  QString::number(result.exitCode) + QStringLiteral(": ") +
                                  result.standardError);
    static const QRegularExpression pattern(
        QStringLiteral("\"IOPlatformUUID\"\\s*=\\s*\"([0-9A-Fa-f-]+)\""));
    // The captured group leaves out the quotes: a line "IOPlatformUUID" = "12AB-34" yields
    // 12AB-34, with letter case kept as printed.
    const auto match = pattern.match(result.standardOutput);
    if (!match.hasMatch())
        throw DeviceIdentityError(QStringLiteral("IOPlatformUUID not found in ioreg output"));
    co_return match.captured(1).toUtf8();
}

QCoro::Task<QByteArray> MachineIdDeviceIdentity::platformUuid() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw DeviceIdentityError(QStringLiteral("cannot read ") + m_path + QStringLiteral(": ") +
                                  file.errorString());
    // A trailing newline must go, as it would otherwise become part of the identity bytes; a file
    // of only whitespace ends up empty and is refused below.
    const QByteArray id = file.readAll().trimmed();
    if (id.isEmpty())
        throw DeviceIdentityError(m_path + QStringLiteral(" is empty"));
    co_return id;
}

} // namespace norvane::foundation
