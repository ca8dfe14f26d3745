/*
 * Finds an item's colours by walking up its visual parents to the nearest scope that has a scheme,
 * and falls back to the engine's Theme singleton. The result is cached in m_colors. When a scheme
 * or a parent changes, the scope resolves itself and then the scopes below it, so views never have
 * to poll.
 */
#include "shell/theme/theme_scope.h"

#include "shell/theme/theme.h"

#include <QQmlEngine>
#include <QQuickItem>

namespace norvane::shell {

namespace {
// Passing false only looks up a scope. Creating one would give every item passed on the walk a
// scope of its own.
ThemeScope* existingScope(QObject* object) {
    return qobject_cast<ThemeScope*>(qmlAttachedPropertiesObject<ThemeScope>(object, false));
}
} // namespace

ThemeScope::ThemeScope(QObject* owner) : QObject(owner), m_item(qobject_cast<QQuickItem*>(owner)) {
    if (m_item)
        // A moved item may land under another scheme, and so may everything under it.
        connect(m_item, &QQuickItem::parentChanged, this, [this] {
            resolve();
            resolveBelow(m_item);
        });
    resolve();
}

ThemeScope* ThemeScope::qmlAttachedProperties(QObject* object) {
    return new ThemeScope(object);
}

void ThemeScope::setScheme(SchemeColors* scheme) {
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    // Emitted before resolving, so a handler of this signal can still see the previous colors().
    Q_EMIT schemeChanged();
    resolve();
    if (m_item)
        resolveBelow(m_item);
}

SchemeColors* ThemeScope::colors() {
    // The cache is a QPointer, so it is also empty after the scheme it pointed to was destroyed,
    // and the next read then searches again.
    if (!m_colors)
        resolve();
    return m_colors;
}

SchemeColors* ThemeScope::appTheme() const {
    QQmlEngine* engine = qmlEngine(parent());
    // An item made from C++ may have no engine itself, so the nearest ancestor that has one is
    // used.
    if (!engine && m_item)
        for (QQuickItem* above = m_item->parentItem(); above && !engine;
             above = above->parentItem())
            engine = qmlEngine(above);
    if (!engine)
        return nullptr;
    // Looked up once per process, so the Theme type must be registered before the first call gets
    // here.
    static const int themeType = qmlTypeId("Norvane.Shell", 1, 0, "Theme");
    return engine->singletonInstance<Theme*>(themeType);
}

void ThemeScope::resolve() {
    SchemeColors* found = m_scheme;
    // A scope without a scheme is passed over, and the walk goes on above it.
    for (QQuickItem* above = m_item ? m_item->parentItem() : nullptr; !found && above;
         above = above->parentItem())
        if (ThemeScope* scope = existingScope(above))
            found = scope->m_scheme;
    if (!found)
        found = appTheme();
    if (found == m_colors)
        return;
    m_colors = found;
    Q_EMIT colorsChanged();
}

// Goes through the whole subtree, since an item without a scope may still have scoped children. A
// child with its own scheme resolves to the same result and emits nothing.
void ThemeScope::resolveBelow(QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
        if (ThemeScope* scope = existingScope(child))
            scope->resolve();
        resolveBelow(child);
    }
}

} // namespace norvane::shell
