/*
 * Settles small layout, scrolling and font questions for the shared views. The free functions work
 * on plain values, and the ViewRules methods of the same names convert to and from types that QML
 * handles, such as lists and strings. The section header padding is the one value kept here from
 * its first call.
 */
#include "shell/views/view_rules.h"

#include "foundation/util/format.h"
#include "shell/layout/text_metrics.h"

#include <QFont>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace norvane::shell {

QMarginsF insetPadding(QMarginsF insets, double viewHeight) {
    // Exactly half is still kept: in a view 800 high, a top inset of 400 stays and 401 becomes 0.
    if (insets.top() > viewHeight / 2)
        insets.setTop(0);
    return insets;
}

QPointF anchoredPopupPosition(QPointF anchor, QSizeF size, QSizeF host, double margin) {
    auto place = [margin](double at, double extent, double room) {
        const double last = room - extent - margin;
        // A popup too big for the host goes to the margin, which also spares std::clamp an upper
        // bound below its lower one. With room 400, extent 100 and margin 8, an anchor at 380
        // moves back to 292.
        return last < margin ? margin : std::clamp(at, margin, last);
    };
    return {place(anchor.x(), size.width(), host.width()),
            place(anchor.y(), size.height(), host.height())};
}

AutoScrollStep autoScrollStep(bool followedEnd, bool followsEnd, bool itemsDiffer) {
    // Starting to follow wins over changed items when both happen in one update.
    if (!followedEnd && followsEnd)
        return AutoScrollStep::followStarted;
    if (followsEnd && itemsDiffer)
        return AutoScrollStep::itemsChanged;
    return AutoScrollStep::none;
}

bool textOverflows(double available, double needed) {
    if (std::isnan(available) || std::isnan(needed))
        return false;
    return available < needed;
}

QVariantList ViewRules::insetPadding(qreal left, qreal top, qreal right, qreal bottom,
                                     qreal viewHeight) {
    const QMarginsF m = norvane::shell::insetPadding({left, top, right, bottom}, viewHeight);
    return {m.left(), m.top(), m.right(), m.bottom()};
}

QPointF ViewRules::anchoredPopupPosition(QPointF anchor, QSizeF size, QSizeF host, qreal margin) {
    return norvane::shell::anchoredPopupPosition(anchor, size, host, margin);
}

QString ViewRules::autoScrollStep(bool followedEnd, bool followsEnd, const QVariantList& oldItems,
                                  const QVariantList& newItems) {
    switch (norvane::shell::autoScrollStep(followedEnd, followsEnd, oldItems != newItems)) {
    case AutoScrollStep::followStarted:
        return u"followStarted"_s;
    case AutoScrollStep::itemsChanged:
        return u"itemsChanged"_s;
    case AutoScrollStep::none:
        break;
    }
    return u"none"_s;
}

qreal ViewRules::sectionHeaderPadding(qreal textScale) {
    // Half of the text's growth reaches the padding: a first scale of 1.5 gives 20, and later
    // scales have no effect.
    static const qreal padding = 16 * ((textScale - 1) * 0.5 + 1);
    return padding;
}

QString ViewRules::uniqueLabel() {
    return foundation::newRequestIdSuffix();
}

QFont ViewRules::withWeight(const QFont& font, int weight) {
    QFont out = font;
    out.setWeight(QFont::Weight(weight));
    return out;
}

QFont ViewRules::withPixelSize(const QFont& font, qreal pixelSize) {
    QFont out = font;
    // QFont takes only pixel sizes above 0, so 0.3 becomes 1.
    out.setPixelSize(qMax(1, qRound(pixelSize)));
    return out;
}

qreal ViewRules::textWidth(const QString& text, const QFont& font) {
    return TextMetrics::layoutWidth(font, text);
}

} // namespace norvane::shell
