#pragma once

#include "foundation/state/container_scope.h"
#include "screens/settings/ports_form.h"
#include "screens/settings/settings_edits.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <array>

namespace norvane::screens::settings {

// The ports form while it is open: the five texts start from the stored patch and are edited
// here; the patch changes only on a submit that passes every check. A field shows its message
// once the user has edited it or tried to submit.
//
// Unlike a form that checks only the fields on screen, a hidden field the user changed is
// checked too, and the hidden fields are shown when one of them fails: a port edited while
// shown and then hidden is never stored unchecked. Hidden fields that still hold the stored
// value are not checked, so the defaults (four ports off) submit as they are.
class PortsFormState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the ports form opens from the general settings")
    Q_DISABLE_COPY_MOVE(PortsFormState)
    Q_PROPERTY(bool showMore READ showMore WRITE setShowMore NOTIFY showMoreChanged)
    Q_PROPERTY(QStringList texts READ texts NOTIFY textsChanged)
    // One per field; empty for a field without a message.
    Q_PROPERTY(QStringList errors READ errors NOTIFY errorsChanged)

public:
    PortsFormState(ContainerScope& scope, ConfirmReset confirmReset, QObject* parent = nullptr);

    [[nodiscard]] bool showMore() const { return m_showMore; }
    void setShowMore(bool showMore);
    Q_INVOKABLE void toggleShowMore() { setShowMore(!m_showMore); }
    [[nodiscard]] QStringList texts() const;
    [[nodiscard]] QStringList errors() const;

    // Each change of a field's text.
    Q_INVOKABLE void edit(int field, const QString& text);
    // Stores the five ports when every field to check passes; then closeRequested.
    Q_INVOKABLE bool submit();
    // Asks first; on a confirmation stores the default ports, then closeRequested.
    QCoro::Task<bool> reset();

Q_SIGNALS:
    void showMoreChanged();
    void textsChanged();
    void errorsChanged();
    void closeRequested();

private:
    [[nodiscard]] bool isChecked(int field) const;
    void updateErrors();

    ContainerScope& m_scope;
    ConfirmReset m_confirmReset;
    PortTexts m_opened;
    PortTexts m_texts;
    std::array<bool, kPortFieldCount> m_shown{};
    std::array<QString, kPortFieldCount> m_errors;
    bool m_showMore = false;
};

} // namespace norvane::screens::settings
