#pragma once

#include "foundation/settings/hot_key_action.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QSet>

namespace norvane::system {

// The physical key of a key event as a HID usage code (0 when unknown), from the platform's
// native code.
[[nodiscard]] quint32 hidFromKeyEvent(const QKeyEvent& event);

// Turns key presses into a binding while a capture view exists: the pressed key becomes the
// binding's key and every modifier held with it (other than the key itself) its modifiers.
// Events are watched, never consumed.
class HotkeyCapture final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HotkeyCapture)

public:
    // Watches the events of `source` (the application when none is given).
    explicit HotkeyCapture(foundation::HotKeyAction binding, QObject* source = nullptr,
                           QObject* parent = nullptr);
    ~HotkeyCapture() override;

    [[nodiscard]] const foundation::HotKeyAction& binding() const { return m_binding; }

    // Feeds one event; answers whether it was handled (never).
    bool handleKeyEvent(const QKeyEvent& event);

Q_SIGNALS:
    void bindingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    foundation::HotKeyAction m_binding;
    QPointer<QObject> m_source;
    QSet<quint32> m_held;
};

} // namespace norvane::system
