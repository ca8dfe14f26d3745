/*
 * Presents the first visible message of a MessageManagerState to QML, and passes on its
 * visibleChanged as the one signal behind all the properties.
 */
#include "shell/toast/message_host.h"

namespace norvane::shell {

MessageHost::MessageHost(QObject* parent) : QObject(parent) {
    connect(&m_state, &foundation::MessageManagerState::visibleChanged, this,
            &MessageHost::changed);
}

void MessageHost::componentComplete() {
    // Done here and not in the constructor, so the element's QML bindings are set up before its
    // state becomes the active one.
    foundation::MessageManagerState::setActive(&m_state);
}

QString MessageHost::text() const {
    return m_state.visible().isEmpty() ? QString() : m_state.visible().first().text;
}

QString MessageHost::messageId() const {
    return m_state.visible().isEmpty() ? QString() : m_state.visible().first().id;
}

void MessageHost::close(const QString& id) {
    m_state.close(id);
}

} // namespace norvane::shell
