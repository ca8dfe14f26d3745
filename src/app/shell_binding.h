#pragma once

#include "shell/dialogs/dialogs.h"
#include "shell/layout/layout_state.h"
#include "shell/router/app_shell.h"
#include "shell/state/runtime_status.h"
#include "shell/state/shell_state.h"
#include "shell/theme/theme.h"
#include "shell/toast/global_toast.h"

#include "foundation/state/container_scope.h"
#include "system/tray_facility.h"
#include "system/window_actions.h"
#include "system/window_service.h"

#include <QPointer>
#include <memory>

namespace norvane::app {

// The shell's facades on the app's containers: the layout and run-time facades read and write
// the application state through the scope (so the mirror rule holds), the theme follows the
// stored theme settings and the system accent, the root follows the stored language choice and
// the operating system's version. While it lives, its facades are the instances QML gets.
class ShellBinding {
public:
    // The facades at the state's start values, installed at once: QML takes its instances when
    // the root view loads, before the global state exists. `follow` ties them to the containers.
    ShellBinding();
    explicit ShellBinding(foundation::ContainerScope& scope);
    ~ShellBinding();
    ShellBinding(const ShellBinding&) = delete;
    ShellBinding& operator=(const ShellBinding&) = delete;

    [[nodiscard]] shell::Theme& theme() { return *m_theme; }
    [[nodiscard]] shell::LayoutState& layout() { return *m_layout; }
    [[nodiscard]] shell::RuntimeStatus& runtime() { return *m_runtime; }
    [[nodiscard]] shell::AppShell& root() { return *m_root; }
    [[nodiscard]] shell::GlobalToast& toast() { return *m_toast; }
    [[nodiscard]] shell::Dialogs& dialogs() { return *m_dialogs; }

    // From here on the facades read and write the scope's containers; needs the global state.
    void follow(foundation::ContainerScope& scope);

    // The application-state values the shell's facades read and write.
    [[nodiscard]] static shell::ShellStateSlots slotsFor(foundation::ContainerScope& scope);

    struct Source;

private:
    std::shared_ptr<Source> m_source;
    shell::ShellStateSlots m_slots;
    std::unique_ptr<shell::Theme> m_theme;
    std::unique_ptr<shell::LayoutState> m_layout;
    std::unique_ptr<shell::RuntimeStatus> m_runtime;
    std::unique_ptr<shell::AppShell> m_root;
    std::unique_ptr<shell::GlobalToast> m_toast;
    std::unique_ptr<shell::Dialogs> m_dialogs;
    std::vector<foundation::Subscription> m_listening;
};

// What the root asks of the app, through the window's actions: Command+W closes the window the
// app's way (hide under minimise-on-exit when a tray can show it again, else quit); leaving by
// "back" always quits through the close coordinator, so the system proxy and DNS are put back.
class WindowShellActions final : public shell::ShellActions {
public:
    WindowShellActions(std::shared_ptr<system::WindowActions> actions,
                       QPointer<system::WindowService> service, system::TrayCheck tray = {})
        : m_actions(std::move(actions)), m_service(std::move(service)), m_tray(std::move(tray)) {}

    void handleWindowClose() override;
    void leaveApp() override;

private:
    std::shared_ptr<system::WindowActions> m_actions;
    QPointer<system::WindowService> m_service;
    system::TrayCheck m_tray;
};

} // namespace norvane::app
