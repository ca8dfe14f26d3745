#include "screens/settings/hot_key_dialog_state.h"

#include "app/state/settings_providers.h"
#include "foundation/async/task_util.h"
#include "l10n/app_texts.h"

namespace norvane::screens::settings {

namespace {
QList<HotKeyAction> storedList(foundation::ContainerScope& scope) {
    const auto list = scope.read(app::hotKeyActionsProvider);
    return list ? *list : QList<HotKeyAction>{};
}
} // namespace

HotKeyDialogState::HotKeyDialogState(foundation::ContainerScope& scope, SettingsPrompts prompts,
                                     HotKeyAction binding, QObject* source, QObject* parent)
    : QObject(parent), m_scope(scope), m_prompts(std::move(prompts)), m_binding(binding),
      m_capture(std::make_unique<system::HotkeyCapture>(std::move(binding), source)) {
    connect(m_capture.get(), &system::HotkeyCapture::bindingChanged, this, [this] {
        m_binding = m_capture->binding();
        Q_EMIT bindingChanged();
    });
}

QString HotKeyDialogState::title() const {
    return actionText(*l10n::AppTexts::placeholder(), m_binding.action);
}

void HotKeyDialogState::store(const QList<HotKeyAction>& list) {
    m_scope.set(app::hotKeyActionsProvider, std::make_shared<const QList<HotKeyAction>>(list));
}

void HotKeyDialogState::confirm() {
    const ConfirmResult result = confirmBinding(storedList(m_scope), m_binding);
    if (result.outcome == ConfirmOutcome::saved) {
        store(result.list);
        return;
    }
    const auto texts = l10n::AppTexts::placeholder();
    const QString message = result.outcome == ConfirmOutcome::conflict
                                ? texts->hotkeyConflict()
                                : texts->inputCorrectHotkey();
    if (m_prompts.tell)
        foundation::runDetached(m_prompts.tell(message), QStringLiteral("hotKeyConfirm"));
}

void HotKeyDialogState::remove() {
    HotKeyAction unbound;
    unbound.action = m_binding.action;
    store(withBinding(storedList(m_scope), unbound));
}

} // namespace norvane::screens::settings
