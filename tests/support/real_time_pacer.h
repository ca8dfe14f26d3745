#pragma once

#include "foundation/async/clock.h"

#include <QElapsedTimer>
#include <algorithm>

namespace norvane::test {

// Moves a fake clock along with the real time that passed, never ahead of it, for runs of the
// real event loop against real sockets and processes: a fixed step per turn of the loop lets
// quick turns add up to a time-out that did not pass (a stage or close step bounded in seconds
// "timing out" while a loaded machine is still starting a process).
class RealTimePacer {
public:
    explicit RealTimePacer(foundation::FakeClock& clock) : m_clock(clock) { restart(); }

    void restart() {
        m_real.start();
        m_followed = 0;
    }

    // Adds the real time since the last call; with none passed, still fires what is due now.
    void follow() {
        const qint64 now = m_real.nsecsElapsed() / 1000;
        m_clock.advance(foundation::Micros(std::max<qint64>(0, now - m_followed)));
        m_followed = std::max(now, m_followed);
    }

private:
    foundation::FakeClock& m_clock;
    QElapsedTimer m_real;
    qint64 m_followed = 0; // microseconds
};

} // namespace norvane::test
