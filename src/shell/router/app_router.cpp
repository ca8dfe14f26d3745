/*
 * Keeps a stack of pages and changes it only through paths that have been run through the
 * redirect. Going and pushing first resolve the path, then build an entry with its route, value
 * and validity, then alter the stack and signal. Handlers therefore see the new stack, and the
 * signal for the kind of change comes before the general one. A path that redirects too often
 * leaves the stack untouched.
 */
#include "shell/router/app_router.h"

#include "foundation/log/app_logger.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace norvane::shell {

AppRouter::AppRouter(bool authenticated, bool initialized, const QString& location, QObject* parent)
    : QObject(parent), m_authenticated(authenticated), m_initialized(initialized) {
    // A start location that never settles is used unredirected, so the stack begins with one
    // entry.
    const QString start = resolve(location).value_or(location);
    m_stack = {entryFor(location, start, {})};
}

std::optional<QString> AppRouter::resolve(const QString& path) const {
    QString current = path;
    for (int redirects = 0;; ++redirects) {
        const std::optional<QString> next = redirectFor(current, m_authenticated, m_initialized);
        // A redirect to the same path counts as settled; otherwise it would loop until the limit.
        if (!next || *next == current)
            return current;
        // The limit is tested only when another redirect is due, so exactly redirectLimit of them
        // are followed and the next one fails.
        if (redirects == redirectLimit) {
            foundation::AppLogger::log(u"Router: too many redirects from "_s + path,
                                       foundation::LogLevel::warning);
            return std::nullopt;
        }
        current = *next;
    }
}

RouteEntry AppRouter::entryFor(const QString& requested, const QString& resolved,
                               const QVariant& extra) const {
    RouteEntry entry;
    entry.path = resolved;
    entry.route = routeForPath(resolved);
    // A redirect lands elsewhere: the value was meant for the route asked for.
    entry.extra = resolved == requested ? extra : QVariant();
    // The check uses the entry's own value, which is already empty after a redirect, so a route
    // that requires one ends up invalid.
    entry.valid = entry.route && extraIsValid(entry.route->extra, entry.extra);
    return entry;
}

void AppRouter::go(const QString& path, const QVariant& extra) {
    const std::optional<QString> resolved = resolve(path);
    if (!resolved)
        return;
    m_stack = {entryFor(path, *resolved, extra)};
    Q_EMIT reset();
    Q_EMIT stackChanged();
}

void AppRouter::push(const QString& path, const QVariant& extra) {
    const std::optional<QString> resolved = resolve(path);
    if (!resolved)
        return;
    m_stack.append(entryFor(path, *resolved, extra));
    Q_EMIT pushed();
    Q_EMIT stackChanged();
}

bool AppRouter::pop() {
    // The bottom entry is never removed, so the stack keeps at least one page.
    if (!canPop())
        return false;
    m_stack.removeLast();
    Q_EMIT popped();
    Q_EMIT stackChanged();
    return true;
}

void AppRouter::invalidRouteBack() {
    if (!pop())
        go(u"/"_s);
}

QVariantMap AppRouter::entryAt(int index) const {
    if (index < 0 || index >= m_stack.size())
        return {};
    const RouteEntry& entry = m_stack[index];
    // A valid entry has a route, which is why the page is read without a null test while name,
    // title and place check for one. An unknown path gets empty texts and the top-level place.
    return {
        {u"path"_s, entry.path},
        {u"name"_s, entry.route ? entry.route->name : QString()},
        {u"page"_s, entry.valid ? entry.route->page : u"InvalidRoutePage"_s},
        {u"titleKey"_s, entry.route ? entry.route->titleKey : QString()},
        {u"place"_s,
         entry.route && entry.route->place == RoutePlace::shell ? u"shell"_s : u"topLevel"_s},
        {u"extra"_s, entry.extra},
        {u"valid"_s, entry.valid},
    };
}

} // namespace norvane::shell
