/*
 * Feeds one group's cards from the page state into a row model and builds the key for that group's
 * scroll offset. Cards flow once both a state and a group are set, so each setter that changes one
 * of them calls refeed, which ends the old subscription and then starts a new one or empties the
 * model. The offsets themselves live in the page state, so this object can go without losing them.
 */
#include "screens/proxy/proxy_group_grid.h"

#include "screens/proxy/proxies_page_state.h"

#include <algorithm>

namespace norvane::screens {

namespace {
QVariant orNone(const std::optional<int>& value) {
    // An absent value becomes an invalid QVariant, which stays distinct from a delay of 0.
    return value ? QVariant(*value) : QVariant();
}
} // namespace

QString tabGridStorageKey(const QString& profileId, const QString& group) {
    return profileId + QStringLiteral("_proxiesTabList_") + group;
}

ProxyGroupGrid::ProxyGroupGrid(QObject* parent)
    : QObject(parent),
      m_cells([](const ProxyCell& cell) { return cell.key(); },
              {{"key", [](const ProxyCell& cell) { return QVariant(cell.key()); }},
               {"group", [](const ProxyCell& cell) { return QVariant(cell.group); }},
               {"name", [](const ProxyCell& cell) { return QVariant(cell.proxy.name); }},
               {"type", [](const ProxyCell& cell) { return QVariant(cell.proxy.type); }},
               {"desc", [](const ProxyCell& cell) { return QVariant(cell.desc); }},
               {"delay", [](const ProxyCell& cell) { return orNone(cell.delay); }},
               {"selected", [](const ProxyCell& cell) { return QVariant(cell.selected); }},
               {"marked", [](const ProxyCell& cell) { return QVariant(cell.marked); }},
               {"showsDot",
                [](const ProxyCell& cell) {
                    return QVariant(cell.groupType == core::GroupType::URLTest ||
                                    cell.groupType == core::GroupType::Fallback);
                }}},
              this) {}

ProxyGroupGrid::~ProxyGroupGrid() = default;

void ProxyGroupGrid::setState(ProxiesPageState* state) {
    if (state == m_state)
        return;
    // The former state may live on, and without this its profile changes would still announce a
    // new storage key here.
    for (const QMetaObject::Connection& watch : m_stateWatch)
        disconnect(watch);
    m_stateWatch.clear();
    m_feed = {};
    m_state = state;
    if (state) {
        m_stateWatch << connect(state, &ProxiesPageState::profileIdChanged, this,
                                &ProxyGroupGrid::storageKeyChanged);
        // The state's scope outlives it; the listener goes with the state.
        m_stateWatch << connect(state, &QObject::destroyed, this, [this] { m_feed = {}; });
    }
    // Runs before the signals, so their handlers already find the model fed from the new state.
    refeed();
    Q_EMIT stateChanged();
    Q_EMIT storageKeyChanged();
}

void ProxyGroupGrid::setGroup(const QString& group) {
    if (group == m_group)
        return;
    m_group = group;
    refeed();
    Q_EMIT groupChanged();
    Q_EMIT storageKeyChanged();
}

void ProxyGroupGrid::refeed() {
    // The old feed ends first, so cells of the former group cannot overwrite those of the new one.
    m_feed = {};
    if (!m_state || m_group.isEmpty()) {
        m_cells.setRows({});
        return;
    }
    // m_feed is declared after m_cells and so destroyed before it, which keeps the subscription
    // from outliving the model its callback writes to.
    m_feed = m_state->listenCells(
        m_group, [this](const QList<ProxyCell>& cells) { m_cells.setRows(cells); });
}

QString ProxyGroupGrid::storageKey() const {
    return m_state ? tabGridStorageKey(m_state->profileId(), m_group) : QString();
}

qreal ProxyGroupGrid::restoredOffset(qreal maxExtent) const {
    const std::optional<double> kept = m_state ? m_state->keptOffset(storageKey()) : std::nullopt;
    // An offset of 500 kept for a longer grid comes back as 300 when maxExtent is 300; a negative
    // maxExtent counts as 0.
    return std::clamp(kept.value_or(0), 0.0, std::max(maxExtent, 0.0));
}

void ProxyGroupGrid::keepOffset(qreal offset) {
    if (m_state)
        m_state->keepOffset(storageKey(), offset);
}

} // namespace norvane::screens
