#pragma once

#include "core/tolvek_config.h"
#include "l10n/app_texts.h"

#include <QString>
#include <array>
#include <optional>

// The rules of the ports form: five listening ports, each a whole number from 1024 to 49151
// that no other of the five holds.
namespace norvane::screens::settings {

// In the form's order: the mixed port always shown, the other four behind the toggle.
enum class PortField { mixedPort, port, socksPort, redirPort, tproxyPort };
inline constexpr int kPortFieldCount = 5;
using PortTexts = std::array<QString, kPortFieldCount>;

inline constexpr qint64 kLowestPort = 1024;
inline constexpr qint64 kHighestPort = 49151;

// The five ports of the patch as decimal texts.
[[nodiscard]] PortTexts portTextsOf(const core::TolvekConfig& patch);
[[nodiscard]] QString portLabel(const l10n::AppTexts& texts, PortField field);

// The message of the first rule the field breaks, none when it is valid: empty, not a whole
// number, outside the range, or (trimmed) equal to one of the other four texts.
[[nodiscard]] std::optional<QString> portFieldError(const l10n::AppTexts& texts,
                                                    const PortTexts& ports, PortField field);

// The patch with the five ports read from the texts; everything else carried over.
[[nodiscard]] core::TolvekConfig withPorts(core::TolvekConfig patch, const PortTexts& ports);
// The patch with the mixed port 7890 and the other four off (0).
[[nodiscard]] core::TolvekConfig withDefaultPorts(core::TolvekConfig patch);

} // namespace norvane::screens::settings
