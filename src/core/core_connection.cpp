#include "core/core_connection.h"

#include "core/core_errors.h"

namespace norvane::core {

int CoreConnection::beginStart() {
    ++m_generation;
    m_state = CoreConnectionState::starting;
    if (m_ready.isCompleted())
        m_ready = {}; // callers already waiting on a pending signal keep waiting on it
    return m_generation;
}

void CoreConnection::markConnecting(int generation) {
    if (generation == m_generation)
        m_state = CoreConnectionState::connecting;
}

void CoreConnection::markReady(int generation) {
    if (generation != m_generation)
        return;
    m_state = CoreConnectionState::ready;
    m_ready.complete();
}

void CoreConnection::markDisconnecting(int generation) {
    if (generation != m_generation)
        return;
    m_state = CoreConnectionState::disconnecting;
    if (m_ready.isCompleted())
        m_ready = {}; // a pending signal keeps its waiters for the next connection
}

void CoreConnection::markFailed(int generation, std::exception_ptr error) {
    if (generation != m_generation)
        return;
    m_state = CoreConnectionState::failed;
    m_ready.completeError(std::move(error));
}

void CoreConnection::markClosed() {
    m_state = CoreConnectionState::closed;
    m_ready.completeError(std::make_exception_ptr(CoreStartException::closedBeforeReady()));
}

} // namespace norvane::core
