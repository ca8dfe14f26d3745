#pragma once

#include <QList>
#include <memory>

namespace norvane::core {

// A bounded, append-only list that drops its oldest entries (capacity 0: unbounded). Buffers
// have identity, not value equality: hold them by shared pointer and publish a change by
// storing another buffer. copy() shares the item list; withAdded() copies it.
template <typename T> class RingBuffer {
public:
    explicit RingBuffer(qsizetype capacity, QList<T> items = {})
        : m_capacity(capacity), m_items(std::make_shared<QList<T>>(std::move(items))) {
        trim();
    }
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    [[nodiscard]] static std::shared_ptr<RingBuffer> create(qsizetype capacity) {
        return std::make_shared<RingBuffer>(capacity);
    }
    // Another buffer over the very same items.
    [[nodiscard]] std::shared_ptr<RingBuffer> copy() const {
        return std::shared_ptr<RingBuffer>(new RingBuffer(m_capacity, m_items));
    }
    // A new buffer with the same capacity, a copy of the entries and the item appended.
    [[nodiscard]] std::shared_ptr<RingBuffer> withAdded(T item) const {
        auto next = std::make_shared<RingBuffer>(m_capacity, *m_items);
        next->add(std::move(item));
        return next;
    }

    void add(T item) {
        m_items->append(std::move(item));
        trim();
    }
    void trim() {
        if (m_capacity != 0 && m_items->size() > m_capacity)
            m_items->remove(0, m_items->size() - m_capacity);
    }
    void clear() { m_items->clear(); }

    [[nodiscard]] qsizetype capacity() const { return m_capacity; }
    [[nodiscard]] qsizetype size() const { return m_items->size(); }
    [[nodiscard]] const T& itemAt(qsizetype index) const { return m_items->at(index); }
    // A read-only copy of the items, oldest first.
    [[nodiscard]] QList<T> toList() const { return *m_items; }

private:
    RingBuffer(qsizetype capacity, std::shared_ptr<QList<T>> shared)
        : m_capacity(capacity), m_items(std::move(shared)) {}

    qsizetype m_capacity;
    std::shared_ptr<QList<T>> m_items;
};

} // namespace norvane::core
