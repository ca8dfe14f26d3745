/*
 * Keeps a support chat in step with one ticket on the panel. attach() schedules initialize(),
 * which loads the ticket with the highest id and then starts the timer; ticks and finished sends
 * re-read the thread through refreshMessages(). Fetched threads become chat lines in chatLinesOf()
 * and reach the screens through onlineSupportProvider, which is written here only by update(). The
 * coroutines hold a shared pointer to the notifier while they wait, whereas timer callbacks hold
 * weak ones.
 */
#include "panel/support/online_support.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"

#include <algorithm>

namespace norvane::panel {

const foundation::ValueProvider<OnlineSupportState> onlineSupportProvider{
    QStringLiteral("onlineSupportProvider"),
    [](foundation::ContainerScope&) { return OnlineSupportState{}; },
    {},
    true};

// Sorts positions instead of messages, so that each line can keep its place in the thread as its
// id: messages at times 10, 20, 20 come out with ids 2, 1, 0.
QList<ChatMessage> chatLinesOf(const QList<SupportMessage>& thread) {
    QList<qsizetype> order(thread.size());
    for (qsizetype i = 0; i < thread.size(); ++i)
        order[i] = i;
    // The position breaks ties, so the order is total and std::sort, which is not stable, has no
    // equal elements to shuffle.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const qint64 ta = thread[a].createdAt.toMSecsSinceEpoch();
        const qint64 tb = thread[b].createdAt.toMSecsSinceEpoch();
        return ta != tb ? ta > tb : a > b;
    });
    QList<ChatMessage> out;
    for (const qsizetype i : order) {
        const SupportMessage& m = thread[i];
        ChatMessage line;
        line.id = i;
        line.content = m.text;
        line.senderType = m.fromSupport ? SenderType::agent : SenderType::user;
        line.createdAt = m.createdAt.toLocalTime().toString(Qt::ISODateWithMs);
        out << line;
    }
    return out;
}

std::shared_ptr<OnlineSupportNotifier>
OnlineSupportNotifier::create(foundation::ContainerScope& scope, RepositorySource repository,
                              foundation::Clock& clock) {
    // std::make_shared cannot reach the private constructor; a shared_ptr must own the object for
    // weak_from_this() and shared_from_this() to work.
    return std::shared_ptr<OnlineSupportNotifier>(
        new OnlineSupportNotifier(scope, std::move(repository), clock));
}

OnlineSupportNotifier::~OnlineSupportNotifier() {
    m_timer.cancel();
}

void OnlineSupportNotifier::dispose() {
    m_disposed = true;
    m_timer.cancel();
}

OnlineSupportState OnlineSupportNotifier::state() const {
    return m_scope.peek(onlineSupportProvider);
}

// After dispose() the change is not even run, so a coroutine that finishes late cannot alter the
// state.
template <typename F> void OnlineSupportNotifier::update(F&& change) {
    if (!m_disposed)
        m_scope.get(onlineSupportProvider).update(std::forward<F>(change));
}

void OnlineSupportNotifier::attach() {
    if (m_attached)
        return;
    // Never reset, so a failed start is not repeated here; OnlineSupportPageState::appeared()
    // retries it.
    m_attached = true;
    std::weak_ptr<OnlineSupportNotifier> weak = weak_from_this();
    m_clock.singleShot(foundation::Micros(0), [weak] {
        if (auto self = weak.lock())
            foundation::runDetached(self->initialize(),
                                    QStringLiteral("OnlineSupportNotifier.initialize"));
    });
}

QCoro::Task<> OnlineSupportNotifier::initialize() {
    auto self = shared_from_this();
    update([](OnlineSupportState s) {
        s.isLoading = true;
        s.hasError = false;
        s.error.clear();
        return s;
    });
    try {
        auto loading = loadSupportData();
        co_await std::move(loading);
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        update([&](OnlineSupportState s) {
            s.error = QStringLiteral("初始化客服数据失败: ") + text;
            s.hasError = true;
            s.isLoading = false;
            return s;
        });
        co_return;
    }
    // dispose() may have run during the load; a timer started now would no longer be cancelled by
    // it.
    if (m_disposed)
        co_return;
    // A retried initialize() must not leave a second timer running.
    m_timer.cancel();
    std::weak_ptr<OnlineSupportNotifier> weak = self;
    m_timer = m_clock.repeating(refreshPeriod, [weak] {
        if (auto notifier = weak.lock())
            notifier->onTick();
    });
}

void OnlineSupportNotifier::onTick() {
    // The timer runs on while the page is hidden and only its ticks are skipped; a send re-reads
    // the thread itself when it is done.
    const OnlineSupportState s = state();
    if (!m_pageShown || !s.currentTicketId || s.isSending)
        return;
    foundation::runDetached(refreshMessages(),
                            QStringLiteral("OnlineSupportNotifier.refreshMessages"));
}

QCoro::Task<> OnlineSupportNotifier::loadSupportData() {
    auto self = shared_from_this();
    auto getting = m_repository();
    const std::shared_ptr<SupportRepository> repository = co_await std::move(getting);
    auto listing = repository->fetchTickets();
    const QList<SupportTicket> tickets = co_await std::move(listing);
    const SupportTicket* newest = nullptr;
    // Ids are compared as numbers, since as text "9" would sort after "10".
    for (const SupportTicket& ticket : tickets)
        if (!newest || ticket.id.toLongLong() > newest->id.toLongLong())
            newest = &ticket;
    // Only the highest id counts: with 7 open and 9 closed the chat starts empty, and the next
    // line sent opens a new ticket.
    if (!newest || newest->status == TicketStatus::closed) {
        update([](OnlineSupportState s) {
            s.messages.clear();
            s.isLoading = false;
            s.currentTicketId.reset();
            return s;
        });
        co_return;
    }
    auto fetching = repository->fetchTicket(newest->id);
    const SupportTicket ticket = co_await std::move(fetching);
    const qint64 id = ticket.id.toLongLong();
    update([id](OnlineSupportState s) {
        s.currentTicketId = id;
        return s;
    });
    showThread(ticket);
}

void OnlineSupportNotifier::showThread(const SupportTicket& ticket) {
    QList<ChatMessage> lines = chatLinesOf(ticket.messages);
    update([&lines](OnlineSupportState s) {
        s.messages = std::move(lines);
        s.isLoading = false;
        s.hasError = false;
        return s;
    });
}

QCoro::Task<> OnlineSupportNotifier::refreshMessages() {
    auto self = shared_from_this();
    const std::optional<qint64> id = state().currentTicketId;
    if (!id)
        co_return;
    try {
        auto getting = m_repository();
        const std::shared_ptr<SupportRepository> repository = co_await std::move(getting);
        auto fetching = repository->fetchTicket(QString::number(*id));
        const SupportTicket ticket = co_await std::move(fetching);
        showThread(ticket);
    } catch (...) {
        // A failed refresh leaves the chat as it was; the next tick tries again.
    }
}

QCoro::Task<> OnlineSupportNotifier::sendMessage(QString text) {
    auto self = shared_from_this();
    const QString trimmed = text.trimmed();
    // No co_await stands between this check and setting isSending, so a second call during a send
    // is dropped, not queued.
    if (trimmed.isEmpty() || state().isSending)
        co_return;
    update([](OnlineSupportState s) {
        s.isSending = true;
        return s;
    });
    try {
        auto getting = m_repository();
        const std::shared_ptr<SupportRepository> repository = co_await std::move(getting);
        // Read after the wait, so a ticket that a load found meanwhile gets a reply instead of a
        // second ticket being opened.
        const std::optional<qint64> current = state().currentTicketId;
        if (!current) {
            auto creating = repository->createTicket(trimmed, supportTicketSubject);
            (void)co_await std::move(creating);
            auto loading = loadSupportData();
            co_await std::move(loading);
        } else {
            auto replying = repository->replyTicket(QString::number(*current), trimmed);
            co_await std::move(replying);
        }
        // refreshMessages() swallows its own failures, so a reply that went through is not
        // reported as failed when only the re-read fails.
        auto refreshing = refreshMessages();
        co_await std::move(refreshing);
        update([](OnlineSupportState s) {
            s.isSending = false;
            return s;
        });
    } catch (...) {
        const QString failure = foundation::describeError(std::current_exception());
        // isSending must drop here too, or every later send would return at the check above.
        update([&](OnlineSupportState s) {
            s.error = QStringLiteral("发送失败: ") + failure;
            s.hasError = true;
            s.isSending = false;
            return s;
        });
    }
}

} // namespace norvane::panel
