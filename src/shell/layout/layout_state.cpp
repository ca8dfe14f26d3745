/*
 * Exposes the shell's layout values to QML as bindable properties over a set of state slots.
 * Setters for slot values write only to the slot, and the bindings made in the constructor bring
 * the change back into the properties and their signals. The navigation entries and text metrics
 * are kept in the object itself, outside the slots.
 */
#include "shell/layout/layout_state.h"

#include "shell/util/app_instance.h"

#include <QPointer>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::shell {

namespace {
QPointer<LayoutState> appInstance;
}

LayoutState::LayoutState(const ShellStateSlots* slots, QObject* parent)
    : QObject(parent), m_slots(slots ? *slots : ShellStateSlots::local()) {
    // The bindings capture copies of the read functions, so evaluating one does not go through
    // this object.
    auto size = m_slots.viewSize.read;
    auto side = m_slots.sideWidth.read;
    m_viewWidth.setBinding([size] { return size().width(); });
    m_viewHeight.setBinding([size] { return size().height(); });
    m_sideWidth.setBinding([side] { return side(); });
    m_contentWidth.setBinding([size, side] { return size().width() - side(); });
    // The mode follows the whole view width, not the content width: a view of 1000 with a side of
    // 200 has 800 of content but is still desktop.
    m_viewMode.setBinding([size] { return viewModeForWidth(size().width()); });
    m_sortNum.setBinding([read = m_slots.sortNum.read] { return read(); });
    m_pageLabel.setBinding([read = m_slots.pageLabel.read] { return read(); });
}

// The properties (whose bindings read the slots) go before the slots release what they hold.
LayoutState::~LayoutState() = default;

LayoutState* LayoutState::create(QQmlEngine*, QJSEngine*) {
    return installedOrFresh(appInstance);
}

void LayoutState::setAppInstance(LayoutState* state) {
    // Held as a QPointer, so it becomes null by itself when the installed instance is destroyed.
    appInstance = state;
}

QSizeF LayoutState::viewSize() const {
    return m_slots.viewSize.read();
}

void LayoutState::setViewSize(qreal width, qreal height) {
    m_slots.viewSize.write(QSizeF(width, height));
}

QString LayoutState::viewModeName() const {
    // The empty string is the fallback for a value that names no enumerator.
    return QString::fromLatin1(boost::describe::enum_to_string(viewMode(), ""));
}

void LayoutState::setSortNum(int value) {
    m_slots.sortNum.write(value);
}

QString LayoutState::currentPageLabelName() const {
    return QString::fromLatin1(boost::describe::enum_to_string(currentPageLabel(), ""));
}

void LayoutState::setCurrentPageLabel(PageLabel label) {
    m_slots.pageLabel.write(label);
}

void LayoutState::setOpenLogs(bool openLogs) {
    NavigationItemsState items = navigationItems(openLogs);
    // Equal entries keep the old list, so repeating the same openLogs value emits nothing.
    if (items == m_items)
        return;
    m_items = std::move(items);
    Q_EMIT navigationItemsChanged();
}

qreal LayoutState::frameTopInset(qreal top, qreal viewHeight) {
    // For a view 800 high, an inset of 300 is over the limit of 240 and becomes 20, while 24 stays
    // 24.
    return top > viewHeight * 0.3 ? 20 : top;
}

void LayoutState::frameBuilt(qreal textScale) {
    // Replaced on each call, even at the same scale; whoever still holds the earlier pointer keeps
    // that holder alive.
    m_textMetrics = std::make_shared<TextMetrics>(textScale);
    m_textScale = textScale;
}

QString realTestUrl(const std::optional<QString>& given, const QString& configured) {
    return given && !given->isEmpty() ? *given : configured;
}

} // namespace norvane::shell
