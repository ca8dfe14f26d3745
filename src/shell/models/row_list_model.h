#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <utility>

namespace norvane::shell {

// The common ground of the lists screens show: roles from Qt::UserRole in the order given,
// and a `count` QML can bind to.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(RowListModel)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override { return m_roleNames; }

Q_SIGNALS:
    void countChanged();

protected:
    RowListModel(const QList<QByteArray>& roles, QObject* parent);

private:
    QHash<int, QByteArray> m_roleNames;
};

// One role: its name as delegates' required properties spell it, and how a row gives it.
template <typename T> struct RowRole {
    QByteArray name;
    std::function<QVariant(const T&)> read;
};

// Rows of T read through their roles.
template <typename T> class RowsOf : public RowListModel {
public:
    using Roles = QList<RowRole<T>>;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        const int column = role - Qt::UserRole;
        if (!checkIndex(index,
                        CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
            column < 0 || column >= m_roles.size())
            return {};
        return m_roles[column].read(m_rows[index.row()]);
    }
    [[nodiscard]] const QList<T>& rows() const { return m_rows; }

protected:
    RowsOf(Roles roles, QObject* parent)
        : RowListModel(namesOf(roles), parent), m_roles(std::move(roles)) {}

    QList<T> m_rows;

private:
    static QList<QByteArray> namesOf(const Roles& roles) {
        QList<QByteArray> names;
        for (const RowRole<T>& role : roles)
            names << role.name;
        return names;
    }

    Roles m_roles;
};

} // namespace norvane::shell
