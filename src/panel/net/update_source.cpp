#include "panel/net/update_source.h"

#include "panel/net/xboard_config.h"

namespace norvane::panel {

std::optional<QString> updateBaseUrl(const XBoardConfig& config) {
    const auto& updates = config.accessor()->updateService();
    if (!updates || updates->updates().isEmpty())
        return std::nullopt;
    return updates->updates().first().url;
}

} // namespace norvane::panel
