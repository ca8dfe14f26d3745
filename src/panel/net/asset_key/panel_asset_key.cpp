#include "panel/net/asset_key/panel_asset_key.h"

#include "foundation/protection/crypto.h"
#include "foundation/protection/protection_constants.h"

#include <array>
#include <string_view>

namespace norvane::panel {

namespace {
inline constexpr std::array<int, 32> keyIndex{NORVANE_PANEL_KEY_INDEX};
static_assert(std::string_view(NORVANE_PANEL_KEY_TABLE).size() == 128);
} // namespace

QByteArray panelAssetKey() {
    const QByteArray key = foundation::protection::assembleFromTable(
        QByteArray::fromHex(NORVANE_PANEL_KEY_TABLE), keyIndex, 0x0f);
    for (const char c : key)
        if (static_cast<unsigned char>(c) >= 0x80)
            throw foundation::CryptoError(QStringLiteral("panel key tables give no ASCII key"));
    return key;
}

} // namespace norvane::panel
