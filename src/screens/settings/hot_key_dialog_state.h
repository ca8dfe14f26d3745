#pragma once

#include "screens/settings/hot_key_bindings.h"
#include "screens/settings/settings_prompts.h"
#include "system/hotkey_capture.h"

#include "foundation/state/container_scope.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace norvane::screens::settings {

// One opening of the hot-key dialog: records the keys pressed while it lives and stores the
// binding only on Confirm or Remove.
class HotKeyDialogState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the hot-key page's state")
    Q_DISABLE_COPY_MOVE(HotKeyDialogState)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY bindingChanged)
    // The key caps: the modifiers, "+" when there is one, and the key.
    Q_PROPERTY(QStringList caps READ caps NOTIFY bindingChanged)

public:
    // Key events are watched on `source` (the application when none is given).
    HotKeyDialogState(foundation::ContainerScope& scope, SettingsPrompts prompts,
                      HotKeyAction binding, QObject* source = nullptr, QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] bool hasKey() const { return m_binding.key.has_value(); }
    [[nodiscard]] QStringList caps() const { return bindingCaps(m_binding); }
    [[nodiscard]] const HotKeyAction& binding() const { return m_binding; }

    // The dialog went: no more keys are watched.
    Q_INVOKABLE void stopRecording() { m_capture.reset(); }

    // The dialog has closed already; these store or tell why not.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void bindingChanged();

private:
    void store(const QList<HotKeyAction>& list);

    foundation::ContainerScope& m_scope;
    SettingsPrompts m_prompts;
    HotKeyAction m_binding;
    std::unique_ptr<system::HotkeyCapture> m_capture;
};

} // namespace norvane::screens::settings
