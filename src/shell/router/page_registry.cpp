/*
 * Keeps two maps by page name for QML: components made from the entries, and state objects owned
 * elsewhere. The components need an engine, which create() supplies, and are made at the first
 * read of pages() after that. States can come and go at any time, each change announced by a
 * signal.
 */
#include "shell/router/page_registry.h"

#include "shell/util/app_instance.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace norvane::shell {

namespace {
QPointer<PageRegistry> installed;
}

PageRegistry::PageRegistry(QObject* parent, QList<PageEntry> entries)
    : QObject(parent), m_entries(std::move(entries)) {}

PageRegistry* PageRegistry::create(QQmlEngine* engine, QJSEngine*) {
    PageRegistry* registry = installedOrFresh(installed);
    // The first engine stays; later calls do not replace it while it lives.
    if (!registry->m_engine)
        registry->m_engine = engine;
    return registry;
}

void PageRegistry::setAppInstance(PageRegistry* registry) {
    installed = registry;
}

PageRegistry* PageRegistry::appInstance() {
    return installed;
}

QVariantMap PageRegistry::pages() {
    // Without an engine the empty map is returned and m_made stays false, so a later read can
    // still build the components.
    if (m_made || !m_engine)
        return m_pages;
    m_made = true;
    for (const PageEntry& entry : m_entries) {
        // The engine owns the components: they go with the pages made from them.
        auto* component = new QQmlComponent(m_engine, entry.url, m_engine);
        m_pages.insert(entry.page, QVariant::fromValue<QObject*>(component));
    }
    return m_pages;
}

void PageRegistry::setState(const QString& page, QObject* state) {
    // Read by QML, never owned by it.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    // Replaces an earlier state of the same page without deleting it.
    m_states.insert(page, state);
    Q_EMIT statesChanged();
}

void PageRegistry::removeState(const QString& page) {
    if (m_states.remove(page))
        Q_EMIT statesChanged();
}

QObject* PageRegistry::state(const QString& page) const {
    return m_states.value(page);
}

QVariantMap PageRegistry::states() const {
    QVariantMap states;
    // A state destroyed without removeState() leaves a null QPointer behind, which is skipped
    // here.
    for (auto it = m_states.begin(); it != m_states.end(); ++it)
        if (it.value())
            states.insert(it.key(), QVariant::fromValue<QObject*>(it.value()));
    return states;
}

} // namespace norvane::shell
