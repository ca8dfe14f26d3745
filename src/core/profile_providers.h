#pragma once

#include "core/profile.h"
#include "foundation/state/container_scope.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace norvane::core {

// The profiles in display order. A new list object counts as a change, like every list the
// settings containers hold.
using ProfileList = std::shared_ptr<const QList<Profile>>;

[[nodiscard]] ProfileList makeProfileList(QList<Profile> profiles);

// Mirror the `profiles` and `currentProfileId` fields of the held Config.
extern const foundation::ValueProvider<ProfileList> profilesProvider;
extern const foundation::ValueProvider<std::optional<QString>> currentProfileIdProvider;
// The profile whose id is the current one, or none.
extern const foundation::DerivedProvider<std::optional<Profile>> currentProfileProvider;

} // namespace norvane::core
