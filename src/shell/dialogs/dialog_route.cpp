#include "shell/dialogs/dialog_route.h"

namespace norvane::shell {

DialogRoute::DialogRoute(QString kind, bool dismissible, QObject* parent)
    : QObject(parent), m_kind(std::move(kind)), m_dismissible(dismissible) {}

DialogRoute::~DialogRoute() {
    // A route that goes with its view counts as dismissed, so no awaiter waits for ever.
    finish(std::nullopt);
}

void DialogRoute::pop(const QVariant& value) {
    finish(value);
}

void DialogRoute::dismiss() {
    finish(std::nullopt);
}

void DialogRoute::finish(std::optional<QVariant> value) {
    if (m_finished)
        return;
    m_finished = true;
    m_value = value;
    Q_EMIT finished(value.value_or(QVariant()), value.has_value());
    m_done.complete(std::move(value));
}

} // namespace norvane::shell
