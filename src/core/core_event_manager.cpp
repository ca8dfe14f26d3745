#include "core/core_event_manager.h"

#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

#include <QMetaObject>

namespace norvane::core {

using foundation::AppLogger;
using foundation::LogLevel;
using foundation::toText;

struct CoreEventManager::Shared {
    std::vector<std::shared_ptr<CoreEventListener>> listeners;
};

namespace {
void logListenerFailure(const QString& listener, CoreEventType type, std::exception_ptr error) {
    // No stack trace is available for a C++ exception; the line ends after the error.
    AppLogger::log(QStringLiteral("CoreEventManager: ") + listener + QStringLiteral(" threw for ") +
                       toText(type) + QStringLiteral(": ") + foundation::describeError(error),
                   LogLevel::warning);
}

QCoro::Task<> completed() {
    co_return;
}
} // namespace

CoreEventManager::CoreEventManager(QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_chain(completed()) {}

CoreEventManager::~CoreEventManager() = default;

CoreEventManager& CoreEventManager::instance() {
    static auto* manager = new CoreEventManager(); // lives for the whole process
    return *manager;
}

void CoreEventManager::add(CoreEvent event) {
    m_incoming.push_back(std::move(event));
    if (m_incomingScheduled)
        return;
    m_incomingScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_incomingScheduled = false;
            auto events = std::exchange(m_incoming, {});
            for (auto& event : events)
                dispatch(std::move(event));
        },
        Qt::QueuedConnection);
}

void CoreEventManager::addListener(std::shared_ptr<CoreEventListener> listener) {
    m_shared->listeners.push_back(std::move(listener));
}

void CoreEventManager::removeListener(const std::shared_ptr<CoreEventListener>& listener) {
    std::erase(m_shared->listeners, listener);
}

void CoreEventManager::dispatch(CoreEvent event) {
    switch (event.type) {
    case CoreEventType::log:
    case CoreEventType::request:
        enqueue(std::move(event));
        return;
    case CoreEventType::delay:
    case CoreEventType::loaded:
    case CoreEventType::crash:
        m_chain = foundation::SharedTask<void>(afterPrevious(m_chain, m_shared, std::move(event)));
        return;
    }
}

QCoro::Task<> CoreEventManager::afterPrevious(foundation::SharedTask<void> previous,
                                              std::shared_ptr<Shared> shared, CoreEvent event) {
    co_await previous.get();
    co_await runInOrder(std::move(shared), std::move(event));
}

QCoro::Task<> CoreEventManager::runInOrder(std::shared_ptr<Shared> shared, CoreEvent event) {
    const auto listeners = shared->listeners;
    for (const auto& listener : listeners) {
        try {
            co_await listener->handleEvent(event);
        } catch (...) {
            logListenerFailure(listener->listenerName(), event.type, std::current_exception());
        }
    }
}

void CoreEventManager::enqueue(CoreEvent event) {
    if (m_queue.size() >= queueCapacity)
        m_queue.pop_front();
    m_queue.push_back(std::move(event));
    if (m_draining)
        return;
    m_draining = true;
    QMetaObject::invokeMethod(
        this, [this] { drainQueue(); }, Qt::QueuedConnection);
}

namespace {
QCoro::Task<> watchQueued(QCoro::Task<> handling, CoreEvent event,
                          CoreEventListener::QueuedFailure failed) {
    try {
        co_await std::move(handling);
    } catch (...) {
        failed(event, std::current_exception());
    }
}
} // namespace

void CoreEventListener::handleQueued(const std::vector<CoreEvent>& events,
                                     const QueuedFailure& failed) {
    for (const CoreEvent& event : events) {
        try {
            foundation::runDetached(watchQueued(handleEvent(event), event, failed),
                                    QStringLiteral("CoreEventManager"));
        } catch (...) {
            failed(event, std::current_exception());
        }
    }
}

void CoreEventManager::drainQueue() {
    // Events queued while the listeners run are passed on in the same drain.
    while (!m_queue.empty()) {
        std::vector<CoreEvent> events(std::make_move_iterator(m_queue.begin()),
                                      std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        const auto listeners = m_shared->listeners;
        for (const auto& listener : listeners) {
            const QString name = listener->listenerName();
            const CoreEventListener::QueuedFailure failed = [name](const CoreEvent& event,
                                                                   std::exception_ptr error) {
                logListenerFailure(name, event.type, std::move(error));
            };
            try {
                listener->handleQueued(events, failed);
            } catch (...) {
                logListenerFailure(name, events.front().type, std::current_exception());
            }
        }
    }
    m_draining = false;
}

} // namespace norvane::core
