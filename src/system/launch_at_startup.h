#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// The system's launch-at-login entry for this app.
class LaunchAtLoginFacility {
public:
    virtual ~LaunchAtLoginFacility() = default;
    virtual QCoro::Task<bool> isEnabled() = 0;
    // Both answer whether the change was made.
    virtual QCoro::Task<bool> enable() = 0;
    virtual QCoro::Task<bool> disable() = 0;
};

// An entry that is one file: present means enabled.
class LaunchEntryFile final : public LaunchAtLoginFacility {
public:
    LaunchEntryFile(QString path, QByteArray content);

    QCoro::Task<bool> isEnabled() override;
    QCoro::Task<bool> enable() override;
    QCoro::Task<bool> disable() override;

    [[nodiscard]] const QString& path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_content;
};

// A user LaunchAgent (macOS): ~/Library/LaunchAgents/<label>.plist that runs the executable.
[[nodiscard]] std::shared_ptr<LaunchEntryFile>
launchAgentEntry(const QString& homeDir, const QString& label, const QString& executable);
// An XDG autostart entry (Linux): <config dir>/autostart/<name>.desktop.
[[nodiscard]] std::shared_ptr<LaunchEntryFile>
xdgAutostartEntry(const QString& configDir, const QString& name, const QString& executable);

// Keeps the launch-at-login entry equal to the app setting. Changes are awaited; a failure is
// logged and left for the next change or start to retry.
class LaunchAtStartup {
public:
    explicit LaunchAtStartup(std::shared_ptr<LaunchAtLoginFacility> facility);

    // The platform's entry for this executable; none where launch at login is not supported.
    [[nodiscard]] static std::unique_ptr<LaunchAtStartup>
    createForPlatform(const QString& executable);

    // Never fails.
    QCoro::Task<> set(bool enabled);

private:
    std::shared_ptr<LaunchAtLoginFacility> m_facility;
};

} // namespace norvane::system
