#pragma once

#include "shell/theme/theme.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// The scheme SeedColorTheme gives its children: generated from its seed colour at the theme's
// brightness, never from the user's stored primary colour; the variant stays the user's.
// Not final: QML derives from the types it creates.
class SeedScheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(SeedScheme)
    // A colour, or nothing (undefined or null) for the app's default seed.
    Q_PROPERTY(QVariant seedColor READ seedColor WRITE setSeedColor NOTIFY seedColorChanged)
    Q_PROPERTY(norvane::shell::Theme* theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(norvane::shell::SchemeColors* colors READ colors CONSTANT)

public:
    explicit SeedScheme(QObject* parent = nullptr);

    [[nodiscard]] QVariant seedColor() const;
    void setSeedColor(const QVariant& color);
    [[nodiscard]] Theme* theme() const { return m_theme; }
    void setTheme(Theme* theme);
    [[nodiscard]] SchemeColors* colors() { return &m_colors; }

Q_SIGNALS:
    void seedColorChanged();
    void themeChanged();

private:
    void refresh();

    QColor m_seedColor;
    QPointer<Theme> m_theme;
    SchemeColors m_colors;
    QMetaObject::Connection m_inputs;
    QMetaObject::Connection m_family;
};

} // namespace norvane::shell
