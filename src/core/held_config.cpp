/*
 * Keeps one process-wide Access, made on first use around a default Config, and routes read and
 * update through it; install and Override replace it whole.
 */
#include "core/held_config.h"

#include <memory>

namespace norvane::core {

namespace {
HeldConfig::Access plainValue(Config initial) {
    // Both closures below own the same Config, so read sees what update wrote.
    auto value = std::make_shared<Config>(std::move(initial));
    return {[value] { return *value; },
            [value](const std::function<Config(Config)>& change) { *value = change(*value); }};
}

HeldConfig::Access& access() {
    static HeldConfig::Access current = plainValue({});
    return current;
}
} // namespace

Config HeldConfig::read() {
    return access().read();
}

void HeldConfig::update(const std::function<Config(Config)>& change) {
    access().update(change);
}

void HeldConfig::install(Access next) {
    access() = std::move(next);
}

HeldConfig::Override::Override(Config initial) : m_previous(access()) {
    access() = plainValue(std::move(initial));
}

// Nested overrides must end in reverse order.
HeldConfig::Override::~Override() {
    access() = std::move(m_previous);
}

} // namespace norvane::core
