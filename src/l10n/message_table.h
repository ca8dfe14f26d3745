#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace norvane::l10n {

// Puts values[i] in place of each "{i}" in one pass over the template, so a value that itself
// holds "{1}" stays as it is. A slot without a value stays as written.
[[nodiscard]] QString substituteArguments(QStringView text, const QStringList& values);

// One message of a table: its template and how many arguments it takes.
class Message {
public:
    Message(QStringView text, int argumentCount) : m_text(text), m_argumentCount(argumentCount) {}

    [[nodiscard]] int argumentCount() const { return m_argumentCount; }
    [[nodiscard]] QStringView text() const { return m_text; }
    // The text with the values in their slots; a plain message ignores values.
    [[nodiscard]] QString apply(const QStringList& values) const;

private:
    QStringView m_text;
    int m_argumentCount;
};

// The table of one language. The tables are built into the program and live as long as it.
class MessageTable {
public:
    // "en", "ja", "ru" or "zh_CN".
    [[nodiscard]] QString localeName() const;
    // The message stored under a key (exact, case-sensitive), or none.
    [[nodiscard]] std::optional<Message> find(QStringView key) const;
    // Keys in table order, for code that walks a whole table.
    [[nodiscard]] static QStringList keys();

    // The table of an exact locale name, or none.
    [[nodiscard]] static const MessageTable* forLocaleName(QStringView name);

private:
    explicit MessageTable(std::size_t column) : m_column(column) {}
    std::size_t m_column;
};

} // namespace norvane::l10n
