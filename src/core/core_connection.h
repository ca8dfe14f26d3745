#pragma once

#include "foundation/async/completer.h"

#include <QString>
#include <boost/describe/enum.hpp>
#include <exception>

namespace norvane::core {

enum class CoreConnectionState { idle, starting, connecting, ready, disconnecting, closed, failed };
BOOST_DESCRIBE_ENUM(CoreConnectionState, idle, starting, connecting, ready, disconnecting, closed,
                    failed)

// The state of the link to the core with a generation counter: every start takes a new
// generation, and a transition for an older one changes nothing, so a newer start silently wins.
class CoreConnection {
public:
    [[nodiscard]] CoreConnectionState state() const { return m_state; }
    [[nodiscard]] int generation() const { return m_generation; }
    // Succeeds once the core has connected, or fails; a failure nobody awaits is swallowed.
    [[nodiscard]] const foundation::Completer<void>& ready() const { return m_ready; }

    int beginStart();
    void markConnecting(int generation);
    void markReady(int generation);
    void markDisconnecting(int generation);
    void markFailed(int generation, std::exception_ptr error);
    void markClosed();

private:
    CoreConnectionState m_state = CoreConnectionState::idle;
    int m_generation = 0;
    foundation::Completer<void> m_ready;
};

} // namespace norvane::core
