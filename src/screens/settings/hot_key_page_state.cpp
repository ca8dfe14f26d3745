#include "screens/settings/hot_key_page_state.h"

#include "app/state/settings_providers.h"
#include "l10n/current_texts.h"

#include <QJSEngine>

namespace norvane::screens::settings {

HotKeyPageState::HotKeyPageState(foundation::ContainerScope& scope, SettingsPrompts prompts,
                                 QObject* parent)
    : QObject(parent), m_scope(scope), m_prompts(std::move(prompts)),
      m_watch(scope.listen(app::hotKeyActionsProvider,
                           [this](const auto&, const auto&) { Q_EMIT rowsChanged(); })) {
    connect(&l10n::CurrentTexts::instance(), &l10n::CurrentTexts::changed, this,
            &HotKeyPageState::rowsChanged);
}

QVariantList HotKeyPageState::rows() const {
    const auto texts = l10n::AppTexts::placeholder();
    QVariantList out;
    for (HotAction action : hotActions()) {
        const HotKeyAction binding = m_scope.read(app::getHotKeyActionProvider(action));
        out.append(QVariantMap{{QStringLiteral("action"), int(action)},
                               {QStringLiteral("title"), actionText(*texts, action)},
                               {QStringLiteral("subtitle"), bindingText(*texts, binding)}});
    }
    return out;
}

HotKeyDialogState* HotKeyPageState::openDialog(int action) {
    auto* dialog = new HotKeyDialogState(
        m_scope, m_prompts, m_scope.read(app::getHotKeyActionProvider(HotAction(action))));
    QJSEngine::setObjectOwnership(dialog, QJSEngine::JavaScriptOwnership);
    return dialog;
}

} // namespace norvane::screens::settings
