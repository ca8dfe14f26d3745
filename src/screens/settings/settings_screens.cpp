#include "screens/settings/settings_screens.h"

#include "app/state/global_state_holder.h"
#include "shell/dialogs/dialogs.h"
#include "shell/router/page_registry.h"

namespace norvane::screens::settings {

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
    ToolsPageState tools{scope, guard, shellPrompts(), previewActions()};

    static ToolsPageState::Actions previewActions() {
        ToolsPageState::Actions actions;
        actions.about.version = [] {
            return app::globalState().hasPackageInfo() ? app::globalState().packageInfo().version
                                                       : QString();
        };
        return actions;
    }
};

SettingsScreens::SettingsScreens(QObject* parent) : QObject(parent) {}

SettingsScreens::~SettingsScreens() = default;

SettingsScreens* SettingsScreens::create(QQmlEngine*, QJSEngine*) {
    // The engine owns it; the root's state stays the root's.
    return new SettingsScreens(nullptr);
}

namespace {
// The state the root registered under the page name, if any.
template <typename T> T* registered(const QString& name) {
    shell::PageRegistry* registry = shell::PageRegistry::appInstance();
    return registry ? qobject_cast<T*>(registry->state(name)) : nullptr;
}
} // namespace

SettingsGroupsState* SettingsScreens::groups() {
    auto* state = registered<SettingsGroupsState>(page());
    return state ? state : &preview().groups;
}

ToolsPageState* SettingsScreens::tools() {
    auto* state = registered<ToolsPageState>(toolsPage());
    return state ? state : &preview().tools;
}

SettingsScreens::Preview& SettingsScreens::preview() {
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return *m_preview;
}

} // namespace norvane::screens::settings
