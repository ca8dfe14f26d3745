#pragma once

#include "core/config.h"

#include <functional>

namespace norvane::core {

// The stored Config the app holds (the global state holder's record). Containers that mirror one
// of its fields read it when they are first built and write an accepted value back into it. The
// app points it at its holder once at start-up; until then, and in tests, it is a plain value of
// its own.
class HeldConfig {
public:
    struct Access {
        std::function<Config()> read;
        std::function<void(const std::function<Config(Config)>& change)> update;
    };

    [[nodiscard]] static Config read();
    // Replaces the held record by change(current) in one step.
    static void update(const std::function<Config(Config)>& change);
    static void install(Access access);

    // A plain held value for a scope (tests); the previous access comes back at its end.
    class Override {
    public:
        explicit Override(Config initial = {});
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        Access m_previous;
    };
};

} // namespace norvane::core
