#include "l10n/message_catalog.h"

#include "l10n/locale_names.h"

#include <memory>

namespace norvane::l10n {

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<MessageCatalog>& catalogSlot() {
    static std::unique_ptr<MessageCatalog> catalog;
    return catalog;
}

std::optional<QString>& currentNameSlot() {
    static std::optional<QString> name;
    return name;
}

// Every table loads at once: the texts are part of the program.
using Loader = std::function<QCoro::Task<void>()>;

const QHash<QString, Loader>& messageTableLoaders() {
    static const QHash<QString, Loader> loaders = [] {
        QHash<QString, Loader> all;
        for (const QString& name : {u"en"_s, u"ja"_s, u"ru"_s, u"zh_CN"_s})
            all.insert(name, []() -> QCoro::Task<void> { co_return; });
        return all;
    }();
    return loaders;
}

} // namespace

MessageCatalog* MessageCatalog::instance() {
    return catalogSlot().get();
}

MessageCatalog& MessageCatalog::ensureInstance() {
    auto& slot = catalogSlot();
    if (!slot)
        slot = std::make_unique<MessageCatalog>();
    return *slot;
}

void MessageCatalog::addLocale(const QString& localeName, const TableFinder& finder) {
    if (m_tables.contains(localeName))
        return;
    const QString canonical = canonicalLocaleName(localeName);
    const MessageTable* table = finder(canonical);
    if (!table)
        return;
    m_tables.insert(localeName, table);
    m_tables.insert(canonical, table);
    if (m_cachedName == localeName) {
        m_cachedName.reset();
        m_cachedTable = nullptr;
    }
}

QString MessageCatalog::lookup(const QString& englishText, const std::optional<QString>& key,
                               const QStringList& values) {
    const QString current = currentLocaleName();
    if (m_cachedName != current) {
        const auto matched = verifyLocaleName(
            current, [this](const QString& name) { return m_tables.contains(name); }, current);
        m_cachedName = current;
        m_cachedTable = m_tables.value(*matched, nullptr);
    }
    if (!m_cachedTable)
        return englishText;
    const QString& name = key && !key->isEmpty() ? *key : englishText;
    const auto message = m_cachedTable->find(name);
    if (!message)
        return englishText;
    return message->apply(values);
}

QString currentLocaleName() {
    auto& name = currentNameSlot();
    if (!name)
        name = u"en_US"_s;
    return *name;
}

void setCurrentLocaleName(const QString& name) {
    currentNameSlot() = name;
}

QString lookupText(const QString& englishText, const std::optional<QString>& key,
                   const QStringList& values) {
    MessageCatalog* catalog = MessageCatalog::instance();
    if (!catalog)
        return englishText;
    return catalog->lookup(englishText, key, values);
}

QCoro::Task<bool> initializeAppMessages(QString localeName) {
    const auto available = verifyLocaleName(localeName, messageTableExists, std::nullopt);
    if (!available)
        co_return false;
    co_await messageTableLoaders().value (*available)();
    MessageCatalog::ensureInstance().addLocale(*available, resolveMessageTable);
    co_return true;
}

const MessageTable* findMessageTable(const QString& localeName) {
    return MessageTable::forLocaleName(localeName);
}

bool isSupportedLocale(const QString& localeName) {
    try {
        return findMessageTable(localeName) != nullptr;
    } catch (...) {
        return false;
    }
}

bool messageTableExists(const QString& localeName) {
    return messageTableLoaders().contains(localeName);
}

const MessageTable* resolveMessageTable(const QString& localeName) {
    const auto matched = verifyLocaleName(localeName, isSupportedLocale, std::nullopt);
    return matched ? findMessageTable(*matched) : nullptr;
}

void resetMessageCatalog() {
    catalogSlot().reset();
    currentNameSlot().reset();
}

} // namespace norvane::l10n
