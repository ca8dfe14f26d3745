#include "foundation/protection/protection_constants.h"

namespace norvane::foundation::protection {

QByteArray domainLabel() {
    static const QByteArray label =
        QByteArray::fromHex(domainLabelHeadHex) + QByteArray::fromHex(domainLabelTailHex);
    return label;
}

QByteArray wrapSalt() {
    return QByteArray::fromHex(wrapSaltHex);
}

QByteArray assembleFromTable(const QByteArray& table, const std::array<int, 32>& index,
                             std::uint8_t maskBits) {
    QByteArray out(32, '\0');
    for (int i = 0; i < 32; ++i) {
        // 64-bit mixing of the position (multiply and xor-shift steps).
        std::uint64_t z = static_cast<std::uint64_t>(i + 1) * pepperMix[0];
        z = (z ^ (z >> 30)) * pepperMix[1];
        z = (z ^ (z >> 27)) * pepperMix[2];
        z ^= z >> 31;
        out[i] = static_cast<char>(static_cast<std::uint8_t>(table.at(index[i])) ^
                                   (static_cast<std::uint8_t>(z & 0xff) & maskBits));
    }
    return out;
}

QByteArray fallbackPepper() {
    return assembleFromTable(QByteArray::fromHex(pepperTableHex), pepperIndex, 0xff);
}

} // namespace norvane::foundation::protection
