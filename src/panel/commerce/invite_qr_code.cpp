/*
 * Builds the registration link for an invite code and turns a text into a QR picture that a Qt
 * Quick item paints. The item encodes only when its text changes and keeps the result at one pixel
 * per module, so a repaint or a resize merely scales the kept image.
 */
#include "panel/commerce/invite_qr_code.h"

#include "panel/net/config_file_loader.h"

#include <QPainter>
#include <memory>

#include <qrencode.h>

namespace norvane::panel {

QString inviteLink(const QString& website, const QString& code) {
    if (code.isEmpty())
        return {};
    return websiteLink(website) + QStringLiteral("/auth/registration?code=") + code;
}

QImage qrImage(const QString& text) {
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets libqrencode pick the smallest symbol that fits. The library allocates the
    // result, so QRcode_free has to release it.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    constexpr int quiet = 4;
    // The smallest symbol, 21 modules wide, gives an image 29 pixels wide.
    const int side = code->width + 2 * quiet;
    QImage image(side, side, QImage::Format_Mono);
    image.fill(0);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quiet, y + quiet, 1);
    return image;
}

InviteQrCode::InviteQrCode(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

void InviteQrCode::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    m_image = qrImage(text);
    update();
    Q_EMIT textChanged();
}

void InviteQrCode::paint(QPainter* painter) {
    const int side = int(std::min(width(), height()));
    painter->fillRect(QRectF(0, 0, width(), height()), Qt::white);
    if (m_image.isNull() || side <= 0)
        return;
    // Whole pixels per module keep every module the same size, which scanners rely on.
    const int scale = std::max(1, side / m_image.width());
    // A 200 by 200 item with a 29 pixel image gets scale 6, so 174 pixels are drawn from offset
    // 13.
    const int drawn = scale * m_image.width();
    const QRect target((int(width()) - drawn) / 2, (int(height()) - drawn) / 2, drawn, drawn);
    painter->drawImage(target, m_image);
}

} // namespace norvane::panel
