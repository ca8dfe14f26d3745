#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// One screen of a screen module, under the route table's page name.
struct PageEntry {
    QString page;
    QUrl url;

    bool operator==(const PageEntry&) const = default;
};

// The pages the screen modules bring, as the router view takes them: components by page name.
// A page name without an entry is shown as the placeholder with the route's title.
class PageRegistry final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(PageRegistry)
    Q_PROPERTY(QVariantMap pages READ pages CONSTANT)

public:
    explicit PageRegistry(QObject* parent, QList<PageEntry> entries = {});

    static PageRegistry* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(PageRegistry* registry);

    [[nodiscard]] const QList<PageEntry>& entries() const { return m_entries; }
    // The components, made with the engine that asked first; a later entry of a name wins.
    [[nodiscard]] QVariantMap pages();

private:
    QList<PageEntry> m_entries;
    QPointer<QQmlEngine> m_engine;
    QVariantMap m_pages;
    bool m_made = false;
};

} // namespace norvane::shell
