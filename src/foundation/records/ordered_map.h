/*
 * An insertion-ordered map made of a vector of entries and a hash from each key to its position
 * there. Lookups go through the hash and iteration through the vector, so insert and remove must
 * update both. Entries are exposed only as const, which keeps callers from changing a key behind
 * the index.
 */
#pragma once

#include <QHash>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace norvane::foundation {

// A map that keeps insertion order (the order stored files and the core see) but compares by
// contents: two maps with the same keys and equal values are equal whatever their order.
template <typename K, typename V> class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        // Going through insert settles duplicates: {a,1}, {b,2}, {a,3} gives a=3, b=2, with a
        // still first.
        for (const auto& [key, value] : entries)
            insert(key, value);
    }

    // Replaces the value of an existing key in place; appends a new key at the end.
    void insert(const K& key, V value) {
        if (const auto found = m_index.constFind(key); found != m_index.cend()) {
            m_entries[static_cast<size_t>(*found)].second = std::move(value);
            return;
        }
        // The size before the append is the new entry's position, so this must precede
        // emplace_back.
        m_index.insert(key, static_cast<qsizetype>(m_entries.size()));
        m_entries.emplace_back(key, std::move(value));
    }
    bool remove(const K& key) {
        const auto found = m_index.constFind(key);
        if (found == m_index.cend())
            return false;
        // Erasing shifts later entries down by one, leaving their indexed positions stale until
        // reindex runs; removal therefore takes linear time.
        m_entries.erase(m_entries.begin() + *found);
        reindex();
        return true;
    }

    [[nodiscard]] bool contains(const K& key) const { return m_index.contains(key); }
    // Null when the key is absent. The pointer refers into the vector, so appending a key or
    // removing one can invalidate it.
    [[nodiscard]] const V* find(const K& key) const {
        const auto found = m_index.constFind(key);
        return found == m_index.cend() ? nullptr : &m_entries[static_cast<size_t>(*found)].second;
    }
    [[nodiscard]] V value(const K& key, const V& fallback = V{}) const {
        const V* found = find(key);
        return found ? *found : fallback;
    }
    [[nodiscard]] qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
    [[nodiscard]] const_iterator begin() const { return m_entries.begin(); }
    [[nodiscard]] const_iterator end() const { return m_entries.end(); }
    // Not bounds-checked: index must lie from 0 to size() - 1.
    [[nodiscard]] const value_type& at(qsizetype index) const {
        return m_entries[static_cast<size_t>(index)];
    }

    bool operator==(const OrderedMap& other) const {
        if (size() != other.size())
            return false;
        // Keys are unique, so with equal sizes, finding each of ours in the other map rules out
        // extra keys there.
        for (const auto& [key, value] : m_entries) {
            const V* theirs = other.find(key);
            if (!theirs || !(*theirs == value))
                return false;
        }
        return true;
    }

private:
    void reindex() {
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].first, static_cast<qsizetype>(i));
    }

    // Invariant: m_index maps m_entries[i].first to i for every i, and both have the same size.
    std::vector<value_type> m_entries;
    QHash<K, qsizetype> m_index;
};

// Lets hashValue pick its order-independent sum for maps, in keeping with operator==.
template <typename T> struct IsOrderedMap : std::false_type {};
template <typename K, typename V> struct IsOrderedMap<OrderedMap<K, V>> : std::true_type {};

} // namespace norvane::foundation
