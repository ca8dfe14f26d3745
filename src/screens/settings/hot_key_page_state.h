#pragma once

#include "screens/settings/hot_key_dialog_state.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace norvane::screens::settings {

// The hot-key page: one row per action with its binding's text; a row opens the dialog.
class HotKeyPageState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the tools page's state")
    Q_DISABLE_COPY_MOVE(HotKeyPageState)
    // {action, title, subtitle} per action, in order; follows the list and the language.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    HotKeyPageState(foundation::ContainerScope& scope, SettingsPrompts prompts,
                    QObject* parent = nullptr);

    [[nodiscard]] QVariantList rows() const;
    // The dialog over the action's binding, for one opening (owned by QML).
    Q_INVOKABLE norvane::screens::settings::HotKeyDialogState* openDialog(int action);

Q_SIGNALS:
    void rowsChanged();

private:
    foundation::ContainerScope& m_scope;
    SettingsPrompts m_prompts;
    foundation::Subscription m_watch;
};

} // namespace norvane::screens::settings
