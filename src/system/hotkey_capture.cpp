#include "system/hotkey_capture.h"

#include "system/hid_usage.h"

#include <QCoreApplication>
#include <boost/describe/enum.hpp>
#include <boost/mp11/algorithm.hpp>
#include <optional>

namespace norvane::system {

using foundation::KeyboardModifier;

namespace {
// The flag a key event carries while the modifier is held; caps lock and fn have none. Qt
// names the Command key "control" on macOS.
std::optional<Qt::KeyboardModifier> eventFlag(KeyboardModifier modifier) {
    switch (modifier) {
    case KeyboardModifier::alt:
        return Qt::AltModifier;
    case KeyboardModifier::shift:
        return Qt::ShiftModifier;
#if defined(Q_OS_MACOS)
    case KeyboardModifier::control:
        return Qt::MetaModifier;
    case KeyboardModifier::meta:
        return Qt::ControlModifier;
#else
    case KeyboardModifier::control:
        return Qt::ControlModifier;
    case KeyboardModifier::meta:
        return Qt::MetaModifier;
#endif
    case KeyboardModifier::capsLock:
    case KeyboardModifier::fn:
        break;
    }
    return std::nullopt;
}
} // namespace

quint32 hidFromKeyEvent(const QKeyEvent& event) {
#if defined(Q_OS_MACOS)
    return hidFromMacKeyCode(event.nativeVirtualKey());
#else
    return hidFromX11Keycode(event.nativeScanCode());
#endif
}

HotkeyCapture::HotkeyCapture(foundation::HotKeyAction binding, QObject* source, QObject* parent)
    : QObject(parent), m_binding(std::move(binding)),
      m_source(source ? source : QCoreApplication::instance()) {
    if (m_source)
        m_source->installEventFilter(this);
}

HotkeyCapture::~HotkeyCapture() {
    if (m_source)
        m_source->removeEventFilter(this);
}

bool HotkeyCapture::handleKeyEvent(const QKeyEvent& event) {
    const quint32 key = hidFromKeyEvent(event);
    if (key == 0)
        return false;
    if (event.type() == QEvent::KeyRelease) {
        if (!event.isAutoRepeat())
            m_held.remove(key);
        return false;
    }
    if (event.type() != QEvent::KeyPress)
        return false;
    m_held.insert(key);

    foundation::OrderedSet<KeyboardModifier> modifiers;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<KeyboardModifier>>([&](auto e) {
        const QList<quint32> keys = modifierKeys(e.value);
        if (keys.contains(key))
            return;
        // Where the event carries the modifier's flag, that is the keyboard's state: it also
        // knows keys pressed before the capture began or released while another window had
        // the focus. Otherwise the keys seen going down and not yet up count.
        if (const auto flag = eventFlag(e.value)) {
            if (event.modifiers().testFlag(*flag))
                modifiers.insert(e.value);
            return;
        }
        for (quint32 k : keys)
            if (m_held.contains(k)) {
                modifiers.insert(e.value);
                return;
            }
    });
    m_binding.key = key;
    m_binding.modifiers = modifiers;
    Q_EMIT bindingChanged();
    return false;
}

bool HotkeyCapture::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        handleKeyEvent(*static_cast<QKeyEvent*>(event));
    return false;
}

} // namespace norvane::system
