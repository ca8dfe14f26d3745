#include "core/core_helper_installer.h"

#include "core/core_process.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace norvane::core {

using foundation::AppLogger;
using foundation::LogLevel;

std::optional<FileRights> readFileRights(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileRights rights;
    rights.mode = static_cast<unsigned>(info.st_mode);
    if (const passwd* user = ::getpwuid(info.st_uid))
        rights.owner = QString::fromLocal8Bit(user->pw_name);
    else
        rights.owner = QString::number(info.st_uid);
    if (const group* grp = ::getgrgid(info.st_gid))
        rights.group = QString::fromLocal8Bit(grp->gr_name);
    else
        rights.group = QString::number(info.st_gid);
    return rights;
}

namespace {
void logUnsupported() {
    AppLogger::log(
        QStringLiteral("CoreHelperInstaller: elevated core rights are not available on ") +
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
    return {QStringLiteral("-e"),
            QStringLiteral("on run argv"),
            QStringLiteral("-e"),
            QStringLiteral("set corePath to quoted form of (item 1 of argv)"),
            QStringLiteral("-e"),
            QStringLiteral("do shell script \"chown root:admin \" & corePath & \"; chmod +sx \" & "
                           "corePath with administrator privileges"),
            QStringLiteral("-e"),
            QStringLiteral("end run"),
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
    const auto rights = m_options.readRights(path);
    if (!rights)
        co_return false;
    constexpr unsigned ownerRws = S_IRUSR | S_IWUSR | S_IXUSR | S_ISUID;
    co_return rights->owner == u"root" && rights->group == u"admin" &&
        (rights->mode & ownerRws) == ownerRws;
}

QCoro::Task<AuthorizeCode> CoreHelperInstaller::authorize() {
    if (co_await isAuthorized())
        co_return AuthorizeCode::none;
    if (!m_options.supported)
        co_return AuthorizeCode::error;
    const QString path = verifiedPath();
    if (path.isEmpty()) {
        AppLogger::log(
            QStringLiteral("CoreHelperInstaller: the core executable is not a plain file: ") +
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
