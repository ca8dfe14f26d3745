#include "screens/settings/settings_screens.h"

#include "app/state/global_state_holder.h"
#include "shell/dialogs/dialogs.h"

namespace norvane::screens::settings {

namespace {
QPointer<SettingsGroupsState> appInstance;
} // namespace

// Without the app: a scope and guard of its own over the default settings.
struct SettingsScreens::Preview {
    // First: the rows read the stored configuration as they are built.
    bool configured = [] {
        if (!app::globalState().hasConfig())
            app::globalState().setConfig(core::Config{});
        return true;
    }();
    ContainerScope scope;
    shell::LoadingFlag loading{{}};
    shell::DialogsFailureSurface surface;
    shell::SafeRunner guard{loading, surface};
    SettingsGroupsState groups{scope, guard, resetQuestion(&shell::Dialogs::instance())};
};

SettingsScreens::SettingsScreens(QObject* parent) : QObject(parent) {}

SettingsScreens::~SettingsScreens() = default;

SettingsScreens* SettingsScreens::create(QQmlEngine*, QJSEngine*) {
    // The engine owns it; the root's state stays the root's.
    return new SettingsScreens(nullptr);
}

void SettingsScreens::setAppInstance(SettingsGroupsState* groups) {
    appInstance = groups;
}

SettingsGroupsState* SettingsScreens::groups() {
    if (appInstance)
        return appInstance;
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return &m_preview->groups;
}

} // namespace norvane::screens::settings
