#pragma once

#include "shell/layout/shell_types.h"
#include "shell/layout/text_metrics.h"
#include "shell/state/shell_state.h"

#include <QObject>
#include <QProperty>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// The layout containers for QML: the view size that AppFrame writes after each layout, the
// side width, the content width and the view mode derived from them, the re-sort counter, the
// current page and the navigation entries. Each property is bound to its value of the app's
// state, and notifies only when its own result changes.
class LayoutState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal viewWidth READ viewWidth NOTIFY viewSizeChanged BINDABLE bindableViewWidth)
    Q_PROPERTY(qreal viewHeight READ viewHeight NOTIFY viewSizeChanged BINDABLE bindableViewHeight)
    Q_PROPERTY(qreal sideWidth READ sideWidth NOTIFY sideWidthChanged BINDABLE bindableSideWidth)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentWidthChanged BINDABLE
                   bindableContentWidth)
    Q_PROPERTY(QString viewMode READ viewModeName NOTIFY viewModeChanged)
    Q_PROPERTY(bool isMobileView READ isMobileView NOTIFY viewModeChanged)
    Q_PROPERTY(int sortNum READ sortNum NOTIFY sortNumChanged BINDABLE bindableSortNum)
    Q_PROPERTY(QString currentPageLabel READ currentPageLabelName NOTIFY currentPageLabelChanged)

public:
    // Reads and writes the app's state through the slots; without them, values of its own.
    explicit LayoutState(const ShellStateSlots* slots, QObject* parent = nullptr);
    ~LayoutState() override;
    Q_DISABLE_COPY_MOVE(LayoutState)

    // The app's instance for QML, else a fresh one owned by the engine.
    static LayoutState* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(LayoutState* state);

    [[nodiscard]] QSizeF viewSize() const;
    // AppFrame's write after a layout; watchers hear of it only when the size changed.
    Q_INVOKABLE void setViewSize(qreal width, qreal height);
    [[nodiscard]] qreal viewWidth() const { return m_viewWidth.value(); }
    [[nodiscard]] QBindable<qreal> bindableViewWidth() { return &m_viewWidth; }
    [[nodiscard]] qreal viewHeight() const { return m_viewHeight.value(); }
    [[nodiscard]] QBindable<qreal> bindableViewHeight() { return &m_viewHeight; }
    [[nodiscard]] qreal sideWidth() const { return m_sideWidth.value(); }
    [[nodiscard]] QBindable<qreal> bindableSideWidth() { return &m_sideWidth; }
    [[nodiscard]] qreal contentWidth() const { return m_contentWidth.value(); }
    [[nodiscard]] QBindable<qreal> bindableContentWidth() { return &m_contentWidth; }
    [[nodiscard]] ViewMode viewMode() const { return m_viewMode.value(); }
    [[nodiscard]] QString viewModeName() const;
    [[nodiscard]] bool isMobileView() const { return viewMode() == ViewMode::mobile; }

    [[nodiscard]] int sortNum() const { return m_sortNum.value(); }
    [[nodiscard]] QBindable<int> bindableSortNum() { return &m_sortNum; }
    void setSortNum(int value);
    [[nodiscard]] PageLabel currentPageLabel() const { return m_pageLabel.value(); }
    [[nodiscard]] QString currentPageLabelName() const;
    void setCurrentPageLabel(PageLabel label);

    // navigationItemsStateProvider, recomputed from the app settings' openLogs.
    [[nodiscard]] const NavigationItemsState& navigationItemsState() const { return m_items; }
    void setOpenLogs(bool openLogs);

    // The top inset below AppFrame: one that takes more than 30 % of the view becomes 20.
    Q_INVOKABLE static qreal frameTopInset(qreal top, qreal viewHeight);

    // AppFrame's build at a text scale: a fresh text-metrics holder becomes the app's.
    Q_INVOKABLE void frameBuilt(qreal textScale);
    [[nodiscard]] std::shared_ptr<TextMetrics> textMetrics() const { return m_textMetrics; }
    [[nodiscard]] qreal textScale() const { return m_textScale; }

Q_SIGNALS:
    void viewSizeChanged();
    void sideWidthChanged();
    void contentWidthChanged();
    void viewModeChanged();
    void sortNumChanged();
    void currentPageLabelChanged();
    void navigationItemsChanged();

private:
    ShellStateSlots m_slots;

    Q_OBJECT_BINDABLE_PROPERTY(LayoutState, qreal, m_viewWidth, &LayoutState::viewSizeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LayoutState, qreal, m_viewHeight, &LayoutState::viewSizeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LayoutState, qreal, m_sideWidth, &LayoutState::sideWidthChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LayoutState, qreal, m_contentWidth,
                               &LayoutState::contentWidthChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LayoutState, ViewMode, m_viewMode, &LayoutState::viewModeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LayoutState, int, m_sortNum, &LayoutState::sortNumChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LayoutState, PageLabel, m_pageLabel,
                               &LayoutState::currentPageLabelChanged)

    NavigationItemsState m_items = navigationItems(false);
    std::shared_ptr<TextMetrics> m_textMetrics;
    qreal m_textScale = 1.0;
};

// getRealTestUrlProvider: the given address when not empty, else the configured one.
[[nodiscard]] QString realTestUrl(const std::optional<QString>& given, const QString& configured);

} // namespace norvane::shell
