#pragma once

#include "system/global_hotkeys.h"

#include <map>

namespace norvane::system {

// System-wide hot keys through Carbon's RegisterEventHotKey (macOS only).
class CarbonGlobalHotkeys final : public GlobalHotkeys {
public:
    CarbonGlobalHotkeys();
    ~CarbonGlobalHotkeys() override;
    CarbonGlobalHotkeys(const CarbonGlobalHotkeys&) = delete;
    CarbonGlobalHotkeys& operator=(const CarbonGlobalHotkeys&) = delete;

    [[nodiscard]] bool isAvailable() const override { return m_handlerInstalled; }
    QCoro::Task<> unregisterAll() override;
    QCoro::Task<> registerHotKey(HotKeyRegistration registration, Handler onKeyDown) override;

    // Called by the Carbon event handler with the pressed hot key's number.
    void pressed(unsigned id);

private:
    struct Entry {
        void* ref;
        HotKeyRegistration registration;
        Handler handler;
    };
    bool m_handlerInstalled = false;
    void* m_handlerRef = nullptr;
    unsigned m_nextId = 1;
    std::map<unsigned, Entry> m_entries;
};

} // namespace norvane::system
