#include "system/launch_at_startup.h"

#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file_writer.h"
#include "foundation/log/app_logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace norvane::system {

using foundation::AppLogger;
using foundation::LogLevel;

namespace {
const QString appName = QStringLiteral("ORVIX");
const QString agentLabel = QStringLiteral("io.orvix.app");

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// One argument of a desktop entry's Exec line: always quoted, with the quoting escapes of the
// Exec key and then the general string escapes of the file format.
QString execArgument(const QString& arg) {
    QString quoted;
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}
} // namespace

LaunchEntryFile::LaunchEntryFile(QString path, QByteArray content)
    : m_path(std::move(path)), m_content(std::move(content)) {}

QCoro::Task<bool> LaunchEntryFile::isEnabled() {
    co_return QFileInfo::exists(m_path);
}

QCoro::Task<bool> LaunchEntryFile::enable() {
    const QString path = m_path;
    co_await foundation::AtomicFileWriter::instance().write(path, m_content);
    co_return true;
}

QCoro::Task<bool> LaunchEntryFile::disable() {
    QFile file(m_path);
    co_return !file.exists() || file.remove();
}

std::shared_ptr<LaunchEntryFile> launchAgentEntry(const QString& homeDir, const QString& label,
                                                  const QString& executable) {
    const QString plist = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                         "<plist version=\"1.0\">\n<dict>\n"
                                         "    <key>Label</key>\n    <string>%1</string>\n"
                                         "    <key>ProgramArguments</key>\n    <array>\n        "
                                         "<string>%2</string>\n    </array>\n"
                                         "    <key>RunAtLoad</key>\n    <true/>\n"
                                         "</dict>\n</plist>\n")
                              .arg(xmlEscaped(label), xmlEscaped(executable));
    return std::make_shared<LaunchEntryFile>(
        QDir(homeDir).filePath(QStringLiteral("Library/LaunchAgents/") + label +
                               QStringLiteral(".plist")),
        plist.toUtf8());
}

std::shared_ptr<LaunchEntryFile> xdgAutostartEntry(const QString& configDir, const QString& name,
                                                   const QString& executable) {
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                         "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                              .arg(name, execArgument(executable));
    return std::make_shared<LaunchEntryFile>(
        QDir(configDir).filePath(QStringLiteral("autostart/") + name + QStringLiteral(".desktop")),
        entry.toUtf8());
}

LaunchAtStartup::LaunchAtStartup(std::shared_ptr<LaunchAtLoginFacility> facility)
    : m_facility(std::move(facility)) {}

std::unique_ptr<LaunchAtStartup> LaunchAtStartup::createForPlatform(const QString& executable) {
#if defined(Q_OS_MACOS)
    return std::make_unique<LaunchAtStartup>(
        launchAgentEntry(QDir::homePath(), agentLabel, executable));
#elif defined(Q_OS_LINUX)
    QString configDir = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configDir.isEmpty() || QDir::isRelativePath(configDir))
        configDir = QDir::homePath() + QStringLiteral("/.config");
    return std::make_unique<LaunchAtStartup>(xdgAutostartEntry(configDir, appName, executable));
#else
    Q_UNUSED(executable);
    return nullptr;
#endif
}

QCoro::Task<> LaunchAtStartup::set(bool enabled) {
    auto facility = m_facility;
    const QString change = enabled ? QStringLiteral("enable") : QStringLiteral("disable");
    try {
        if (co_await facility->isEnabled() == enabled)
            co_return;
        const bool done = enabled ? co_await facility->enable() : co_await facility->disable();
        if (!done)
            AppLogger::log(QStringLiteral("LaunchAtStartup: ") + change + QStringLiteral(" failed"),
                           LogLevel::warning);
    } catch (...) {
        AppLogger::log(QStringLiteral("LaunchAtStartup: ") + change + QStringLiteral(" failed: ") +
                           foundation::describeError(std::current_exception()),
                       LogLevel::warning);
    }
}

} // namespace norvane::system
