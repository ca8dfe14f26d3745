#include "l10n/app_texts.h"

#include "l10n/current_texts.h"
#include "l10n/l10n.h"
#include "l10n/locale_names.h"
#include "l10n/message_catalog.h"
#include "l10n/message_table.h"
#include "l10n/text_choosers.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <stdexcept>

namespace norvane::l10n {

namespace {

std::shared_ptr<AppTexts>& currentSlot() {
    static std::shared_ptr<AppTexts> texts;
    return texts;
}

std::shared_ptr<AppTexts>& sharedSlot() {
    static std::shared_ptr<AppTexts> texts;
    return texts;
}

// The name a load registers and makes current: "zh" for a locale whose country is empty.
QString loadName(const Locale& locale) {
    if (locale.country() && locale.country()->isEmpty())
        return locale.language();
    return locale.toString();
}

} // namespace

AppTexts::AppTexts(Key key) : AppTexts(key, nullptr) {}

AppTexts::AppTexts(Key, const MessageTable* table) : m_table(table) {
    // QML reads instances through L10n.texts; their lifetime is ours, not the engine's.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

QString AppTexts::text(const QString& englishText, const QString& key,
                       const QStringList& values) const {
    if (!m_table)
        return lookupText(englishText, key, values);
    const auto message = m_table->find(key);
    return message ? message->apply(values) : englishText;
}

QCoro::Task<std::shared_ptr<AppTexts>> AppTexts::load(Locale locale) {
    const QString name = canonicalLocaleName(loadName(locale));
    // A locale without a table still becomes current: its texts are the English fallbacks.
    (void)co_await initializeAppMessages(name);
    setCurrentLocaleName(name);
    auto texts = std::make_shared<AppTexts>(Key{});
    currentSlot() = texts;
    Q_EMIT CurrentTexts::instance().changed();
    co_return texts;
}

std::shared_ptr<AppTexts> AppTexts::current() {
    return currentSlot();
}

std::shared_ptr<AppTexts> AppTexts::placeholder() {
    return std::make_shared<AppTexts>(Key{});
}

std::shared_ptr<AppTexts> AppTexts::in(const QString& localeName) {
    const MessageTable* table = resolveMessageTable(localeName);
    // English is what every getter carries; a table must be named to be pinned.
    if (!table)
        table = MessageTable::forLocaleName(u"en");
    return std::shared_ptr<AppTexts>(new AppTexts(Key{}, table));
}

AppTexts* AppTexts::maybeOf(const QObject* view) {
    QQmlEngine* engine = view ? qmlEngine(view) : nullptr;
    if (!engine)
        return nullptr;
    auto* scope = engine->singletonInstance<L10n*>(qmlTypeId("Norvane.L10n", 1, 0, "L10n"));
    return scope ? scope->texts() : nullptr;
}

AppTexts& AppTexts::of(const QObject* view) {
    AppTexts* texts = maybeOf(view);
    if (!texts)
        throw std::logic_error("AppTexts::of: the view has no localisation scope");
    return *texts;
}

bool AppTexts::delegateSupports(const Locale& locale) {
    for (const Locale& supported : supportedLocales()) {
        if (supported.language() == locale.language())
            return true;
    }
    return false;
}

QCoro::Task<std::shared_ptr<AppTexts>> AppTexts::delegateLoad(Locale locale) {
    return load(std::move(locale));
}

QString AppTexts::lookup(const QString& computedKey) const {
    return lookupText(computedKey, std::nullopt);
}

QString AppTexts::localeLabel(const QString& localeName) const {
    return l10n::localeLabel(*this,
                             localeName.isEmpty() ? std::nullopt : localeFromString(localeName));
}

QString AppTexts::schemeVariantLabel(const QString& variant) const {
    return l10n::schemeVariantLabel(variant);
}

QString AppTexts::bootstrapStageText(const QString& stage) const {
    return l10n::bootstrapStageText(*this, stage);
}

AppTexts& sharedAppTexts() {
    auto& shared = sharedSlot();
    if (!shared)
        shared = AppTexts::current();
    if (!shared)
        throw std::logic_error("sharedAppTexts: read before the first load completed");
    return *shared;
}

void resetLocalisation() {
    resetMessageCatalog();
    currentSlot().reset();
    sharedSlot().reset();
    Q_EMIT CurrentTexts::instance().changed();
}

} // namespace norvane::l10n
