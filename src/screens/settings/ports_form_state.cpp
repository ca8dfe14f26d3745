#include "screens/settings/ports_form_state.h"

#include "app/state/settings_providers.h"
#include "foundation/async/task_util.h"

namespace norvane::screens::settings {

PortsFormState::PortsFormState(ContainerScope& scope, ConfirmReset confirmReset, QObject* parent)
    : QObject(parent), m_scope(scope), m_confirmReset(std::move(confirmReset)),
      m_opened(portTextsOf(scope.read(app::patchTolvekConfigProvider))), m_texts(m_opened) {}

void PortsFormState::setShowMore(bool showMore) {
    if (m_showMore == showMore)
        return;
    m_showMore = showMore;
    Q_EMIT showMoreChanged();
}

QStringList PortsFormState::texts() const {
    return QStringList(m_texts.begin(), m_texts.end());
}

QStringList PortsFormState::errors() const {
    return QStringList(m_errors.begin(), m_errors.end());
}

bool PortsFormState::isChecked(int field) const {
    return field == 0 || m_showMore || m_texts[field] != m_opened[field];
}

void PortsFormState::updateErrors() {
    const auto texts = l10n::AppTexts::placeholder();
    std::array<QString, kPortFieldCount> next;
    for (int field = 0; field < kPortFieldCount; ++field)
        if (m_shown[field])
            next[field] = portFieldError(*texts, m_texts, PortField(field)).value_or(QString());
    if (next == m_errors)
        return;
    m_errors = next;
    Q_EMIT errorsChanged();
}

void PortsFormState::edit(int field, const QString& text) {
    if (field < 0 || field >= kPortFieldCount)
        return;
    m_shown[field] = true;
    if (m_texts[field] != text) {
        m_texts[field] = text;
        Q_EMIT textsChanged();
    }
    updateErrors();
}

bool PortsFormState::submit() {
    const auto texts = l10n::AppTexts::placeholder();
    bool valid = true;
    bool hiddenFailed = false;
    for (int field = 0; field < kPortFieldCount; ++field) {
        if (!isChecked(field))
            continue;
        m_shown[field] = true;
        if (portFieldError(*texts, m_texts, PortField(field))) {
            valid = false;
            hiddenFailed = hiddenFailed || (field > 0 && !m_showMore);
        }
    }
    updateErrors();
    if (hiddenFailed)
        setShowMore(true);
    if (!valid)
        return false;
    m_scope.update(app::patchTolvekConfigProvider,
                   [&](core::TolvekConfig patch) { return withPorts(std::move(patch), m_texts); });
    Q_EMIT closeRequested();
    return true;
}

QCoro::Task<bool> PortsFormState::reset() {
    QPointer<PortsFormState> self(this);
    auto resetting = resetPorts(m_scope, m_confirmReset);
    const bool done = co_await std::move(resetting);
    if (done && self)
        Q_EMIT self->closeRequested();
    co_return done;
}

void PortsFormState::askReset() {
    foundation::runDetached(reset(), QStringLiteral("ports form reset"));
}

} // namespace norvane::screens::settings
