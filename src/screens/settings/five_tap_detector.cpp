/*
 * Counts taps against a timer that each of the first four restarts, and runs the callback on the
 * fifth.
 */
#include "screens/settings/five_tap_detector.h"

namespace norvane::screens::settings {

FiveTapDetector::FiveTapDetector(foundation::Clock& clock, std::function<void()> callback)
    : m_clock(clock), m_callback(std::move(callback)) {}

FiveTapDetector::~FiveTapDetector() {
    m_reset.cancel();
}

void FiveTapDetector::tap() {
    m_reset.cancel();
    if (++m_count < taps) {
        m_reset = m_clock.singleShot(window, [this] { m_count = 0; });
        return;
    }
    // Cleared before the callback, so a tap made from inside it counts as the first.
    m_count = 0;
    if (m_callback)
        m_callback();
}

} // namespace norvane::screens::settings
