/*
 * Switches the running state, signalling the clearing while the old state is still readable.
 */
#include "shell/motion/connect_motion.h"

namespace norvane::shell {

void ConnectMotion::setRunning(bool running) {
    if (running == m_running)
        return;
    Q_EMIT clearTransientFlags();
    m_running = running;
    Q_EMIT runningChanged();
}

} // namespace norvane::shell
