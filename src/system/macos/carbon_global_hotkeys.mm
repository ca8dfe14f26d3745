#include "system/macos/carbon_global_hotkeys.h"

#include "foundation/errors/app_error.h"
#include "foundation/errors/unhandled.h"
#include "system/hid_usage.h"

#include <Carbon/Carbon.h>

namespace norvane::system {

using foundation::AppError;
using foundation::KeyboardModifier;

namespace {
constexpr OSType signature = 'NRVH';

OSStatus onHotKey(EventHandlerCallRef, EventRef event, void* userData) {
    EventHotKeyID id;
    if (GetEventParameter(event, kEventParamDirectObject, typeEventHotKeyID, nullptr, sizeof(id),
                          nullptr, &id) == noErr &&
        id.signature == signature)
        static_cast<CarbonGlobalHotkeys*>(userData)->pressed(id.id);
    return noErr;
}

std::optional<UInt32> carbonModifier(KeyboardModifier modifier) {
    switch (modifier) {
    case KeyboardModifier::alt:
        return optionKey;
    case KeyboardModifier::capsLock:
        return alphaLock;
    case KeyboardModifier::control:
        return controlKey;
    case KeyboardModifier::meta:
        return cmdKey;
    case KeyboardModifier::shift:
        return shiftKey;
    case KeyboardModifier::fn:
        return std::nullopt; // Carbon hot keys cannot require Fn
    }
    return std::nullopt;
}
} // namespace

CarbonGlobalHotkeys::CarbonGlobalHotkeys() {
    EventTypeSpec pressedEvent{kEventClassKeyboard, kEventHotKeyPressed};
    EventHandlerRef ref = nullptr;
    m_handlerInstalled =
        InstallApplicationEventHandler(&onHotKey, 1, &pressedEvent, this, &ref) == noErr;
    m_handlerRef = ref;
}

CarbonGlobalHotkeys::~CarbonGlobalHotkeys() {
    for (auto& [id, entry] : m_entries)
        UnregisterEventHotKey(static_cast<EventHotKeyRef>(entry.ref));
    if (m_handlerRef)
        RemoveEventHandler(static_cast<EventHandlerRef>(m_handlerRef));
}

QCoro::Task<> CarbonGlobalHotkeys::unregisterAll() {
    for (auto& [id, entry] : m_entries)
        UnregisterEventHotKey(static_cast<EventHotKeyRef>(entry.ref));
    m_entries.clear();
    co_return;
}

QCoro::Task<> CarbonGlobalHotkeys::registerHotKey(HotKeyRegistration registration,
                                                  Handler onKeyDown) {
    const auto keyCode = macKeyCodeFromHid(registration.usage);
    if (!keyCode)
        throw AppError(QStringLiteral("HOTKEY_KEY_UNSUPPORTED"),
                       QStringLiteral("No macOS key for this usage"));
    UInt32 modifiers = 0;
    for (KeyboardModifier modifier : registration.modifiers) {
        const auto bit = carbonModifier(modifier);
        if (!bit)
            throw AppError(QStringLiteral("HOTKEY_MODIFIER_UNSUPPORTED"),
                           QStringLiteral("Hot keys cannot require the fn modifier"));
        modifiers |= *bit;
    }
    const unsigned id = m_nextId++;
    EventHotKeyRef ref = nullptr;
    const OSStatus status = RegisterEventHotKey(*keyCode, modifiers, EventHotKeyID{signature, id},
                                                GetApplicationEventTarget(), 0, &ref);
    if (status != noErr)
        throw AppError(QStringLiteral("HOTKEY_REGISTRATION_FAILED"),
                       QStringLiteral("RegisterEventHotKey failed (%1)").arg(status));
    m_entries.emplace(id, Entry{ref, std::move(registration), std::move(onKeyDown)});
    co_return;
}

void CarbonGlobalHotkeys::pressed(unsigned id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    auto handler = it->second.handler;
    auto registration = it->second.registration;
    foundation::guarded(QStringLiteral("global hot key"), [&] { handler(registration); });
}

} // namespace norvane::system
