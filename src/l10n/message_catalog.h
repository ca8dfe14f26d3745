#pragma once

#include "l10n/message_table.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace norvane::l10n {

using TableFinder = std::function<const MessageTable*(const QString&)>;

// The registry every lookup goes through: tables by registered locale name, and a one-entry
// cache of the last locale name asked about with the table found for it (possibly none).
class MessageCatalog {
public:
    // The process's catalogue, or nullptr before the first successful initialisation.
    [[nodiscard]] static MessageCatalog* instance();
    // Creates the process's catalogue on first call.
    static MessageCatalog& ensureInstance();

    // Registers the finder's table under the name and its canonical form, once per name.
    void addLocale(const QString& localeName, const TableFinder& finder);
    [[nodiscard]] QString lookup(const QString& englishText, const std::optional<QString>& key,
                                 const QStringList& values);
    [[nodiscard]] bool hasLocale(const QString& localeName) const {
        return m_tables.contains(localeName);
    }

private:
    QHash<QString, const MessageTable*> m_tables;
    std::optional<QString> m_cachedName;
    const MessageTable* m_cachedTable = nullptr;
};

// The locale name of the most recent completed load; "en_US" once read while unset.
[[nodiscard]] QString currentLocaleName();
void setCurrentLocaleName(const QString& name);

// The text of a key in the current language: the English text when no catalogue exists, no
// table matches the current locale or the table lacks the message. With no key the English
// text is itself the message name, so a computed key no table holds shows unchanged.
[[nodiscard]] QString lookupText(const QString& englishText, const std::optional<QString>& key,
                                 const QStringList& values = {});

// Registers the table matching a locale name; false when none matches.
[[nodiscard]] QCoro::Task<bool> initializeAppMessages(QString localeName);

[[nodiscard]] const MessageTable* findMessageTable(const QString& localeName);
[[nodiscard]] bool isSupportedLocale(const QString& localeName);
[[nodiscard]] bool messageTableExists(const QString& localeName);
[[nodiscard]] const MessageTable* resolveMessageTable(const QString& localeName);

// Drops the catalogue and the current locale name: a fresh process, for tests.
void resetMessageCatalog();

} // namespace norvane::l10n
