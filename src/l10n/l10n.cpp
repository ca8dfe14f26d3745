#include "l10n/l10n.h"

#include "l10n/current_texts.h"
#include "l10n/message_catalog.h"

namespace norvane::l10n {

L10n::L10n(QObject* parent) : QObject(parent) {
    follow();
    connect(&CurrentTexts::instance(), &CurrentTexts::changed, this, [this] {
        follow();
        Q_EMIT textsChanged();
    });
}

void L10n::follow() {
    m_texts = AppTexts::current();
    if (!m_texts)
        m_texts = AppTexts::placeholder();
}

QString L10n::localeName() const {
    return currentLocaleName();
}

} // namespace norvane::l10n
