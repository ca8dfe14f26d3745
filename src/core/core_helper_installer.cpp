#include "core/core_helper_installer.h"

#include "core/core_process.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

#include <QFileInfo>
#include <QSysInfo>

namespace norvane::core {

using foundation::AppLogger;
using foundation::LogLevel;

namespace {
void logUnsupported() {
    AppLogger::log(QStringLiteral("CoreHelperInstaller: elevated core rights are not available on ") +
                       QSysInfo::prettyProductName(),
                   LogLevel::warning);
}
} // namespace

CoreHelperInstaller::CoreHelperInstaller(foundation::CommandRunner& runner, Options options)
    : m_runner(runner), m_options(std::move(options)) {
    if (m_options.executablePath.isEmpty())
        m_options.executablePath = coreExecutablePath();
}

CoreHelperInstaller::CoreHelperInstaller(foundation::CommandRunner& runner)
    : CoreHelperInstaller(runner, Options{{}, QSysInfo::productType() == u"macos"}) {}

QString CoreHelperInstaller::verifiedPath() const {
    const QFileInfo info(m_options.executablePath);
    if (info.isSymLink() || !info.isFile())
        return {};
    return info.canonicalFilePath();
}

QStringList CoreHelperInstaller::authorizeArguments(const QString& path) {
    // `quoted form of` makes the shell see the path as one literal word whatever it holds.
    return {QStringLiteral("-e"), QStringLiteral("on run argv"),
            QStringLiteral("-e"), QStringLiteral("set corePath to quoted form of (item 1 of argv)"),
            QStringLiteral("-e"),
            QStringLiteral("do shell script \"chown root:admin \" & corePath & \"; chmod +sx \" & "
                           "corePath with administrator privileges"),
            QStringLiteral("-e"), QStringLiteral("end run"),
            path};
}

QCoro::Task<bool> CoreHelperInstaller::isAuthorized() {
    if (!m_options.supported) {
        logUnsupported();
        co_return false;
    }
    const QString path = verifiedPath();
    if (path.isEmpty())
        co_return false;
    try {
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("%Su:%Sg %Sp"), path};
        const auto result = co_await m_runner.run(statProgram, std::move(arguments));
        if (result.exitCode != 0)
            co_return false;
        co_return result.standardOutput.startsWith(QStringLiteral("root:admin")) &&
            result.standardOutput.contains(QStringLiteral("rws"));
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<AuthorizeCode> CoreHelperInstaller::authorize() {
    if (co_await isAuthorized())
        co_return AuthorizeCode::none;
    if (!m_options.supported)
        co_return AuthorizeCode::error;
    const QString path = verifiedPath();
    if (path.isEmpty()) {
        AppLogger::log(QStringLiteral("CoreHelperInstaller: the core executable is not a plain file: ") +
                           m_options.executablePath,
                       LogLevel::warning);
        co_return AuthorizeCode::error;
    }
    try {
        const auto result = co_await m_runner.run(osascriptProgram, authorizeArguments(path));
        co_return result.exitCode == 0 ? AuthorizeCode::success : AuthorizeCode::error;
    } catch (const std::exception& e) {
        AppLogger::log(QStringLiteral("CoreHelperInstaller: ") + QString::fromUtf8(e.what()),
                       LogLevel::warning);
        co_return AuthorizeCode::error;
    }
}

} // namespace norvane::core
