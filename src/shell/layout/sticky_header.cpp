/*
 * Works out which group header is stuck to the top of a scrolled list and how far the next one has
 * pushed it. The free function does the arithmetic; the tracker holds the inputs and the last
 * result, and signals only when that result differs. Scrolling recomputes at once, while new
 * offsets or a new item height wait for the next scroll or a recompute.
 */
#include "shell/layout/sticky_header.h"

#include "foundation/async/clock.h"

#include <algorithm>

namespace norvane::shell {

StickyHeaderPosition stickyHeaderFor(double x, const QList<double>& offsets,
                                     double listItemHeight) {
    const auto n = int(offsets.size());
    int index;
    // The empty check comes first because front() and back() need an element. Index -1 means the
    // list is still above its first header.
    if (n == 0 || x < offsets.front())
        index = -1;
    else if (x >= offsets.back())
        index = n - 1;
    else
        index = int(std::upper_bound(offsets.begin(), offsets.end(), x) - offsets.begin()) - 1;

    double offset = 0;
    // With offsets 0 and 300 and height 72, the push starts at 220, so x = 250 gives index 0 and
    // offset 30.
    if (index + 1 <= n - 1) {
        const double next = offsets[index + 1];
        const double start = next - listItemHeight - 8; // the header's height and its gap
        if (start < x && x < next)
            offset = x - start;
    }
    // A value that is not a number stays one.
    if (offset < 0)
        offset = 0;
    return {offset, index};
}

StickyHeaderTracker::StickyHeaderTracker(QObject* parent) : QObject(parent) {
    std::weak_ptr<bool> alive = m_alive;
    // The callback can fire after the tracker is gone, so it tests the weak pointer before
    // touching any member.
    foundation::Clock::current().singleShot(foundation::Micros{0}, [this, alive] {
        if (alive.expired())
            return;
        m_laidOut = true;
        publish();
    });
}

StickyHeaderTracker::~StickyHeaderTracker() = default;

void StickyHeaderTracker::setScrollOffset(qreal offset) {
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    Q_EMIT inputsChanged();
    publish();
}

void StickyHeaderTracker::setGroupOffsets(const QList<qreal>& offsets) {
    if (offsets == m_groupOffsets)
        return;
    m_groupOffsets = offsets;
    Q_EMIT inputsChanged();
}

void StickyHeaderTracker::setListItemHeight(qreal height) {
    if (height == m_listItemHeight)
        return;
    m_listItemHeight = height;
    Q_EMIT inputsChanged();
}

void StickyHeaderTracker::publish() {
    if (!m_laidOut)
        return;
    const StickyHeaderPosition next =
        stickyHeaderFor(m_scrollOffset, m_groupOffsets, m_listItemHeight);
    // An empty optional equals no position, so the first result is signalled even if it is the
    // default one.
    if (m_position == next)
        return;
    m_position = next;
    Q_EMIT positionChanged();
}

} // namespace norvane::shell
