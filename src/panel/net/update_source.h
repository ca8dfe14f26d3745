#pragma once

#include <QString>
#include <optional>

namespace norvane::panel {

class XBoardConfig;

// The update base URL of the active panel configuration: the address of its first update
// entry; none when it lists none. Raises the configuration's own error before it is initialised.
[[nodiscard]] std::optional<QString> updateBaseUrl(const XBoardConfig& config);

} // namespace norvane::panel
