#pragma once

#include "shell/models/row_list_model.h"

#include <QHash>
#include <QSet>

namespace norvane::shell {

// A list fed with whole new row lists and turned into the keyed steps between them: rows whose
// key went are removed, new keys inserted, kept keys moved into place and, when their value
// differs, changed. A view keeps the delegate of every row whose key stays, so its scroll
// position and a row's own state survive. Keys are unique; of two rows with one key the first
// is kept.
template <typename T, typename Key = QString> class KeyedListModel final : public RowsOf<T> {
public:
    using KeyOf = std::function<Key(const T&)>;

    KeyedListModel(KeyOf keyOf, typename RowsOf<T>::Roles roles, QObject* parent = nullptr)
        : RowsOf<T>(std::move(roles), parent), m_keyOf(std::move(keyOf)) {}

    void setRows(QList<T> next) {
        QList<T> rows;
        QList<Key> keys;
        QSet<Key> wanted;
        rows.reserve(next.size());
        for (T& row : next) {
            Key key = m_keyOf(row);
            if (wanted.contains(key))
                continue;
            wanted.insert(key);
            keys << std::move(key);
            rows << std::move(row);
        }
        removeAllBut(wanted);
        QSet<Key> present(m_keys.cbegin(), m_keys.cend());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!present.contains(keys[i])) {
                qsizetype end = i + 1;
                while (end < rows.size() && !present.contains(keys[end]))
                    ++end;
                insertRun(i, rows.mid(i, end - i), keys.mid(i, end - i));
                i = end - 1;
                continue;
            }
            if (m_keys[i] != keys[i])
                moveInto(i, keys[i]);
            if (!(this->m_rows[i] == rows[i])) {
                this->m_rows[i] = std::move(rows[i]);
                const QModelIndex at = this->index(int(i));
                Q_EMIT this->dataChanged(at, at);
            }
        }
    }

    [[nodiscard]] const QList<Key>& keys() const { return m_keys; }

private:
    void removeAllBut(const QSet<Key>& wanted) {
        for (qsizetype last = m_keys.size() - 1; last >= 0; --last) {
            if (wanted.contains(m_keys[last]))
                continue;
            qsizetype first = last;
            while (first > 0 && !wanted.contains(m_keys[first - 1]))
                --first;
            this->beginRemoveRows({}, int(first), int(last));
            this->m_rows.remove(first, last - first + 1);
            m_keys.remove(first, last - first + 1);
            this->endRemoveRows();
            last = first;
        }
    }

    void insertRun(qsizetype at, QList<T> rows, QList<Key> keys) {
        this->beginInsertRows({}, int(at), int(at + rows.size() - 1));
        for (qsizetype k = 0; k < rows.size(); ++k) {
            this->m_rows.insert(at + k, std::move(rows[k]));
            m_keys.insert(at + k, std::move(keys[k]));
        }
        this->endInsertRows();
    }

    // Every row before `to` is already in place, so the key sits further down; it is usually
    // the next one, and the search starts there.
    void moveInto(qsizetype to, const Key& key) {
        qsizetype from = to + 1;
        while (m_keys[from] != key)
            ++from;
        this->beginMoveRows({}, int(from), int(from), {}, int(to));
        this->m_rows.move(from, to);
        m_keys.move(from, to);
        this->endMoveRows();
    }

    KeyOf m_keyOf;
    QList<Key> m_keys;
};

// An append-only list with a capacity (logs, connections): a batch goes on at the end and
// the oldest rows go when the capacity is passed, so the rows already shown keep their
// delegates.
template <typename T> class AppendListModel final : public RowsOf<T> {
public:
    AppendListModel(qsizetype capacity, typename RowsOf<T>::Roles roles, QObject* parent = nullptr)
        : RowsOf<T>(std::move(roles), parent), m_capacity(std::max<qsizetype>(capacity, 1)) {}

    void append(QList<T> batch) {
        if (batch.size() > m_capacity)
            batch.remove(0, batch.size() - m_capacity);
        const qsizetype overflow = this->m_rows.size() + batch.size() - m_capacity;
        if (overflow > 0) {
            this->beginRemoveRows({}, 0, int(overflow - 1));
            this->m_rows.remove(0, overflow);
            this->endRemoveRows();
        }
        if (batch.isEmpty())
            return;
        const auto first = int(this->m_rows.size());
        this->beginInsertRows({}, first, first + int(batch.size()) - 1);
        this->m_rows.append(std::move(batch));
        this->endInsertRows();
    }

    // Drops the oldest rows (a filtered view whose source dropped its oldest entries).
    void removeFirst(qsizetype count) {
        count = std::min(count, this->m_rows.size());
        if (count <= 0)
            return;
        this->beginRemoveRows({}, 0, int(count - 1));
        this->m_rows.remove(0, count);
        this->endRemoveRows();
    }

    void clear() {
        if (this->m_rows.isEmpty())
            return;
        this->beginRemoveRows({}, 0, int(this->m_rows.size() - 1));
        this->m_rows.clear();
        this->endRemoveRows();
    }

    [[nodiscard]] qsizetype capacity() const { return m_capacity; }

private:
    qsizetype m_capacity;
};

} // namespace norvane::shell
