#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace norvane::foundation {

// A bounded, append-only list that drops its oldest entries (capacity 0: unbounded). Copies
// share the item list: a change through one is seen through every copy. There is no value
// equality; states hold buffers by shared_ptr and compare them by identity.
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
    // A new buffer object over the very same item list.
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
    [[nodiscard]] QList<T> toList() const { return *m_items; }

    [[nodiscard]] QString toString() const {
        return QStringLiteral("RingBuffer(capacity: %1, length: %2)").arg(m_capacity).arg(size());
    }

private:
    RingBuffer(qsizetype capacity, std::shared_ptr<QList<T>> items)
        : m_capacity(capacity), m_items(std::move(items)) {}

    qsizetype m_capacity;
    std::shared_ptr<QList<T>> m_items;
};

} // namespace norvane::foundation
