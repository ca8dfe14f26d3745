#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The operations of the list and map editors. Each takes the owner's whole value and gives the
// new whole value; the editors keep no copy of their own.
namespace norvane::shell::editor {

// Moves the element at `from` to `to`, `to` being its position once it has been taken out.
// An index outside the list leaves it as it is.
[[nodiscard]] QStringList reorder(QStringList items, int from, int to);
// Takes out the first element equal to `item`.
[[nodiscard]] QStringList remove(QStringList items, const QString& item);
// The dialog's text: replaces the first element equal to `edited`, or is appended when adding.
[[nodiscard]] QStringList apply(QStringList items, const std::optional<QString>& edited,
                                const QString& text);
// A text that another element already holds; the edited element itself does not count.
[[nodiscard]] bool duplicates(const QStringList& items, const std::optional<QString>& edited,
                              const QString& text);

using MapEntry = std::pair<QString, QString>;
using MapEntries = QList<MapEntry>;

[[nodiscard]] MapEntries reorder(MapEntries entries, int from, int to);
// Takes out the first entry whose key and value both equal the entry's.
[[nodiscard]] MapEntries remove(MapEntries entries, const MapEntry& entry);
// Editing replaces the entry with the edited key in its place, also when the key changed;
// adding appends.
[[nodiscard]] MapEntries apply(MapEntries entries, const std::optional<QString>& editedKey,
                               const MapEntry& entry);
[[nodiscard]] bool duplicates(const MapEntries& entries, const std::optional<QString>& editedKey,
                              const QString& key);

} // namespace norvane::shell::editor
