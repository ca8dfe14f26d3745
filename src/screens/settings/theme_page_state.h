#pragma once

#include "screens/settings/settings_prompts.h"
#include "screens/settings/theme_colors.h"

#include "foundation/state/container_scope.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace norvane::screens::settings {

// The theme page: theme mode, seed colours with their variant, pure black and text scaling.
// Every change stores a copy of the theme settings with the named fields replaced.
class ThemePageState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the tools page's state")
    Q_DISABLE_COPY_MOVE(ThemePageState)
    // 0 system, 1 light, 2 dark.
    Q_PROPERTY(int themeMode READ themeMode NOTIFY themeChanged)
    Q_PROPERTY(bool pureBlack READ pureBlack NOTIFY themeChanged)
    Q_PROPERTY(bool textScaleEnabled READ textScaleEnabled NOTIFY themeChanged)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY themeChanged)
    Q_PROPERTY(QString textScalePercent READ textScalePercent NOTIFY themeChanged)
    // {value (ARGB, or null for the no-colour entry), none, color, selected, deleting} per entry.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY colorsChanged)
    Q_PROPERTY(QString variantLabel READ variantLabel NOTIFY colorsChanged)
    // {value, label} per variant, in the picker's order.
    Q_PROPERTY(QVariantList variants READ variants NOTIFY colorsChanged)
    Q_PROPERTY(int variant READ variant NOTIFY colorsChanged)
    Q_PROPERTY(bool isDefault READ isDefault NOTIFY colorsChanged)
    Q_PROPERTY(bool deleteMode READ deleteMode NOTIFY colorsChanged)

public:
    ThemePageState(foundation::ContainerScope& scope, SettingsPrompts prompts,
                   QObject* parent = nullptr);

    [[nodiscard]] int themeMode() const { return int(props().themeMode); }
    [[nodiscard]] bool pureBlack() const { return props().pureBlack; }
    [[nodiscard]] bool textScaleEnabled() const { return props().textScale.enable; }
    [[nodiscard]] qreal textScale() const { return props().textScale.scale; }
    [[nodiscard]] QString textScalePercent() const;
    [[nodiscard]] QVariantList entries() const;
    [[nodiscard]] QString variantLabel() const;
    [[nodiscard]] QVariantList variants() const;
    [[nodiscard]] int variant() const { return int(props().schemeVariant); }
    [[nodiscard]] bool isDefault() const { return hasDefaultColors(props()); }
    [[nodiscard]] bool deleteMode() const { return m_deleting.has_value(); }

    Q_INVOKABLE void setThemeMode(int mode);
    Q_INVOKABLE void setPureBlack(bool on);
    Q_INVOKABLE void setTextScaleEnabled(bool on);
    Q_INVOKABLE void setTextScale(qreal scale);
    Q_INVOKABLE void setVariant(int variant);
    // A tap: leaves delete mode and selects the entry (null for the no-colour entry).
    Q_INVOKABLE void select(const QVariant& value);
    // A long press; the no-colour entry cannot be deleted.
    Q_INVOKABLE void enterDeleteMode(const QVariant& value);
    Q_INVOKABLE void leaveDeleteMode();
    // Back navigation: true when it only left delete mode.
    Q_INVOKABLE bool back();
    // What the palette returned (null when cancelled).
    Q_INVOKABLE void addColor(const QVariant& value);
    // Ask, then delete the entry in delete mode.
    Q_INVOKABLE void deleteColor();
    // Ask, then reset the colours and the variant.
    Q_INVOKABLE void resetColors();
    // The palette's read-out and answer for a picked colour.
    Q_INVOKABLE QString hexText(const QColor& color) const { return colorHexText(color.rgba()); }
    Q_INVOKABLE qint64 argbOf(const QColor& color) const { return qint64(color.rgba()); }
    Q_INVOKABLE QColor greyed(const QColor& color) const { return settings::greyed(color); }
    // The grid for a width.
    Q_INVOKABLE int gridColumns(qreal width) const { return colorGridFor(width).columns; }
    Q_INVOKABLE qreal cellSide(qreal width) const { return colorGridFor(width).cellSide; }

Q_SIGNALS:
    void themeChanged();
    void colorsChanged();

private:
    [[nodiscard]] ThemeProps props() const;
    void store(const ThemeProps& next);

    foundation::ContainerScope& m_scope;
    SettingsPrompts m_prompts;
    std::optional<qint64> m_deleting;
    foundation::Subscription m_watch;
};

} // namespace norvane::screens::settings
