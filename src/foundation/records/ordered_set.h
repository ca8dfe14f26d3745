#pragma once

#include "foundation/util/text_form.h"

#include <QList>
#include <QSet>
#include <initializer_list>
#include <type_traits>

namespace norvane::foundation {

// A set that keeps the order of first occurrence (stored as a JSON list in that order) and
// compares by membership only.
template <typename T> class OrderedSet {
public:
    using value_type = T;
    using const_iterator = typename QList<T>::const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) {
        for (const auto& item : items)
            insert(item);
    }

    // False when the item was already a member (its first position is kept).
    bool insert(const T& item) {
        if (m_members.contains(item))
            return false;
        m_members.insert(item);
        m_items.append(item);
        return true;
    }
    bool remove(const T& item) {
        if (!m_members.remove(item))
            return false;
        m_items.removeOne(item);
        return true;
    }

    [[nodiscard]] bool contains(const T& item) const { return m_members.contains(item); }
    [[nodiscard]] qsizetype size() const { return m_items.size(); }
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] const QList<T>& items() const { return m_items; }
    [[nodiscard]] const_iterator begin() const { return m_items.begin(); }
    [[nodiscard]] const_iterator end() const { return m_items.end(); }

    bool operator==(const OrderedSet& other) const { return m_members == other.m_members; }

private:
    QList<T> m_items;
    QSet<T> m_members;
};

template <typename T> struct IsOrderedSet : std::false_type {};
template <typename T> struct IsOrderedSet<OrderedSet<T>> : std::true_type {};

// Sets print in braces, members in their order: "{meta, shift}".
template <typename T> struct TextForm<OrderedSet<T>> {
    static QString print(const OrderedSet<T>& set) {
        QString out = QStringLiteral("{");
        for (qsizetype i = 0; i < set.size(); ++i) {
            if (i > 0)
                out += QStringLiteral(", ");
            out += toText(set.items()[i]);
        }
        return out + u'}';
    }
};

} // namespace norvane::foundation
