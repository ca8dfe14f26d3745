#pragma once

#include "shell/router/route_table.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// One page of the router's stack.
struct RouteEntry {
    QString path;
    const RouteDef* route = nullptr; // none for a path outside the table
    QVariant extra;
    // False when the route is unknown or its value is missing or wrong: the invalid-route page.
    bool valid = false;
};

// The router of the ready app: a stack of locations whose bottom is a shell route or a
// top-level route; every navigation passes the redirect, with the two values the router was
// built with, at most five times in a row. QML shows the stack; C++ decides it.
class AppRouter final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_DISABLE_COPY_MOVE(AppRouter)
    Q_PROPERTY(QString location READ location NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY stackChanged)
    Q_PROPERTY(bool authenticated READ authenticated CONSTANT)
    Q_PROPERTY(bool initialized READ initialized CONSTANT)

public:
    // Starts at the location after its redirect.
    AppRouter(bool authenticated, bool initialized, const QString& location,
              QObject* parent = nullptr);

    [[nodiscard]] bool authenticated() const { return m_authenticated; }
    [[nodiscard]] bool initialized() const { return m_initialized; }
    [[nodiscard]] const QList<RouteEntry>& stack() const { return m_stack; }
    [[nodiscard]] QString location() const {
        return m_stack.isEmpty() ? QString() : m_stack.last().path;
    }
    [[nodiscard]] int depth() const { return int(m_stack.size()); }
    [[nodiscard]] bool canPop() const { return m_stack.size() > 1; }

    // Replaces the whole stack by the location (after the redirect).
    Q_INVOKABLE void go(const QString& path, const QVariant& extra = {});
    // Puts the location (after the redirect) on top.
    Q_INVOKABLE void push(const QString& path, const QVariant& extra = {});
    // Goes back one page; false when nothing lies below.
    Q_INVOKABLE bool pop();
    // The invalid-route page's button: back when a page lies below, else home.
    Q_INVOKABLE void invalidRouteBack();

    // What QML needs to show one page: path, name, page, place ("shell", "topLevel"), extra,
    // valid.
    Q_INVOKABLE QVariantMap entryAt(int index) const;

Q_SIGNALS:
    // The stack was replaced (go), grown by one (push) or shrunk by one (pop).
    void reset();
    void pushed();
    void popped();
    void stackChanged();

private:
    // The location after the redirect; none when the redirect limit was passed.
    [[nodiscard]] std::optional<QString> resolve(const QString& path) const;
    [[nodiscard]] RouteEntry entryFor(const QString& requested, const QString& resolved,
                                      const QVariant& extra) const;

    bool m_authenticated;
    bool m_initialized;
    QList<RouteEntry> m_stack;
};

} // namespace norvane::shell
