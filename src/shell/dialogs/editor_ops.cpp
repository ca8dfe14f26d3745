/*
 * Edits string lists and key/value lists by value: each editing function changes its own copy and
 * returns it, so nothing happens until the caller stores the result. The reorder and remove
 * overloads delegate to the two templates, while apply and duplicates are written out for each
 * element type. apply does not look for duplicates itself, so a caller that needs unique texts or
 * keys has to ask duplicates first.
 */
#include "shell/dialogs/editor_ops.h"

#include <algorithm>

namespace norvane::shell::editor {

namespace {
template <typename T> QList<T> moved(QList<T> list, int from, int to) {
    if (from < 0 || from >= list.size())
        return list;
    T taken = list.takeAt(from);
    // The target counts in the list already shortened by one, and the clamp keeps the insert in
    // range: in [a, b, c], moving 0 to 9 clamps to 2 and gives [b, c, a].
    list.insert(std::clamp<qsizetype>(to, 0, list.size()), std::move(taken));
    return list;
}

template <typename T, typename Pred> QList<T> withoutFirst(QList<T> list, Pred matches) {
    if (const auto found = std::find_if(list.begin(), list.end(), matches); found != list.end())
        list.erase(found);
    return list;
}
} // namespace

QStringList reorder(QStringList items, int from, int to) {
    return moved(std::move(items), from, to);
}

QStringList remove(QStringList items, const QString& item) {
    return withoutFirst(std::move(items), [&](const QString& each) { return each == item; });
}

QStringList apply(QStringList items, const std::optional<QString>& edited, const QString& text) {
    if (!edited) {
        items.append(text);
        return items;
    }
    // An edited text no longer in the list changes nothing; the new text is not appended instead.
    if (const qsizetype at = items.indexOf(*edited); at >= 0)
        items[at] = text;
    return items;
}

bool duplicates(const QStringList& items, const std::optional<QString>& edited,
                const QString& text) {
    // An empty `edited` compares unequal to every text, so when adding, a single match is enough.
    return items.contains(text) && text != edited;
}

MapEntries reorder(MapEntries entries, int from, int to) {
    return moved(std::move(entries), from, to);
}

MapEntries remove(MapEntries entries, const MapEntry& entry) {
    return withoutFirst(std::move(entries), [&](const MapEntry& each) { return each == entry; });
}

MapEntries apply(MapEntries entries, const std::optional<QString>& editedKey,
                 const MapEntry& entry) {
    if (!editedKey) {
        entries.append(entry);
        return entries;
    }
    for (MapEntry& each : entries) {
        if (each.first == *editedKey) {
            each = entry;
            break;
        }
    }
    return entries;
}

bool duplicates(const MapEntries& entries, const std::optional<QString>& editedKey,
                const QString& key) {
    // Keeping the key is answered before the scan, which would otherwise find the edited entry
    // itself.
    if (key == editedKey)
        return false;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const MapEntry& each) { return each.first == key; });
}

} // namespace norvane::shell::editor
