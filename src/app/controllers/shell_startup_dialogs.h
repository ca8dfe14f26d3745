#pragma once

#include "app/controllers/startup_seams.h"
#include "app/links/profile_link_installer.h"
#include "shell/util/shell_utils.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace norvane::shell {
class AppShell;
}

namespace norvane::app {

class AppController;

// The update dialog's download button: opens the address in the browser when it is https and
// the system can open it.
class UpdateLinkOpener final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateLinkOpener)

public:
    UpdateLinkOpener(shell::UrlOpener& opener, std::optional<QString> url, QObject* parent)
        : QObject(parent), m_opener(opener), m_url(std::move(url)) {}

    Q_INVOKABLE void openUpdate();

private:
    shell::UrlOpener& m_opener;
    std::optional<QString> m_url;
};

// The start-up work's dialogs on the shell's dialog layer.
class ShellStartupDialogs final : public StartupDialogs {
public:
    explicit ShellStartupDialogs(shell::UrlOpener& opener = shell::UrlOpener::system())
        : m_opener(opener) {}

    QCoro::Task<bool> confirmClearCache() override;
    QCoro::Task<DisclaimerAnswer> showDisclaimer() override;
    void showLocalStateReset(QStringList setAside) override;
    // The update dialog: the update button opens the download address in the browser (https
    // only, when the system can open it); a forced update's dialog stays open after it.
    void showUpdate(UpdateCheckState state, bool dismissible) override;

private:
    shell::UrlOpener& m_opener;
};

// Installing a profile from a link on the shell: the tip dialog with the URL in the primary
// colour, the root navigator, the controller's guarded run.
class ShellProfileLinkUi final : public ProfileLinkUi {
public:
    ShellProfileLinkUi(std::weak_ptr<AppController> controller, QPointer<shell::AppShell> shell,
                       std::function<QColor()> primary)
        : m_controller(std::move(controller)), m_shell(std::move(shell)),
          m_primary(std::move(primary)) {}

    QCoro::Task<bool> confirmInstall(QString title, QString url) override;
    void popToFirstPage() override;
    QCoro::Task<bool> runWithLoading(std::function<QCoro::Task<>()> action, QString title) override;

    // "Do you want to pass <url> CreateProfile", the URL escaped, underlined and coloured.
    [[nodiscard]] static QString confirmMessage(const QString& url, const QColor& primary);

private:
    std::weak_ptr<AppController> m_controller;
    QPointer<shell::AppShell> m_shell;
    std::function<QColor()> m_primary;
};

} // namespace norvane::app
