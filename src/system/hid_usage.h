#pragma once

#include "foundation/settings/hot_key_action.h"

#include <QList>
#include <QtGlobal>
#include <optional>

namespace norvane::system {

// Physical keys are stored as USB HID usage codes with their page in the upper half: the
// keyboard page is 0x07, so the A key is 0x00070004.
namespace hid {
constexpr quint32 keyboardPage = 0x00070000;
constexpr quint32 usage(quint32 id) {
    return keyboardPage | id;
}

constexpr quint32 keyA = usage(0x04);
constexpr quint32 keyF = usage(0x09);
constexpr quint32 capsLock = usage(0x39);
constexpr quint32 controlLeft = usage(0xE0);
constexpr quint32 shiftLeft = usage(0xE1);
constexpr quint32 altLeft = usage(0xE2);
constexpr quint32 metaLeft = usage(0xE3);
constexpr quint32 controlRight = usage(0xE4);
constexpr quint32 shiftRight = usage(0xE5);
constexpr quint32 altRight = usage(0xE6);
constexpr quint32 metaRight = usage(0xE7);
// The Fn key has no keyboard-page usage; it gets a code of its own outside that page.
constexpr quint32 fn = 0x00000012;
} // namespace hid

// The physical keys that produce a modifier.
[[nodiscard]] QList<quint32> modifierKeys(foundation::KeyboardModifier modifier);

// Native key codes to HID usages and back; 0 means no such key.
// X11 key codes are the Linux input codes plus 8 (also what Wayland reports).
[[nodiscard]] quint32 hidFromX11Keycode(quint32 keycode);
[[nodiscard]] quint32 x11KeycodeFromHid(quint32 usage);
// macOS virtual key codes (the keyboard's ANSI positions; A is code 0, hence the optional).
[[nodiscard]] quint32 hidFromMacKeyCode(quint32 keyCode);
[[nodiscard]] std::optional<quint32> macKeyCodeFromHid(quint32 usage);

} // namespace norvane::system
