#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace norvane::foundation {

// A bounded, append-only list that drops its oldest entries (capacity 0: unbounded). A value:
// a copy is independent of its original (the entries are shared until one side changes). There
// is no value equality; states hold buffers as shared_ptr<const RingBuffer> and tell a change
// by a new object, so every change is a new buffer set through its container.
template <typename T> class RingBuffer {
public:
    explicit RingBuffer(qsizetype capacity, QList<T> items = {})
        : m_capacity(capacity), m_items(std::move(items)) {
        trim();
    }

    [[nodiscard]] static std::shared_ptr<RingBuffer> create(qsizetype capacity) {
        return std::make_shared<RingBuffer>(capacity);
    }
    // A new buffer with the same capacity and entries; changing it leaves this one as it is.
    [[nodiscard]] std::shared_ptr<RingBuffer> copy() const {
        return std::make_shared<RingBuffer>(*this);
    }
    // A new buffer with the same capacity, a copy of the entries and the items appended.
    [[nodiscard]] std::shared_ptr<RingBuffer> withAdded(T item) const {
        auto next = copy();
        next->add(std::move(item));
        return next;
    }
    [[nodiscard]] std::shared_ptr<RingBuffer> withAddedAll(QList<T> items) const {
        auto next = copy();
        next->addAll(std::move(items));
        return next;
    }

    void add(T item) {
        if (m_capacity != 0 && m_items.size() >= m_capacity)
            m_items.removeFirst();
        m_items.append(std::move(item));
    }
    void addAll(QList<T> items) {
        // Only the entries that stay are copied in.
        const qsizetype skip =
            m_capacity == 0 ? 0 : std::max<qsizetype>(0, items.size() - m_capacity);
        m_items.append(QList<T>(std::make_move_iterator(items.begin() + skip),
                                std::make_move_iterator(items.end())));
        trim();
    }
    void clear() { m_items.clear(); }

    [[nodiscard]] qsizetype capacity() const { return m_capacity; }
    [[nodiscard]] qsizetype size() const { return m_items.size(); }
    [[nodiscard]] const T& itemAt(qsizetype index) const { return m_items.at(index); }
    [[nodiscard]] const QList<T>& toList() const { return m_items; }

    [[nodiscard]] QString toString() const {
        return QStringLiteral("RingBuffer(capacity: %1, length: %2)").arg(m_capacity).arg(size());
    }

private:
    void trim() {
        if (m_capacity != 0 && m_items.size() > m_capacity)
            m_items.remove(0, m_items.size() - m_capacity);
    }

    qsizetype m_capacity;
    QList<T> m_items;
};

} // namespace norvane::foundation
