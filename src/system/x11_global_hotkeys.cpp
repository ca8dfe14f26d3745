/*
 * Registers global hot keys by grabbing keys on the X11 root window and runs their handlers when a
 * press arrives. Registration translates the usage and modifiers, grabs the key once per lock-key
 * variant and stores one record for each. A socket notifier on the display connection calls
 * dispatchPending, which matches key presses against those records. Without a display the object
 * stays inert: isAvailable is false and registering throws.
 */
#include "system/x11_global_hotkeys.h"

#include "foundation/errors/app_error.h"
#include "foundation/errors/unhandled.h"
#include "system/hid_usage.h"

#include <X11/Xlib.h>

namespace norvane::system {

using foundation::AppError;
using foundation::KeyboardModifier;

namespace {

// Num Lock is taken to sit on Mod2, the customary X11 mapping.
constexpr unsigned numLockMask = Mod2Mask;

// Grab failures arrive as asynchronous protocol errors; this catches them around one grab.
int grabError = 0;
// Xlib has a single error handler per process and passes it no user data, so the code is left in a
// global.
int recordError(Display*, XErrorEvent* event) {
    grabError = event->error_code;
    return 0;
}

std::optional<unsigned> maskOf(KeyboardModifier modifier) {
    switch (modifier) {
    case KeyboardModifier::alt:
        return Mod1Mask;
    case KeyboardModifier::capsLock:
        return LockMask;
    case KeyboardModifier::control:
        return ControlMask;
    case KeyboardModifier::meta:
        return Mod4Mask;
    case KeyboardModifier::shift:
        return ShiftMask;
    case KeyboardModifier::fn:
        return std::nullopt; // X11 never sees Fn
    }
    return std::nullopt;
}

// A grab matches an exact modifier state, so Caps Lock or Num Lock being on would defeat it.
// Control alone (4) therefore becomes 4, 20, 6 and 22; a mask that already holds Caps Lock needs
// just the two Num Lock variants.
QList<unsigned> lockVariants(unsigned mask) {
    QList<unsigned> variants{mask, mask | numLockMask};
    if (!(mask & LockMask))
        variants << (mask | LockMask) << (mask | LockMask | numLockMask);
    return variants;
}

} // namespace

// Owns the display. It closes after the destructor body of X11GlobalHotkeys, which still needs it
// to release the grabs.
struct X11GlobalHotkeys::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
};

X11GlobalHotkeys::X11GlobalHotkeys(const QByteArray& displayName)
    : m_connection(std::make_unique<Connection>()) {
    m_connection->display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_connection->display)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_connection->display),
                                                   QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { dispatchPending(); });
}

X11GlobalHotkeys::~X11GlobalHotkeys() {
    // The notifier goes first, so it no longer watches the socket when the display is closed.
    m_notifier.reset();
    if (m_connection->display) {
        Window root = DefaultRootWindow(m_connection->display);
        for (const auto& grab : m_grabs)
            XUngrabKey(m_connection->display, grab.keycode, grab.mask, root);
        XSync(m_connection->display, False);
    }
}

bool X11GlobalHotkeys::isAvailable() const {
    return m_connection->display != nullptr;
}

QCoro::Task<> X11GlobalHotkeys::unregisterAll() {
    if (Display* display = m_connection->display) {
        Window root = DefaultRootWindow(display);
        for (const auto& grab : m_grabs)
            XUngrabKey(display, grab.keycode, grab.mask, root);
        // Ungrab requests are buffered; the sync sends them and waits until the server has handled
        // them.
        XSync(display, False);
    }
    m_grabs.clear();
    co_return;
}

QCoro::Task<> X11GlobalHotkeys::registerHotKey(HotKeyRegistration registration, Handler onKeyDown) {
    Display* display = m_connection->display;
    if (!display)
        throw AppError(QStringLiteral("HOTKEYS_UNAVAILABLE"), QStringLiteral("No X11 display"));
    const unsigned keycode = x11KeycodeFromHid(registration.usage);
    if (keycode == 0)
        throw AppError(QStringLiteral("HOTKEY_KEY_UNSUPPORTED"),
                       QStringLiteral("No X11 key for usage 0x%1")
                           .arg(registration.usage, 8, 16, QChar(u'0')));
    unsigned mask = 0;
    for (KeyboardModifier modifier : registration.modifiers) {
        const auto bit = maskOf(modifier);
        // Unsupported keys and modifiers are rejected before the first grab, so there is nothing
        // to undo.
        if (!bit)
            throw AppError(QStringLiteral("HOTKEY_MODIFIER_UNSUPPORTED"),
                           QStringLiteral("X11 cannot grab with the fn modifier"));
        mask |= *bit;
    }

    Window root = DefaultRootWindow(display);
    // Flushes out errors of earlier requests while the previous handler is still installed, so
    // they are not mistaken for a failed grab.
    XSync(display, False);
    grabError = 0;
    auto previous = XSetErrorHandler(recordError);
    const QList<unsigned> variants = lockVariants(mask);
    for (unsigned variant : variants)
        XGrabKey(display, static_cast<int>(keycode), variant, root, False, GrabModeAsync,
                 GrabModeAsync);
    // Waits for the server's answer to the grabs; without it their errors could arrive after
    // recordError has been removed.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (grabError != 0) {
        // One refused variant fails the whole registration, so the variants that did succeed are
        // released too.
        for (unsigned variant : variants)
            XUngrabKey(display, keycode, variant, root);
        XSync(display, False);
        throw AppError(QStringLiteral("HOTKEY_REGISTRATION_FAILED"),
                       QStringLiteral("The key combination is taken by another program"));
    }
    for (unsigned variant : variants)
        m_grabs.push_back({registration, keycode, variant, onKeyDown});
    co_return;
}

void X11GlobalHotkeys::dispatchPending() {
    Display* display = m_connection->display;
    if (!display)
        return;
    // One socket notification can stand for several events, so the queue is emptied.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress)
            continue;
        // The state also carries mouse button bits, which would spoil the exact comparison:
        // Control with the left button held is 260 and is reduced to 4.
        const unsigned state = event.xkey.state & (ShiftMask | LockMask | ControlMask | Mod1Mask |
                                                   Mod2Mask | Mod4Mask);
        for (const auto& grab : m_grabs) {
            if (grab.keycode == event.xkey.keycode && grab.mask == state) {
                // Handler and registration are copied because the handler may call unregisterAll,
                // which clears m_grabs and would destroy the record in use.
                auto handler = grab.handler;
                auto registration = grab.registration;
                foundation::guarded(QStringLiteral("global hot key"),
                                    [&] { handler(registration); });
                // Leaving the loop is required for the same reason, as the iterator may be invalid
                // by now. It also means the first matching record wins.
                break;
            }
        }
    }
}

} // namespace norvane::system
