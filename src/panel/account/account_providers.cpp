#include "panel/account/account_providers.h"

namespace norvane::panel {

const foundation::ValueProvider<std::optional<DomainUser>> xboardUserInfoProvider{
    QStringLiteral("xboardUserInfoProvider"),
    [](foundation::ContainerScope&) { return std::optional<DomainUser>(); },
    {},
    true};

} // namespace norvane::panel
