#include "screens/settings/settings_page_state.h"

#include <QJSEngine>

namespace norvane::screens::settings {

SettingsPageState::SettingsPageState(ContainerScope& scope, shell::SafeRunner& guard,
                                     Options options, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_options(std::move(options)),
      m_rows(scope, std::move(m_options.sections)) {}

void SettingsPageState::reset() {
    if (m_options.reset)
        runReset(m_options.reset, m_options.resetTitle);
}

void SettingsPageState::resetBypassDomain() {
    runReset(&settings::resetBypassDomain, QStringLiteral("resetBypassDomain"));
}

void SettingsPageState::runReset(Reset reset, const QString& title) {
    // One question at a time: the run marks the page busy before it first waits.
    if (busy())
        return;
    launch<bool>(
        [scope = &m_scope, reset, confirm = m_options.confirm] { return reset(*scope, confirm); },
        {.title = title});
}

PortsFormState* SettingsPageState::openPortsForm() {
    auto* form = new PortsFormState(m_scope, m_options.confirm);
    QJSEngine::setObjectOwnership(form, QJSEngine::JavaScriptOwnership);
    return form;
}

} // namespace norvane::screens::settings
