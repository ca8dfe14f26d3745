#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvane::panel {

// The invite link as the panel's registration page takes it: the web address (with "https://"
// put before one that does not begin with "http"), "/auth/registration?code=" and the code,
// joined as they are. Empty without a code.
[[nodiscard]] QString inviteLink(const QString& website, const QString& code);

// The QR code of a text as black modules on white with a quiet zone of four modules; a null
// image for an empty text or one too long for a code.
[[nodiscard]] QImage qrImage(const QString& text);

// Draws the QR code of `text`, scaled to the item's size with whole pixels per module.
class InviteQrCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit InviteQrCode(QQuickItem* parent = nullptr);
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
    QImage m_image;
};

} // namespace norvane::panel
