#include "shell/toast/message_host.h"

namespace norvane::shell {

MessageHost::MessageHost(QObject* parent) : QObject(parent) {
    connect(&m_state, &foundation::MessageManagerState::visibleChanged, this,
            &MessageHost::changed);
}

void MessageHost::componentComplete() {
    foundation::MessageManagerState::setActive(&m_state);
}

QString MessageHost::text() const {
    return m_state.visible().isEmpty() ? QString() : m_state.visible().first().text;
}

void MessageHost::dismiss() {
    if (!m_state.visible().isEmpty())
        m_state.userDismiss(m_state.visible().first().id);
}

} // namespace norvane::shell
