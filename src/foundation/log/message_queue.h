#pragma once

#include "foundation/async/clock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>

namespace norvane::foundation {

// One transient message.
struct CommonMessage {
    QString id;
    QString text;
    Micros duration{0};
    std::function<void()> onTap;

    [[nodiscard]] QString toString() const;
    bool operator==(const CommonMessage& other) const {
        return id == other.id && text == other.text && duration == other.duration &&
               static_cast<bool>(onTap) == static_cast<bool>(other.onTap);
    }
};

// Queue of the message view: messages are shown one at a time, each for its own time (3 s
// unless given), in the order they were enqueued; a new one never replaces one that is showing.
class MessageManagerState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageManagerState)

public:
    static constexpr Micros messageDuration = std::chrono::seconds(3);

    explicit MessageManagerState(Clock* clock = nullptr, QObject* parent = nullptr);
    ~MessageManagerState() override;

    void message(const QString& text, Micros duration = messageDuration);
    void dismiss(const QString& id);
    // Closed by hand: its queued copies go, and when it shows it leaves at once and the next
    // pending message follows. An id neither pending nor showing changes nothing.
    void close(const QString& id);

    [[nodiscard]] const QList<CommonMessage>& visible() const { return m_visible; }
    [[nodiscard]] bool isShowing() const { return m_showing; }
    [[nodiscard]] int pendingCount() const { return static_cast<int>(m_pending.size()); }

    // The state of the mounted message view that the global entry point reaches (none before
    // a window exists). The view registers itself while mounted.
    static MessageManagerState* active();
    static void setActive(MessageManagerState* state);

Q_SIGNALS:
    void visibleChanged();

private:
    void showNext();
    Clock& clock() const { return m_clock ? *m_clock : Clock::current(); }

    Clock* m_clock;
    std::deque<CommonMessage> m_pending;
    QList<CommonMessage> m_visible;
    std::map<QString, TimerHandle> m_timers;
    bool m_showing = false;
};

// Global entry point: an empty text is ignored; without a mounted message view the text is
// dropped without error.
void showMessage(const QString& text, Micros duration = MessageManagerState::messageDuration);

} // namespace norvane::foundation
