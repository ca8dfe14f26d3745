/*
 * Holds what the system tests share: kept tool output, a settable value that hands out a
 * StateFeed, a wait that keeps releasing held runs, and the usual answers of the macOS tools.
 * answerListings() reads its texts through toolOutput() and has to run before the services under
 * test ask for them. releaseUntil() is for a runner that holds its runs, where a plain wait would
 * only time out.
 */
#pragma once

#include "support/fake_command_runner.h"
#include "support/task_driver.h"
#include "system/macos_tools.h"
#include "system/state_feed.h"

#include <QFile>
#include <QString>
#include <map>
#include <memory>

namespace norvane::test {

// Tool output kept under tests/data/system.
inline QString toolOutput(const QString& name) {
    QFile file(QStringLiteral(NORVANE_TEST_DATA_DIR "/system/") + name);
    // Throws instead of returning an empty text, which a test could mistake for real tool output.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return QString::fromUtf8(file.readAll());
}

// A settable value with change listeners, standing in for a state container.
template <typename T> class FeedValue {
public:
    explicit FeedValue(T value)
        : m_state(std::make_shared<State>(State{std::move(value), {}, 0})) {}

    // An equal value tells nobody. Otherwise the new value is stored before the listeners run, so
    // a listener that reads the feed already sees it.
    void set(T next) {
        if (next == m_state->value)
            return;
        T previous = std::exchange(m_state->value, std::move(next));
        // Iterates over a copy, so a listener may subscribe or cancel while it is being called.
        // One that is cancelled during the round is still called in that round.
        auto listeners = m_state->listeners;
        for (auto& [id, listener] : listeners)
            listener(previous, m_state->value);
    }
    [[nodiscard]] const T& value() const { return m_state->value; }
    [[nodiscard]] std::size_t listenerCount() const { return m_state->listeners.size(); }

    // The closures own the shared state and do not refer to this object, so a feed and its cancel
    // functions stay usable after the FeedValue is gone.
    [[nodiscard]] system::StateFeed<T> feed() const {
        auto state = m_state;
        return {[state] { return state->value; },
                [state](typename system::StateFeed<T>::Listener listener) {
                    // Ids count up from 1 and are not used again, so cancelling twice cannot
                    // remove someone else's listener.
                    const int id = ++state->nextId;
                    state->listeners.emplace(id, std::move(listener));
                    return [state, id] { state->listeners.erase(id); };
                }};
    }

private:
    struct State {
        T value;
        std::map<int, typename system::StateFeed<T>::Listener> listeners;
        int nextId;
    };
    // Copies of a FeedValue share this state too.
    std::shared_ptr<State> m_state;
};

// Finishes held runs as they come, while record files are written on their worker, until the
// predicate holds (real time, generous limit).
template <typename Pred>
bool releaseUntil(FakeCommandRunner& runner, Pred pred, int timeoutMs = 5000) {
    return waitUntil(
        [&] {
            // Releases on each poll, because one finished run can lead to the next, which is then
            // held in turn.
            runner.release();
            return pred();
        },
        timeoutMs);
}

// Scripts the macOS tools' usual answers on a fake runner.
inline void
answerListings(FakeCommandRunner& runner,
               const QString& all = toolOutput(QStringLiteral("listallnetworkservices.txt"))) {
    using system::macos_tools::networksetup;
    runner.answerOutput(networksetup, {QStringLiteral("-listallnetworkservices")}, all);
    runner.answerOutput(networksetup, {QStringLiteral("-listnetworkserviceorder")},
                        toolOutput(QStringLiteral("listnetworkserviceorder.txt")));
    runner.answerOutput(system::macos_tools::route, {},
                        toolOutput(QStringLiteral("route_get_default.txt")));
    // Names the option without a service, so the services share one answer: proxies off and,
    // below, no bypass domains and no DNS servers.
    for (const char* option : {"-getwebproxy", "-getsecurewebproxy", "-getsocksfirewallproxy"})
        runner.answerOutput(networksetup, {QString::fromLatin1(option)},
                            toolOutput(QStringLiteral("getwebproxy_off.txt")));
    runner.answerOutput(networksetup, {QStringLiteral("-getproxybypassdomains")},
                        toolOutput(QStringLiteral("getproxybypassdomains_none.txt")));
    runner.answerOutput(networksetup, {QStringLiteral("-getdnsservers")},
                        toolOutput(QStringLiteral("getdnsservers_none.txt")));
}

} // namespace norvane::test
