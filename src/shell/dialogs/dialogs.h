#pragma once

#include "shell/dialogs/dialog_route.h"
#ifndef Q_MOC_RUN
#include "shell/dialogs/safe_run.h"
#endif
#include "shell/layout/shell_types.h"
#include "shell/state/shell_state.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// Named options of showSheet.
struct SheetOptions {
    std::optional<double> maxWidth; // none: 360
    bool blur = true;
    bool forcePage = false;
};

// The one way the app shows modal dialogs, sheets and pages. Every route is pushed over the root
// view that attached itself (the root navigator), or over the window of the view given as context.
// Without either nothing is shown and the route ends at once with nothing.
class Dialogs final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Dialogs)
    // The app-wide loading flag (set while a guarded run that asked for it lasts), read.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged BINDABLE bindableLoading)
    // How many routes are open.
    Q_PROPERTY(int openRoutes READ openRoutes NOTIFY openRoutesChanged)

public:
    // No default constructor, so that QML goes through create().
    explicit Dialogs(QObject* parent);
    ~Dialogs() override;

    static Dialogs* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(Dialogs* dialogs);
    // The app's instance, else a process-wide one.
    [[nodiscard]] static Dialogs& instance();

    // Where the loading flag is read (in the app, loadingProvider).
    void setLoadingSlot(StateSlot<bool> slot);
    [[nodiscard]] bool loading() const { return m_loading.value(); }
    [[nodiscard]] QBindable<bool> bindableLoading() { return &m_loading; }

    // The root view (the root navigator).
    Q_INVOKABLE void attach(QQuickItem* root);
    Q_INVOKABLE void detach(QQuickItem* root);
    [[nodiscard]] QQuickItem* root() const { return m_root; }

    // options: context (a view), dismissible (default true).
    Q_INVOKABLE norvane::shell::DialogRoute* showCommonDialog(QQmlComponent* content,
                                                              const QVariantMap& properties = {},
                                                              const QVariantMap& options = {});
    // options: title (default the text of tip), confirmText (default the text of confirm),
    // context. The route pops true for confirm, false for cancel.
    Q_INVOKABLE norvane::shell::DialogRoute* showTipDialog(const QString& message,
                                                           const QVariantMap& options = {});
    // The builder gets sheetType ("page" or "sideSheet"). options: context, maxWidth, blur
    // (default true), forcePage.
    Q_INVOKABLE norvane::shell::DialogRoute* showSheet(QQmlComponent* builder,
                                                       const QVariantMap& properties = {},
                                                       const QVariantMap& options = {});
    // The builder gets sheetType "bottomSheet" on the mobile view, shown as a modal sheet at the
    // window's bottom, else "sideSheet" as showSheet shows it. options: context, maxWidth, blur.
    Q_INVOKABLE norvane::shell::DialogRoute* showAdaptiveSheet(QQmlComponent* builder,
                                                               const QVariantMap& properties = {},
                                                               const QVariantMap& options = {});
    // A page over everything: pushed as a page on the mobile view, as a page-sized modal
    // route on the others.
    Q_INVOKABLE norvane::shell::DialogRoute* openPage(QQmlComponent* content,
                                                      const QVariantMap& properties = {},
                                                      const QVariantMap& options = {});

    // A shell type as a component of the view's engine, for views that the type itself uses
    // (the option pick dialog is made of list items).
    Q_INVOKABLE QQmlComponent* shellComponent(QQuickItem* context, const QString& type);

    [[nodiscard]] int openRoutes() const { return int(m_open.size()); }
    // The back request's first stop: ends the newest open route unless it was opened as not
    // dismissible, which stays and still takes the request; false when none is open.
    bool dismissTop();
    // The routes that are open, oldest first.
    [[nodiscard]] QList<DialogRoute*> routes() const;

    // For C++ callers: the value popped, none when dismissed.
    QCoro::Task<std::optional<QVariant>> commonDialog(QQmlComponent* content,
                                                      QVariantMap properties = {},
                                                      QQuickItem* context = nullptr,
                                                      bool dismissible = true);
    QCoro::Task<std::optional<bool>> tipDialog(QString message,
                                               std::optional<QString> title = std::nullopt,
                                               std::optional<QString> confirmText = std::nullopt);

Q_SIGNALS:
    void loadingChanged();
    void openRoutesChanged();

private:
    struct Push {
        QString kind{};
        QQmlComponent* content = nullptr;
        QVariantMap properties{};
        QQuickItem* context = nullptr;
        bool dismissible = true;
        QVariantMap view{}; // the route view's own settings
    };
    DialogRoute* push(Push push);
    QQmlComponent* component(QQmlEngine* engine, const QString& type);
    [[nodiscard]] QQuickItem* hostFor(QQuickItem* context) const;
    [[nodiscard]] QQuickItem* backdropFor(QQuickItem* context) const;
    static void endUnshown(DialogRoute* route);
    DialogRoute* pushSideSheet(QQmlComponent* builder, QVariantMap properties,
                               const QVariantMap& options, QQuickItem* context);

    QPointer<QQuickItem> m_root;
    StateSlot<bool> m_loadingSlot;
    Q_OBJECT_BINDABLE_PROPERTY(Dialogs, bool, m_loading, &Dialogs::loadingChanged)
    QList<QPointer<DialogRoute>> m_open;
    QHash<QPair<QQmlEngine*, QString>, QPointer<QQmlComponent>> m_components;
};

// What a failed guarded run shows: the transient message, or the tip dialog titled tip through
// the app's dialogs (looked up when shown).
class DialogsFailureSurface final : public SafeRunSurface {
public:
    void showMessage(const QString& text) override;
    void showTipDialog(const QString& text) override;
};

} // namespace norvane::shell
