#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace norvane::l10n {

// "C" gives "en_ISO"; "en-us" gives "en_US"; names shorter than five characters or without a
// separator at index 2 or 3 stay as they are.
[[nodiscard]] QString canonicalLocaleName(const QString& name);

// The first existing form of a name: itself, its canonical form, without its script part, its
// language alone, the retired-code swaps, then "fallback"; else the caller's failure result.
[[nodiscard]] std::optional<QString>
verifyLocaleName(const QString& name, const std::function<bool(const QString&)>& exists,
                 const std::optional<QString>& failure);

} // namespace norvane::l10n
