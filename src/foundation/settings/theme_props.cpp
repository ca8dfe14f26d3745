/*
 * Builds the starting colour palette as a new list on each call.
 */
#include "foundation/settings/theme_props.h"

namespace norvane::foundation {

QList<qint64> defaultPrimaryColors() {
    return {0xFF795548, 0xFF03A9F4, 0xFFFFFF00, 0xFFBBC9CC, 0xFFABD397, 0xFFD8C0C3, 0xFF665390};
}

} // namespace norvane::foundation
