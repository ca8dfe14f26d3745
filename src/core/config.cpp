#include "core/config.h"

namespace norvane::core {

Config Config::fromJson(const Json& json) {
    return foundation::fromJson<Config>(json);
}

Config Config::fromJsonCompat(Json json) {
    if (json.is_object()) {
        const auto old = json.find("accessControl");
        const auto vpn = json.find("vpnProps");
        // Anything else than objects here is left for the decoding to judge.
        if (old != json.end() && old->is_object()) {
            Json accessControl = *old;
            const auto flag = json.find("isAccessControl");
            accessControl["enable"] = flag != json.end() ? *flag : Json();
            if (vpn != json.end() && vpn->is_object())
                (*vpn)["accessControl"] = std::move(accessControl);
        }
    }
    return fromJson(json);
}

Json Config::toJson() const {
    return foundation::toJson(*this);
}

} // namespace norvane::core
