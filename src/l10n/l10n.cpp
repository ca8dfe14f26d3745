#include "l10n/l10n.h"

#include "foundation/async/task_util.h"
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

void L10n::setLocale(const QString& localeText) {
    const Locale locale = resolveLocale(
        localeFromString(localeText.isEmpty() ? std::nullopt : std::optional(localeText)),
        platformPreferredLocales());
    if (AppTexts::delegateSupports(locale))
        foundation::runDetached(AppTexts::delegateLoad(locale), QStringLiteral("L10n.setLocale"));
}

} // namespace norvane::l10n
