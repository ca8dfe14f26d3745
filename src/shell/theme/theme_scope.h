#pragma once

#include "shell/theme/scheme_colors.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace norvane::shell {

// The colour scheme an item draws in: the one the nearest item above it (itself included)
// gives through `ThemeScope.scheme`, else the app's Theme. SeedColorTheme gives its children
// its seed's scheme this way, so shared views under it take its colours without being told.
class ThemeScope final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an attached property: ThemeScope.colors, ThemeScope.scheme")
    QML_ATTACHED(norvane::shell::ThemeScope)
    Q_DISABLE_COPY_MOVE(ThemeScope)
    // What this item gives itself and everything under it; null gives nothing.
    Q_PROPERTY(
        norvane::shell::SchemeColors* scheme READ scheme WRITE setScheme NOTIFY schemeChanged)
    Q_PROPERTY(norvane::shell::SchemeColors* colors READ colors NOTIFY colorsChanged)

public:
    explicit ThemeScope(QObject* owner);

    static ThemeScope* qmlAttachedProperties(QObject* object);

    [[nodiscard]] SchemeColors* scheme() const { return m_scheme; }
    void setScheme(SchemeColors* scheme);
    // Resolved again while none was found: an item can be read before it has its engine.
    [[nodiscard]] SchemeColors* colors();

Q_SIGNALS:
    void schemeChanged();
    void colorsChanged();

private:
    void resolve();
    [[nodiscard]] SchemeColors* appTheme() const;
    // Re-resolves every item under `item` that reads its scheme.
    static void resolveBelow(QQuickItem* item);

    QPointer<QQuickItem> m_item;
    QPointer<SchemeColors> m_scheme;
    QPointer<SchemeColors> m_colors;
};

} // namespace norvane::shell
