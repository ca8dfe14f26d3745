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

QByteArray fallbackPepper() {
    const QByteArray table = QByteArray::fromHex(pepperTableHex);
    QByteArray pepper(32, '\0');
    for (int i = 0; i < 32; ++i) {
        // 64-bit mixing of the position (multiply and xor-shift steps).
        std::uint64_t z = static_cast<std::uint64_t>(i + 1) * pepperMix[0];
        z = (z ^ (z >> 30)) * pepperMix[1];
        z = (z ^ (z >> 27)) * pepperMix[2];
        z ^= z >> 31;
        pepper[i] = static_cast<char>(static_cast<std::uint8_t>(table[pepperIndex[i]]) ^
                                      static_cast<std::uint8_t>(z & 0xff));
    }
    return pepper;
}

} // namespace norvane::foundation::protection
