#pragma once

#include "foundation/state/container_scope.h"
#include "screens/proxy/proxies_rows.h"
#include "shell/models/keyed_list_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvane::screens {

class ProxiesPageState;

// The key under which a tab page's grid keeps its scroll position: each group of each profile
// has its own.
[[nodiscard]] QString tabGridStorageKey(const QString& profileId, const QString& group);

// One page of the tab layout (made by QML, hence not final): the cards of one group, fed while the
// page exists, and the grid's scroll position kept in the page state under the current profile's
// key for the group, so that it comes back with the page, after a profile switch and when the page
// is reopened.
class ProxyGroupGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ProxyGroupGrid)
    Q_PROPERTY(
        norvane::screens::ProxiesPageState* state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QString group READ group WRITE setGroup NOTIFY groupChanged)
    Q_PROPERTY(norvane::shell::RowListModel* cells READ cells CONSTANT)
    Q_PROPERTY(QString storageKey READ storageKey NOTIFY storageKeyChanged)

public:
    explicit ProxyGroupGrid(QObject* parent = nullptr);
    ~ProxyGroupGrid() override;

    [[nodiscard]] ProxiesPageState* state() const { return m_state; }
    void setState(ProxiesPageState* state);
    [[nodiscard]] QString group() const { return m_group; }
    void setGroup(const QString& group);
    [[nodiscard]] shell::RowListModel* cells() { return &m_cells; }
    // Empty while there is no state.
    [[nodiscard]] QString storageKey() const;

    // The offset kept under the key, within [0, maxExtent]; 0 when none was kept.
    Q_INVOKABLE [[nodiscard]] qreal restoredOffset(qreal maxExtent) const;
    // The user left the grid at this offset (from the top of its content, the inset included).
    Q_INVOKABLE void keepOffset(qreal offset);

Q_SIGNALS:
    void stateChanged();
    void groupChanged();
    void storageKeyChanged();

private:
    void refeed();

    QPointer<ProxiesPageState> m_state;
    QString m_group;
    shell::KeyedListModel<ProxyCell> m_cells;
    foundation::Subscription m_feed;
    QList<QMetaObject::Connection> m_stateWatch;
};

} // namespace norvane::screens
