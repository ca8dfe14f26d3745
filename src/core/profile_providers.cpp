/*
 * Presents two fields of the held Config as providers and derives a third value from them. Both
 * value providers read through HeldConfig::read and write back through HeldConfig::update, which
 * is handed a function that edits a Config and returns it. The derived one watches the other two
 * and searches the list for the current id.
 */
#include "core/profile_providers.h"

#include "core/held_config.h"

namespace norvane::core {

ProfileList makeProfileList(QList<Profile> profiles) {
    return std::make_shared<const QList<Profile>>(std::move(profiles));
}

const foundation::ValueProvider<ProfileList> profilesProvider{
    QStringLiteral("profilesProvider"),
    [](foundation::ContainerScope&) { return makeProfileList(HeldConfig::read().profiles); },
    [](const ProfileList& profiles) {
        HeldConfig::update([&](Config config) {
            // A null list is stored as an empty one.
            config.profiles = profiles ? *profiles : QList<Profile>{};
            return config;
        });
    }};

const foundation::ValueProvider<std::optional<QString>> currentProfileIdProvider{
    QStringLiteral("currentProfileIdProvider"),
    [](foundation::ContainerScope&) { return HeldConfig::read().currentProfileId; },
    [](const std::optional<QString>& id) {
        HeldConfig::update([&](Config config) {
            config.currentProfileId = id;
            return config;
        });
    }};

const foundation::DerivedProvider<std::optional<Profile>> currentProfileProvider{
    QStringLiteral("currentProfileProvider"),
    [](foundation::Watch& watch) -> std::optional<Profile> {
        const auto id = watch(currentProfileIdProvider);
        const ProfileList profiles = watch(profilesProvider);
        if (!id || !profiles)
            return std::nullopt;
        // The first match in list order wins. An id that matches no profile ends as none rather
        // than as an error.
        for (const Profile& profile : *profiles)
            if (profile.id == *id)
                return profile;
        return std::nullopt;
    }};

} // namespace norvane::core
