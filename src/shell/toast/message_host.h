#pragma once

#include "foundation/log/message_queue.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// Not final: QML derives from element types it creates.
// The queue of transient messages behind the root's message layer: while the layer is mounted,
// showMessage() reaches it; one message shows at a time, each for 3 s, and one closed by hand
// leaves at once.
class MessageHost : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(MessageHost)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The id of the message showing, empty when none: the layer keys its card by it.
    Q_PROPERTY(QString messageId READ messageId NOTIFY changed)

public:
    explicit MessageHost(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] bool showing() const { return !m_state.visible().isEmpty(); }
    [[nodiscard]] QString text() const;
    [[nodiscard]] QString messageId() const;
    // The card's close button or a completed swipe.
    Q_INVOKABLE void close(const QString& id);

Q_SIGNALS:
    void changed();

private:
    foundation::MessageManagerState m_state;
};

} // namespace norvane::shell
