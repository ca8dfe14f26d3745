#pragma once

#include <QHash>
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
// A page name without an entry is shown as the placeholder with the route's title. Beside them
// the page states the root built, by page name: a page made while its name has one is created
// with it as its `state`.
class PageRegistry final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(PageRegistry)
    Q_PROPERTY(QVariantMap pages READ pages CONSTANT)
    Q_PROPERTY(QVariantMap states READ states NOTIFY statesChanged)

public:
    explicit PageRegistry(QObject* parent, QList<PageEntry> entries = {});

    static PageRegistry* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(PageRegistry* registry);
    [[nodiscard]] static PageRegistry* appInstance();

    [[nodiscard]] const QList<PageEntry>& entries() const { return m_entries; }
    // The components, made with the engine that asked first; a later entry of a name wins.
    [[nodiscard]] QVariantMap pages();

    // The state stays its owner's; the owner removes it before destroying it.
    void setState(const QString& page, QObject* state);
    void removeState(const QString& page);
    [[nodiscard]] QObject* state(const QString& page) const;
    [[nodiscard]] QVariantMap states() const;

Q_SIGNALS:
    void statesChanged();

private:
    QList<PageEntry> m_entries;
    QHash<QString, QPointer<QObject>> m_states;
    QPointer<QQmlEngine> m_engine;
    QVariantMap m_pages;
    bool m_made = false;
};

} // namespace norvane::shell
