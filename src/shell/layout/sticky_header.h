#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// Which group header sits at the top of a grouped list and how far the next one pushes it up.
struct StickyHeaderPosition {
    double offset = 0;
    int index = -1;
    bool operator==(const StickyHeaderPosition&) const = default;
};

[[nodiscard]] StickyHeaderPosition
stickyHeaderFor(double scrollOffset, const QList<double>& groupOffsets, double listItemHeight);

// The grouped list's header notifier: publishes the position on every scroll change, and once
// after the first frame without any scrolling. Nothing is published before that frame.
// Not final: QML derives from the types it creates.
class StickyHeaderTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(StickyHeaderTracker)
    Q_PROPERTY(qreal scrollOffset READ scrollOffset WRITE setScrollOffset NOTIFY inputsChanged)
    Q_PROPERTY(
        QList<qreal> groupOffsets READ groupOffsets WRITE setGroupOffsets NOTIFY inputsChanged)
    Q_PROPERTY(
        qreal listItemHeight READ listItemHeight WRITE setListItemHeight NOTIFY inputsChanged)
    Q_PROPERTY(bool hasPosition READ hasPosition NOTIFY positionChanged)
    Q_PROPERTY(int index READ index NOTIFY positionChanged)
    Q_PROPERTY(qreal offset READ offset NOTIFY positionChanged)

public:
    explicit StickyHeaderTracker(QObject* parent = nullptr);
    ~StickyHeaderTracker() override;

    [[nodiscard]] qreal scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(qreal offset);
    [[nodiscard]] const QList<qreal>& groupOffsets() const { return m_groupOffsets; }
    void setGroupOffsets(const QList<qreal>& offsets);
    [[nodiscard]] qreal listItemHeight() const { return m_listItemHeight; }
    void setListItemHeight(qreal height);
    // Publishes for the inputs as they are now: after the frame that follows a fold, whose new
    // offsets alone publish nothing.
    Q_INVOKABLE void recompute() { publish(); }

    [[nodiscard]] bool hasPosition() const { return m_position.has_value(); }
    [[nodiscard]] std::optional<StickyHeaderPosition> position() const { return m_position; }
    [[nodiscard]] int index() const { return m_position ? m_position->index : -1; }
    [[nodiscard]] qreal offset() const { return m_position ? m_position->offset : 0; }

Q_SIGNALS:
    void inputsChanged();
    void positionChanged();

private:
    void publish();

    qreal m_scrollOffset = 0;
    QList<qreal> m_groupOffsets;
    qreal m_listItemHeight = 0;
    bool m_laidOut = false;
    std::optional<StickyHeaderPosition> m_position;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace norvane::shell
