#include "shell/layout/layout_state.h"

#include "shell/util/app_instance.h"

#include <QPointer>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::shell {

namespace {
QPointer<LayoutState> appInstance;
}

LayoutState::LayoutState(QObject* parent) : QObject(parent) {}

LayoutState* LayoutState::create(QQmlEngine*, QJSEngine*) {
    return installedOrFresh(appInstance);
}

void LayoutState::setAppInstance(LayoutState* state) {
    appInstance = state;
}

void LayoutState::setViewSize(qreal width, qreal height) {
    const QSizeF size(width, height);
    if (size == m_viewSize)
        return;
    const ViewMode before = viewMode();
    m_viewSize = size;
    Q_EMIT viewSizeChanged();
    if (viewMode() != before)
        Q_EMIT viewModeChanged();
}

QString LayoutState::viewModeName() const {
    return QString::fromLatin1(boost::describe::enum_to_string(viewMode(), ""));
}

void LayoutState::setSortNum(int value) {
    if (value == m_sortNum)
        return;
    m_sortNum = value;
    Q_EMIT sortNumChanged();
}

QString LayoutState::currentPageLabelName() const {
    return QString::fromLatin1(boost::describe::enum_to_string(m_pageLabel, ""));
}

void LayoutState::setCurrentPageLabel(PageLabel label) {
    if (label == m_pageLabel)
        return;
    m_pageLabel = label;
    Q_EMIT currentPageLabelChanged();
}

void LayoutState::setOpenLogs(bool openLogs) {
    NavigationItemsState items = navigationItems(openLogs);
    if (items == m_items)
        return;
    m_items = std::move(items);
    Q_EMIT navigationItemsChanged();
}

qreal LayoutState::frameTopInset(qreal top, qreal viewHeight) {
    return top > viewHeight * 0.3 ? 20 : top;
}

QString realTestUrl(const std::optional<QString>& given, const QString& configured) {
    return given && !given->isEmpty() ? *given : configured;
}

} // namespace norvane::shell
