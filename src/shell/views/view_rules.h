#pragma once

#include <QFont>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// The padding of InsetPadding: the safe-area insets, except that a top inset larger than half
// the view's height counts as 0.
[[nodiscard]] QMarginsF insetPadding(QMarginsF insets, double viewHeight);

// Where an anchored popup of `size` stands: its top left at the anchor, moved back inside the
// host (keeping `margin` from its edges) where it would leave it.
[[nodiscard]] QPointF anchoredPopupPosition(QPointF anchor, QSizeF size, QSizeF host,
                                            double margin);

// What an auto-scrolling list does when it is given new fields.
enum class AutoScrollStep {
    none,
    followStarted, // scroll to the end with the auto-scrolling flag set
    itemsChanged,  // scroll to the end, flag untouched
};
[[nodiscard]] AutoScrollStep autoScrollStep(bool followedEnd, bool followsEnd, bool itemsDiffer);

// A text of `needed` width is cut by `available`; not when either is not a number.
[[nodiscard]] bool textOverflows(double available, double needed);

// The same for QML.
class ViewRules final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(ViewRules)

public:
    explicit ViewRules(QObject* parent = nullptr) : QObject(parent) {}

    // [left, top, right, bottom]
    Q_INVOKABLE static QVariantList insetPadding(qreal left, qreal top, qreal right, qreal bottom,
                                                 qreal viewHeight);
    Q_INVOKABLE static QPointF anchoredPopupPosition(QPointF anchor, QSizeF size, QSizeF host,
                                                     qreal margin);
    // "none", "followStarted" or "itemsChanged".
    Q_INVOKABLE static QString autoScrollStep(bool followedEnd, bool followsEnd,
                                              const QVariantList& oldItems,
                                              const QVariantList& newItems);
    Q_INVOKABLE static bool textOverflows(qreal available, qreal needed) {
        return norvane::shell::textOverflows(available, needed);
    }
    // The padding of a section header: 16 × ((text scale − 1) × 0.5 + 1) at the first header
    // built, kept for the life of the process.
    Q_INVOKABLE static qreal sectionHeaderPadding(qreal textScale);
    // A label unique to this moment: the time followed by random lower-case letters.
    Q_INVOKABLE static QString uniqueLabel();
    // The font with another weight (1..1000) or pixel size.
    Q_INVOKABLE static QFont withWeight(const QFont& font, int weight);
    Q_INVOKABLE static QFont withPixelSize(const QFont& font, qreal pixelSize);
    // The one-line width of `text` in `font`, left to right, unbounded.
    Q_INVOKABLE static qreal textWidth(const QString& text, const QFont& font);
};

} // namespace norvane::shell
