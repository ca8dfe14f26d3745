#include "shell/router/page_registry.h"

#include "shell/util/app_instance.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace norvane::shell {

namespace {
QPointer<PageRegistry> appInstance;
}

PageRegistry::PageRegistry(QObject* parent, QList<PageEntry> entries)
    : QObject(parent), m_entries(std::move(entries)) {}

PageRegistry* PageRegistry::create(QQmlEngine* engine, QJSEngine*) {
    PageRegistry* registry = installedOrFresh(appInstance);
    if (!registry->m_engine)
        registry->m_engine = engine;
    return registry;
}

void PageRegistry::setAppInstance(PageRegistry* registry) {
    appInstance = registry;
}

QVariantMap PageRegistry::pages() {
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

} // namespace norvane::shell
