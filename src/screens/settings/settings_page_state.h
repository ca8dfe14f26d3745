#pragma once

#include "screens/settings/ports_form_state.h"
#include "screens/settings/settings_edits.h"
#include "screens/settings/settings_rows_model.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvane::screens::settings {

// One settings page (general, network, DNS): its rows, and the resets it offers. A reset asks
// first; while one is asking or running the page is busy and a second tap does nothing.
class SettingsPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the settings pages' states come from the basic configuration's state")
    Q_DISABLE_COPY_MOVE(SettingsPageState)
    Q_PROPERTY(norvane::screens::settings::SettingsRowsModel* rows READ rows CONSTANT)
    // Whether the page's title bar carries the Reset action.
    Q_PROPERTY(bool resettable READ resettable CONSTANT)

public:
    using Reset = QCoro::Task<bool> (*)(ContainerScope&, ConfirmReset);

    struct Options {
        QList<SettingsSection> sections;
        // The title bar's Reset; none for a page without one.
        Reset reset = nullptr;
        // Names the reset in the log line of a failure.
        QString resetTitle;
        // The question every reset asks first.
        ConfirmReset confirm;
    };

    SettingsPageState(ContainerScope& scope, shell::SafeRunner& guard, Options options,
                      QObject* parent = nullptr);

    [[nodiscard]] SettingsRowsModel* rows() { return &m_rows; }
    [[nodiscard]] bool resettable() const { return m_options.reset != nullptr; }

    // The title bar's Reset.
    Q_INVOKABLE void reset();
    // The bypass list page's Reset (the network page's bypass row).
    Q_INVOKABLE void resetBypassDomain();
    // The ports form over the stored patch, for one opening of the dialog (owned by QML).
    Q_INVOKABLE norvane::screens::settings::PortsFormState* openPortsForm();

private:
    void runReset(Reset reset, const QString& title);

    ContainerScope& m_scope;
    Options m_options;
    SettingsRowsModel m_rows;
};

} // namespace norvane::screens::settings
