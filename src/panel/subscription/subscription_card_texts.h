#pragma once

#include <QString>

namespace norvane::panel {

// Bytes in steps of 1024 up to TB, 0, 1 or 2 decimals for at least 100, at least 10 and below:
// 1536 -> "1.50 KB". `exactZero` writes 0 as "0 B" (the account card, the traffic log); the
// home card writes a negative value as "0 B" and 0 like any small value.
[[nodiscard]] QString subscriptionByteText(double bytes, bool exactZero);

// The hidden form of an address: the local part's first and last character around "*"s (all
// "*" up to two characters), then "@****"; "****" without a usable "@"; "" for "".
[[nodiscard]] QString maskEmail(const QString& email);

} // namespace norvane::panel
