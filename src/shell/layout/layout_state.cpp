#include "shell/layout/layout_state.h"

#include "shell/state/shell_state.h"
#include "shell/util/app_instance.h"

#include <QPointer>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::shell {

namespace {
QPointer<LayoutState> appInstance;
}

LayoutState::LayoutState(foundation::ContainerScope* scope, QObject* parent)
    : QObject(parent),
      m_ownScope(scope ? nullptr : std::make_unique<foundation::ContainerScope>()),
      m_scope(scope ? scope : m_ownScope.get()) {
    auto bindTo = [this](auto& property, const auto& provider) {
        auto& container = m_scope->get(provider);
        m_holds.push_back(m_scope->hold(provider));
        property.setBinding([&container] { return container.value(); });
    };
    auto& size = m_scope->get(viewSizeProvider);
    m_holds.push_back(m_scope->hold(viewSizeProvider));
    m_viewHeight.setBinding([&size] { return size.value().height(); });
    bindTo(m_viewWidth, viewWidthProvider);
    bindTo(m_sideWidth, sideWidthProvider);
    bindTo(m_contentWidth, contentWidthProvider);
    bindTo(m_viewMode, viewModeProvider);
    bindTo(m_sortNum, sortNumProvider);
    bindTo(m_pageLabel, currentPageLabelProvider);
}

// The properties (whose bindings read the containers) go before the holds release those.
LayoutState::~LayoutState() = default;

LayoutState* LayoutState::create(QQmlEngine*, QJSEngine*) {
    return installedOrFresh(appInstance);
}

void LayoutState::setAppInstance(LayoutState* state) {
    appInstance = state;
}

QSizeF LayoutState::viewSize() const {
    return m_scope->read(viewSizeProvider);
}

void LayoutState::setViewSize(qreal width, qreal height) {
    m_scope->set(viewSizeProvider, QSizeF(width, height));
}

QString LayoutState::viewModeName() const {
    return QString::fromLatin1(boost::describe::enum_to_string(viewMode(), ""));
}

void LayoutState::setSortNum(int value) {
    m_scope->set(sortNumProvider, value);
}

QString LayoutState::currentPageLabelName() const {
    return QString::fromLatin1(boost::describe::enum_to_string(currentPageLabel(), ""));
}

void LayoutState::setCurrentPageLabel(PageLabel label) {
    m_scope->set(currentPageLabelProvider, label);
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

void LayoutState::frameBuilt(qreal textScale) {
    m_textMetrics = std::make_shared<TextMetrics>(textScale);
    m_textScale = textScale;
}

QString realTestUrl(const std::optional<QString>& given, const QString& configured) {
    return given && !given->isEmpty() ? *given : configured;
}

} // namespace norvane::shell
