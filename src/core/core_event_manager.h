#pragma once

#include "core/core_protocol.h"
#include "foundation/async/task_util.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace norvane::core {

// Receives core events; the handling may finish later.
class CoreEventListener {
public:
    // Reports that the handling of one queued event failed.
    using QueuedFailure = std::function<void(const CoreEvent& event, std::exception_ptr error)>;

    virtual ~CoreEventListener() = default;
    virtual QCoro::Task<> handleEvent(CoreEvent event) = 0;
    // The queued kinds (log, request) of one drain, oldest first, handed over without waiting.
    // The default starts handleEvent for each; a listener may take the run at once (one state
    // change for many lines).
    virtual void handleQueued(const std::vector<CoreEvent>& events, const QueuedFailure& failed);
    // The name used when a failure of this listener is logged.
    [[nodiscard]] virtual QString listenerName() const {
        return QStringLiteral("CoreEventListener");
    }
};

// Hands every core event to the listeners. The rare state-changing kinds (delay, loaded, crash)
// go strictly one after the other with every listener awaited; the high-volume kinds (log,
// request) pass through a bounded queue drained without waiting, so a log flood neither blocks
// nor grows without limit.
class CoreEventManager final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoreEventManager)

public:
    static constexpr std::size_t queueCapacity = 512;

    explicit CoreEventManager(QObject* parent = nullptr);
    ~CoreEventManager() override;

    static CoreEventManager& instance();

    // Dispatched in arrival order once the current step of the event loop has finished.
    void add(CoreEvent event);
    void addListener(std::shared_ptr<CoreEventListener> listener);
    void removeListener(const std::shared_ptr<CoreEventListener>& listener);

    void dispatch(CoreEvent event);

    [[nodiscard]] std::size_t queuedCount() const { return m_queue.size(); }

private:
    struct Shared;
    void enqueue(CoreEvent event);
    void drainQueue();
    static QCoro::Task<> runInOrder(std::shared_ptr<Shared> shared, CoreEvent event);
    static QCoro::Task<> afterPrevious(foundation::SharedTask<void> previous,
                                       std::shared_ptr<Shared> shared, CoreEvent event);

    std::shared_ptr<Shared> m_shared;
    std::deque<CoreEvent> m_incoming;
    bool m_incomingScheduled = false;
    std::deque<CoreEvent> m_queue;
    bool m_draining = false;
    foundation::SharedTask<void> m_chain;
};

} // namespace norvane::core
