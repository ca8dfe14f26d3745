#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

namespace norvane::shell {

class AppRouter;

// The rail's destination for a location: "/plans…" 0, "/" 1, "/account…" 2, anything else 1.
[[nodiscard]] int destinationIndexFor(const QString& path);
// The root location of a destination; none outside 0 to 2.
[[nodiscard]] std::optional<QString> destinationPath(int index);
// Goes to the destination's root location, replacing the current one (also when it is the
// destination already shown); an index outside 0 to 2 does nothing.
void selectDestination(AppRouter& router, int index);

// The rail's destinations in order, for QML: label key, icon, selected icon, path.
[[nodiscard]] QVariantList railDestinations();

} // namespace norvane::shell
