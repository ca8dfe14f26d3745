#pragma once

#include "shell/layout/shell_types.h"

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// The layout containers screens choose their layout from: the view size that AppFrame writes
// after each layout, the side width, the content width and the view mode derived from them,
// the re-sort counter, the current page and the navigation entries.
class LayoutState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal viewWidth READ viewWidth NOTIFY viewSizeChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight NOTIFY viewSizeChanged)
    Q_PROPERTY(qreal sideWidth READ sideWidth NOTIFY viewSizeChanged)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY viewSizeChanged)
    Q_PROPERTY(QString viewMode READ viewModeName NOTIFY viewModeChanged)
    Q_PROPERTY(bool isMobileView READ isMobileView NOTIFY viewModeChanged)
    Q_PROPERTY(int sortNum READ sortNum NOTIFY sortNumChanged)
    Q_PROPERTY(QString currentPageLabel READ currentPageLabelName NOTIFY currentPageLabelChanged)

public:
    explicit LayoutState(QObject* parent);
    Q_DISABLE_COPY_MOVE(LayoutState)

    // The app's instance for QML, else a fresh one owned by the engine.
    static LayoutState* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(LayoutState* state);

    [[nodiscard]] QSizeF viewSize() const { return m_viewSize; }
    // AppFrame's write after a layout; watchers hear of it only when the size changed.
    Q_INVOKABLE void setViewSize(qreal width, qreal height);
    [[nodiscard]] qreal viewWidth() const { return m_viewSize.width(); }
    [[nodiscard]] qreal viewHeight() const { return m_viewSize.height(); }
    [[nodiscard]] qreal sideWidth() const { return m_sideWidth; }
    [[nodiscard]] qreal contentWidth() const { return viewWidth() - m_sideWidth; }
    [[nodiscard]] ViewMode viewMode() const { return viewModeForWidth(viewWidth()); }
    [[nodiscard]] QString viewModeName() const;
    [[nodiscard]] bool isMobileView() const { return viewMode() == ViewMode::mobile; }

    [[nodiscard]] int sortNum() const { return m_sortNum; }
    void setSortNum(int value);
    [[nodiscard]] PageLabel currentPageLabel() const { return m_pageLabel; }
    [[nodiscard]] QString currentPageLabelName() const;
    void setCurrentPageLabel(PageLabel label);

    // navigationItemsStateProvider, recomputed from the app settings' openLogs.
    [[nodiscard]] const NavigationItemsState& navigationItemsState() const { return m_items; }
    void setOpenLogs(bool openLogs);

    // The top inset below AppFrame: one that takes more than 30 % of the view becomes 20.
    Q_INVOKABLE static qreal frameTopInset(qreal top, qreal viewHeight);

Q_SIGNALS:
    void viewSizeChanged();
    void viewModeChanged();
    void sortNumChanged();
    void currentPageLabelChanged();
    void navigationItemsChanged();

private:
    QSizeF m_viewSize{0, 0};
    qreal m_sideWidth = 0;
    int m_sortNum = 0;
    PageLabel m_pageLabel = PageLabel::xboard;
    NavigationItemsState m_items = navigationItems(false);
};

// getRealTestUrlProvider: the given address when not empty, else the configured one.
[[nodiscard]] QString realTestUrl(const std::optional<QString>& given, const QString& configured);

} // namespace norvane::shell
