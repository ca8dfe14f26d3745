/*
 * Gathers the system's palette and accent, with the defaults of SystemColors as fallback.
 */
#include "shell/theme/system_colors.h"

#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

#include <exception>

namespace norvane::shell {

SystemColors loadSystemColors(SystemColorSource& source) {
    SystemColors colors;
    // Each request has its own try block, so a failing palette doesn't keep the accent from being
    // asked for.
    try {
        colors.corePalette = source.corePalette();
    } catch (...) {
        foundation::AppLogger::log(QStringLiteral("system core palette unavailable: ") +
                                       foundation::describeError(std::current_exception()),
                                   foundation::LogLevel::warning);
    }
    try {
        // An absent or invalid accent is passed over, which keeps accentColor a valid colour.
        if (const auto accent = source.accentColor(); accent && accent->isValid())
            colors.accentColor = *accent;
    } catch (...) {
        foundation::AppLogger::log(QStringLiteral("system accent colour unavailable: ") +
                                       foundation::describeError(std::current_exception()),
                                   foundation::LogLevel::warning);
    }
    return colors;
}

} // namespace norvane::shell
