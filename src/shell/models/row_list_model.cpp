/*
 * Numbers the roles and forwards the base model's row signals as count changes.
 */
#include "shell/models/row_list_model.h"

namespace norvane::shell {

RowListModel::RowListModel(const QList<QByteArray>& roles, QObject* parent)
    : QAbstractListModel(parent) {
    for (int i = 0; i < roles.size(); ++i)
        m_roleNames.insert(Qt::UserRole + i, roles[i]);
    // Moves and data changes are not connected, since they leave the number of rows as it was.
    connect(this, &QAbstractItemModel::rowsInserted, this, &RowListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RowListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &RowListModel::countChanged);
}

} // namespace norvane::shell
