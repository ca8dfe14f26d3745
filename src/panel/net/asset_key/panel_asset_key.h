#pragma once

#include <QByteArray>

namespace norvane::panel {

// The 32-byte AES-256 key of the panel configuration asset and of the local cache of the
// remote configuration: the UTF-8 bytes of a 32-character ASCII text built at run time from
// the build's tables. Never logged. Throws CryptoError when the build's tables do not give 32
// ASCII characters.
[[nodiscard]] QByteArray panelAssetKey();

} // namespace norvane::panel
