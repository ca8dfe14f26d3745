#pragma once

#include "foundation/errors/unhandled.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace norvane::panel {

// Tells its listeners each value it is given, in order of listening. A listener's failure goes
// to the unhandled-error hook. After close() nothing more is told.
template <typename T> class ChangeFeed {
    struct State {
        std::map<int, std::function<void(const T&)>> listeners;
        int next = 0;
        bool closed = false;
    };

public:
    // Ends its listener when dropped.
    class Handle {
    public:
        Handle() = default;
        Handle(std::weak_ptr<State> state, int id) : m_state(std::move(state)), m_id(id) {}
        Handle(Handle&& other) noexcept { *this = std::move(other); }
        Handle& operator=(Handle&& other) noexcept {
            if (this != &other) {
                cancel();
                m_state = std::move(other.m_state);
                m_id = other.m_id;
                other.m_state.reset();
            }
            return *this;
        }
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle() { cancel(); }
        void cancel() {
            if (auto state = m_state.lock())
                state->listeners.erase(m_id);
            m_state.reset();
        }

    private:
        std::weak_ptr<State> m_state;
        int m_id = 0;
    };

    explicit ChangeFeed(QString name) : m_name(std::move(name)) {}

    [[nodiscard]] Handle listen(std::function<void(const T&)> listener) {
        const int id = m_state->next++;
        m_state->listeners.emplace(id, std::move(listener));
        return Handle(m_state, id);
    }
    void publish(const T& value) {
        if (m_state->closed)
            return;
        auto keep = m_state;
        auto listeners = keep->listeners; // a listener may stop listening while being told
        for (auto& [id, listener] : listeners)
            if (keep->listeners.contains(id))
                foundation::guarded(m_name, [&] { listener(value); });
    }
    void close() {
        m_state->closed = true;
        m_state->listeners.clear();
    }
    [[nodiscard]] bool isClosed() const { return m_state->closed; }

private:
    QString m_name;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace norvane::panel
