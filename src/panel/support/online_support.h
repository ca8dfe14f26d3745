#pragma once

#include "foundation/async/clock.h"
#include "foundation/records/json_codec.h"
#include "foundation/state/container_scope.h"
#include "panel/support/ticket_api.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

enum class SenderType { agent, user };
BOOST_DESCRIBE_ENUM(SenderType, agent, user)

enum class MessageType { text, image, file };
BOOST_DESCRIBE_ENUM(MessageType, text, image, file)

// One chat line; id is its position in the ticket's thread.
struct ChatMessage {
    qint64 id = 0;
    QString content;
    SenderType senderType = SenderType::user;
    MessageType messageType = MessageType::text;
    QString createdAt;
    bool read = false;
    QList<Json> attachments;

    static constexpr foundation::KeyStyle jsonKeys = foundation::KeyStyle::snake;
    bool operator==(const ChatMessage&) const = default;
};
BOOST_DESCRIBE_STRUCT(ChatMessage, (),
                      (id, content, senderType, messageType, createdAt, read, attachments))

struct OnlineSupportState {
    QList<ChatMessage> messages; // newest first
    bool isLoading = false;
    bool hasError = false;
    QString error;
    bool isSending = false;
    std::optional<qint64> currentTicketId;

    bool operator==(const OnlineSupportState&) const = default;
};
BOOST_DESCRIBE_STRUCT(OnlineSupportState, (),
                      (messages, isLoading, hasError, error, isSending, currentTicketId))

// The thread as chat lines: newest first, equal times by the later position first.
[[nodiscard]] QList<ChatMessage> chatLinesOf(const QList<SupportMessage>& thread);

// The chat state; lives as long as the app.
extern const foundation::ValueProvider<OnlineSupportState> onlineSupportProvider;

// The online-support chat over the user's newest open ticket: the first line opens a ticket,
// later lines reply to it; a 10 s timer re-reads the thread while the page is shown.
class OnlineSupportNotifier : public std::enable_shared_from_this<OnlineSupportNotifier> {
public:
    using RepositorySource = std::function<QCoro::Task<std::shared_ptr<SupportRepository>>()>;

    static constexpr foundation::Micros refreshPeriod = std::chrono::seconds(10);

    [[nodiscard]] static std::shared_ptr<OnlineSupportNotifier>
    create(foundation::ContainerScope& scope, RepositorySource repository,
           foundation::Clock& clock = foundation::Clock::current());
    ~OnlineSupportNotifier();
    OnlineSupportNotifier(const OnlineSupportNotifier&) = delete;
    OnlineSupportNotifier& operator=(const OnlineSupportNotifier&) = delete;

    [[nodiscard]] OnlineSupportState state() const;

    // The first use schedules initialize as a step of its own.
    void attach();
    // Set while the page is shown; the timer's ticks act only then.
    void setPageShown(bool shown) { m_pageShown = shown; }
    [[nodiscard]] bool pageShown() const { return m_pageShown; }

    // None of these raises.
    [[nodiscard]] QCoro::Task<> initialize();
    [[nodiscard]] QCoro::Task<> sendMessage(QString text);
    [[nodiscard]] QCoro::Task<> refreshMessages();

    // Cancels the timer; later results change nothing.
    void dispose();

private:
    OnlineSupportNotifier(foundation::ContainerScope& scope, RepositorySource repository,
                          foundation::Clock& clock)
        : m_scope(scope), m_repository(std::move(repository)), m_clock(clock) {}
    template <typename F> void update(F&& change);
    [[nodiscard]] QCoro::Task<> loadSupportData();
    void showThread(const SupportTicket& ticket);
    void onTick();

    foundation::ContainerScope& m_scope;
    RepositorySource m_repository;
    foundation::Clock& m_clock;
    foundation::TimerHandle m_timer;
    bool m_attached = false;
    bool m_pageShown = false;
    bool m_disposed = false;
};

} // namespace norvane::panel
