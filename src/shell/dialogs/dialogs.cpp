/*
 * Turns requests for dialogs, sheets and pages into DialogRoute objects and shows them in a
 * DialogRouteView over a window. The show methods reduce their options to a Push, and push() finds
 * the host window and the QML engine, builds the view and keeps the route in m_open until it
 * finishes. A request that cannot be shown still returns a route, which ends with nothing on a
 * later turn of the event loop. A root has to be attached before calls without a context can show
 * anything. The coroutine methods wrap the same routes and wait for their result.
 */
#include "shell/dialogs/dialogs.h"

#include "shell/dialogs/sheet_layout.h"

#include "foundation/errors/unhandled.h"
#include "foundation/log/message_queue.h"
#include "l10n/app_texts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace norvane::shell {

namespace {
// A QPointer, so once the app's object is destroyed this reads as null and instance() falls back
// to the shared one.
QPointer<Dialogs> appInstance;

std::shared_ptr<l10n::AppTexts> texts() {
    auto current = l10n::AppTexts::current();
    return current ? current : l10n::AppTexts::placeholder();
}

// A missing entry, or an object that is not a QQuickItem, gives null, which callers treat as "use
// the attached root".
QQuickItem* contextOf(const QVariantMap& options) {
    return qobject_cast<QQuickItem*>(options.value(QStringLiteral("context")).value<QObject*>());
}

// QML's undefined arrives as an invalid variant and null as a null one; both mean "not given" and
// take the fallback.
bool flag(const QVariantMap& options, const char* name, bool fallback) {
    const QVariant value = options.value(QString::fromLatin1(name));
    return value.isValid() && !value.isNull() ? value.toBool() : fallback;
}

// An empty text counts as given: {title: ""} yields an empty title, not the default one.
std::optional<QString> text(const QVariantMap& options, const char* name) {
    const QVariant value = options.value(QString::fromLatin1(name));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}
} // namespace

Dialogs::Dialogs(QObject* parent) : QObject(parent), m_loadingSlot(StateSlot<bool>::local(false)) {
    m_loading.setBinding([this] { return m_loadingSlot.read(); });
}

Dialogs::~Dialogs() = default;

// The QML engine would otherwise take ownership of the singleton and delete it on shutdown, though
// it is either a static or the app's own object.
Dialogs* Dialogs::create(QQmlEngine*, QJSEngine*) {
    Dialogs* dialogs = &instance();
    QJSEngine::setObjectOwnership(dialogs, QJSEngine::CppOwnership);
    return dialogs;
}

// An engine asks create() once and keeps the result, so this has to run before QML first uses
// Dialogs; later changes reach C++ callers of instance() only.
void Dialogs::setAppInstance(Dialogs* dialogs) {
    appInstance = dialogs;
}

Dialogs& Dialogs::instance() {
    static Dialogs shared(nullptr);
    return appInstance ? *appInstance : shared;
}

void Dialogs::setLoadingSlot(StateSlot<bool> slot) {
    m_loadingSlot = std::move(slot);
    // m_loadingSlot is a plain member, so assigning it notifies nobody. Setting the binding again
    // makes m_loading read the new slot.
    m_loading.setBinding([this] { return m_loadingSlot.read(); });
}

void Dialogs::attach(QQuickItem* root) {
    m_root = root;
}

void Dialogs::detach(QQuickItem* root) {
    // A new root may attach before the old one detaches; the late detach of the old root must not
    // clear the new one.
    if (m_root == root)
        m_root = nullptr;
}

// A context that is not in a window falls through to the attached root. Null means there is
// nowhere to show a route.
QQuickItem* Dialogs::hostFor(QQuickItem* context) const {
    if (context && context->window())
        return context->window()->contentItem();
    if (m_root && m_root->window())
        return m_root->window()->contentItem();
    return nullptr;
}

QQuickItem* Dialogs::backdropFor(QQuickItem* context) const {
    // The view below the window's overlay, so that a blur of it never takes in the route.
    QQuickItem* item = context ? context : m_root.data();
    if (!item || !item->window())
        return nullptr;
    QQuickItem* content = item->window()->contentItem();
    if (item == content)
        return item;
    // Climbs to the direct child of the content item: for a button inside a column inside a page,
    // the result is the page. The route view is parented to the content item itself, so it becomes
    // a sibling of that page.
    while (item->parentItem() && item->parentItem() != content)
        item = item->parentItem();
    return item;
}

void Dialogs::endUnshown(DialogRoute* route) {
    // The zero timer lets the caller receive the route and connect or await before it ends. With
    // the route as context object, the call is dropped if the route is deleted first. Afterwards
    // the route deletes itself, so a raw pointer to it must not be kept.
    QTimer::singleShot(0, route, [route] {
        route->dismiss();
        route->deleteLater();
    });
}

QQmlComponent* Dialogs::shellComponent(QQuickItem* context, const QString& type) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    return engine ? component(engine, type) : nullptr;
}

bool Dialogs::dismissTop() {
    // A separate list, because dismiss() makes the finished handler set up in push() remove the
    // route from m_open at once.
    const QList<DialogRoute*> open = routes();
    if (open.isEmpty())
        return false;
    // A route opened as not dismissible waits for its own answer; the back request stops here,
    // so nothing below it is left either.
    if (open.last()->dismissible())
        open.last()->dismiss();
    return true;
}

QList<DialogRoute*> Dialogs::routes() const {
    QList<DialogRoute*> open;
    for (const auto& route : m_open)
        if (route)
            open.append(route);
    return open;
}

QQmlComponent* Dialogs::component(QQmlEngine* engine, const QString& type) {
    const auto key = qMakePair(engine, type);
    // Components are children of their engine, so the QPointer turns null when the engine goes. A
    // new engine at the same address then gets a fresh component, not a dangling one.
    if (auto found = m_components.value(key))
        return found;
    auto* made = new QQmlComponent(engine, engine);
    // The document is compiled from memory, with `type` pasted in as it stands, so it must be the
    // name of a type in Norvane.Shell. The URL only names the document.
    made->setData("import Norvane.Shell\n" + type.toUtf8() + " {}\n",
                  QUrl(QStringLiteral("qrc:/norvane-dialogs/") + type + QStringLiteral(".qml")));
    if (made->isError())
        qWarning().noquote() << made->errorString();
    // A component with errors is cached too; creating an object from it gives null, which push()
    // handles by ending the route.
    m_components.insert(key, made);
    return made;
}

DialogRoute* Dialogs::push(Push push) {
    QQuickItem* host = hostFor(push.context);
    // The context's engine is preferred, then the root's. Items created in plain C++ have none, in
    // which case the content component's engine serves.
    QQmlEngine* engine = host ? qmlEngine(push.context ? push.context : m_root.data()) : nullptr;
    if (!engine && push.content)
        engine = qmlEngine(push.content);
    auto* route = new DialogRoute(push.kind, push.dismissible);
    if (!host || !engine || !push.content) {
        // No navigator to push on: nothing shows; the route ends with nothing once the caller
        // has had the chance to listen.
        endUnshown(route);
        return route;
    }
    QQmlComponent* viewComponent = component(engine, QStringLiteral("DialogRouteView"));
    // The caller's view settings go in first, so the four entries below win over any of the same
    // name. Passing them as initial properties has them set before the view completes.
    QVariantMap initial = push.view;
    initial.insert(QStringLiteral("route"), QVariant::fromValue(route));
    initial.insert(QStringLiteral("content"), QVariant::fromValue(push.content));
    initial.insert(QStringLiteral("contentProperties"), push.properties);
    initial.insert(QStringLiteral("backdrop"), QVariant::fromValue(backdropFor(push.context)));
    QObject* view = viewComponent->createWithInitialProperties(initial);
    if (!view) {
        qWarning().noquote() << viewComponent->errorString();
        endUnshown(route);
        return route;
    }
    // From here the view owns the route: if the view is destroyed early, the route's destructor
    // ends it with nothing and waiting callers resume.
    route->setParent(view);
    // The view goes once it has closed (after its exit transition).
    connect(view, SIGNAL(closed()), view, SLOT(deleteLater()));
    // The QObject parent ties the view's lifetime to the host, while the "parent" property places
    // it on screen. That property is set by name because the view's type is known only to QML.
    view->setParent(host);
    view->setProperty("parent", QVariant::fromValue(host));
    m_open.append(route);
    Q_EMIT openRoutesChanged();
    connect(route, &QObject::destroyed, this, [this] {
        // When destroyed is emitted, QPointers to the route already read as null, so the sweep
        // looks for null entries instead of the route.
        m_open.removeIf([](const QPointer<DialogRoute>& each) { return each.isNull(); });
        Q_EMIT openRoutesChanged();
    });
    // The route leaves m_open as soon as it has its result, while the view may still be playing
    // its exit transition. Both handlers are connected before open is invoked, so a route that
    // ends during opening is removed as well.
    connect(route, &DialogRoute::finished, this, [this, route] {
        m_open.removeAll(route);
        Q_EMIT openRoutesChanged();
    });
    QMetaObject::invokeMethod(view, "open");
    return route;
}

DialogRoute* Dialogs::showCommonDialog(QQmlComponent* content, const QVariantMap& properties,
                                       const QVariantMap& options) {
    return push({.kind = QStringLiteral("dialog"),
                 .content = content,
                 .properties = properties,
                 .context = contextOf(options),
                 .dismissible = flag(options, "dismissible", true)});
}

DialogRoute* Dialogs::showTipDialog(const QString& message, const QVariantMap& options) {
    QQuickItem* context = contextOf(options);
    QQuickItem* anchor = context ? context : m_root.data();
    QQmlEngine* engine = anchor ? qmlEngine(anchor) : nullptr;
    QVariantMap properties{
        {QStringLiteral("title"), text(options, "title").value_or(texts()->tip())},
        {QStringLiteral("message"), message},
        {QStringLiteral("confirmText"), text(options, "confirmText").value_or(texts()->confirm())},
    };
    // Without an anchor there is no engine to build TipDialog with; the null content makes push()
    // return a route that ends unshown.
    return push({.kind = QStringLiteral("dialog"),
                 .content = engine ? component(engine, QStringLiteral("TipDialog")) : nullptr,
                 .properties = properties,
                 .context = context});
}

DialogRoute* Dialogs::showSheet(QQmlComponent* builder, const QVariantMap& properties,
                                const QVariantMap& options) {
    QQuickItem* context = contextOf(options);
    QQuickItem* host = hostFor(context);
    // Without a host the width counts as 0; whichever kind is chosen, push() then ends the route
    // unshown.
    const double width = host ? host->width() : 0;
    if (sheetTypeFor(width, flag(options, "forcePage", false)) == SheetType::page) {
        // sheetType is written into a copy of the properties and replaces any value the caller
        // gave. The options are passed on whole, so openPage() still sees the context and
        // transition.
        QVariantMap built = properties;
        built.insert(QStringLiteral("sheetType"), QStringLiteral("page"));
        return openPage(builder, built, options);
    }
    return pushSideSheet(builder, properties, options, context);
}

DialogRoute* Dialogs::showAdaptiveSheet(QQmlComponent* builder, const QVariantMap& properties,
                                        const QVariantMap& options) {
    QQuickItem* context = contextOf(options);
    QQuickItem* host = hostFor(context);
    if (adaptiveSheetTypeFor(host ? host->width() : 0) == SheetType::sideSheet)
        return pushSideSheet(builder, properties, options, context);
    QVariantMap built = properties;
    built.insert(QStringLiteral("sheetType"), QStringLiteral("bottomSheet"));
    return push({.kind = QStringLiteral("bottomSheet"),
                 .content = builder,
                 .properties = built,
                 .context = context});
}

DialogRoute* Dialogs::pushSideSheet(QQmlComponent* builder, QVariantMap properties,
                                    const QVariantMap& options, QQuickItem* context) {
    SheetOptions sheet;
    // An absent, undefined or null maxWidth leaves the optional empty, and the default is used
    // below; {maxWidth: 480} gives the view a sheetMaxWidth of 480.
    if (const QVariant maxWidth = options.value(QStringLiteral("maxWidth"));
        maxWidth.isValid() && !maxWidth.isNull())
        sheet.maxWidth = maxWidth.toDouble();
    sheet.blur = flag(options, "blur", true);
    properties.insert(QStringLiteral("sheetType"), QStringLiteral("sideSheet"));
    return push({.kind = QStringLiteral("sideSheet"),
                 .content = builder,
                 .properties = std::move(properties),
                 .context = context,
                 .view = {{QStringLiteral("sheetMaxWidth"),
                           sheet.maxWidth ? *sheet.maxWidth : defaultSideSheetMaxWidth},
                          {QStringLiteral("blur"), sheet.blur}}});
}

DialogRoute* Dialogs::openPage(QQmlComponent* content, const QVariantMap& properties,
                               const QVariantMap& options) {
    QQuickItem* context = contextOf(options);
    QQuickItem* host = hostFor(context);
    const bool mobile = host && viewModeForWidth(host->width()) == ViewMode::mobile;
    return push({.kind = QStringLiteral("page"),
                 .content = content,
                 .properties = properties,
                 .context = context,
                 .view = {{QStringLiteral("mobile"), mobile},
                          {QStringLiteral("transition"),
                           options.value(QStringLiteral("transition")).toString()}}});
}

QCoro::Task<std::optional<QVariant>> Dialogs::commonDialog(QQmlComponent* content,
                                                           QVariantMap properties,
                                                           QQuickItem* context, bool dismissible) {
    // A QPointer, since the view that owns the route can be destroyed while this coroutine is
    // suspended. The route is not touched after the wait.
    QPointer<DialogRoute> route =
        showCommonDialog(content, properties,
                         {{QStringLiteral("context"), QVariant::fromValue<QObject*>(context)},
                          {QStringLiteral("dismissible"), dismissible}});
    if (!route || route->isFinished())
        co_return route ? route->value() : std::nullopt;
    // The named task lives in the coroutine frame, so it lasts until the wait is over.
    auto waiting = route->result();
    co_return co_await waiting;
}

QCoro::Task<std::optional<bool>> Dialogs::tipDialog(QString message, std::optional<QString> title,
                                                    std::optional<QString> confirmText) {
    QVariantMap options;
    // Absent texts are left out of the options, so showTipDialog() fills in its defaults. No
    // context is passed, so the dialog appears over the attached root.
    if (title)
        options.insert(QStringLiteral("title"), *title);
    if (confirmText)
        options.insert(QStringLiteral("confirmText"), *confirmText);
    QPointer<DialogRoute> route = showTipDialog(message, options);
    std::optional<QVariant> value;
    if (route && !route->isFinished()) {
        auto waiting = route->result();
        value = co_await waiting;
    } else if (route) {
        value = route->value();
    }
    // Keeps three outcomes apart: none for a dismissed dialog, otherwise the popped value as true
    // or false.
    if (!value)
        co_return std::nullopt;
    co_return value->toBool();
}

void DialogsFailureSurface::showMessage(const QString& text) {
    // The qualification matters: a bare showMessage would find this method first and call itself.
    foundation::showMessage(text);
}

void DialogsFailureSurface::showTipDialog(const QString& text) {
    // The error dialog always bears the tip title, whatever the run was called.
    Dialogs::instance().showTipDialog(text, QVariantMap{});
}

} // namespace norvane::shell
