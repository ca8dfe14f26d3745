/*
 * Maps a delay-test result to a colour and two texts. Each method tests the sign first, so a
 * failed test never prints as a number.
 */
#include "screens/proxy/delay_style.h"

namespace norvane::screens {

namespace {
const QString timeout = QStringLiteral("Timeout");
} // namespace

QColor DelayStyle::color(int delay) {
    if (delay < 0)
        return QColor(0xF4, 0x43, 0x36); // Material red 500
    // Negative values have already returned, so 0 to 599 lands here.
    if (delay < slowFrom)
        return QColor(0x4C, 0xAF, 0x50); // Material green 500
    return QColor(0xC5, 0x7F, 0x0A);
}

QString DelayStyle::badgeText(int delay) {
    return delay < 0 ? timeout : QString::number(delay) + QStringLiteral("ms");
}

QString DelayStyle::cardText(int delay) {
    return delay < 0 ? timeout : QString::number(delay) + QStringLiteral(" ms");
}

} // namespace norvane::screens
