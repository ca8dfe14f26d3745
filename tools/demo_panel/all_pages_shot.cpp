// norvane-shots OUTDIR: the app as it runs against the demo panel, signed in, with every page of
// the page registry and the route table and the shell's dialogs saved as
// OUTDIR/<page>_<language>_<theme>.png in each language, light and dark. A route's page is shown
// by going to its location; a registered page without a route is opened over the app as the
// pages open their sub-pages, with its registered state (or the part of one its parent page
// hands it). Every dialog and sheet is opened over the home page as the app opens it, with the
// properties the app gives it. Ends with the list of pages that fell back to the placeholder or
// could not be shown.
#include "demo_app.h"

#include "app/controllers/shell_startup_dialogs.h"

#include "l10n/app_locale.h"
#include "l10n/app_texts.h"
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/plan_list_controller.h"
#include "panel/commerce/plan_records.h"
#include "panel/net/service_registry.h"
#include "screens/proxy/home_page_state.h"
#include "screens/proxy/proxies_screens.h"
#include "screens/settings/settings_screens.h"
#include "screens/settings/theme_page_state.h"
#include "screens/settings/tools_page_state.h"
#include "shell/dialogs/dialog_route.h"
#include "shell/dialogs/dialogs.h"
#include "shell/router/app_router.h"
#include "shell/router/app_shell.h"
#include "shell/router/page_registry.h"
#include "shell/router/route_table.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <cstdio>

using namespace norvane;

namespace {

// One way of putting a page on the screen, and taking it off again.
struct Shown {
    bool ok = false;
    QString problem;
    QPointer<shell::DialogRoute> route;
};

// A dialog of the set: how the app opens it; when it is not a route of the dialogs, what tells
// it is shown and what closes it (a route is dismissed).
struct DialogShot {
    // Used both as the image's file name and as the key under which a failure is listed.
    QString name;
    std::function<void()> open;
    // When empty, the dialog counts as shown if opening it added at least one new route to the
    // dialogs.
    std::function<bool()> shown = {};
    // Runs before the new routes are dismissed; when empty, dismissing them is all that is done.
    std::function<void()> close = {};
};

// A dialog the app opens from its QML: the call made over the root view with the dialog's type
// as `content` (none: the call names it), `state` the state registered under a page name and
// `methods` the demo panel's payment methods, as the purchase page's state lists them, `theme`
// the theme page's state and `context` the root view.
struct QmlOpen {
    // When empty, no import is added, because the imports that openFromQml always writes already
    // cover the type.
    QString module;
    QString type;
    // Pasted as it stands into the body of a QML function, so it must be a valid JavaScript
    // statement without its closing semicolon.
    QString call;
    // When empty, `state` stays null in the call.
    QString statePage = {};
};

// Walks the running app through its pages and dialogs and grabs the one window after each step.
// The order is prepare(), runAll(), report(): the first finds the window and the tools page that
// the second uses without checking, and the last sums up what was gathered. Since everything
// shares that window, each page or dialog is closed again before the next one opens.
class Shots {
public:
    // The app is held by reference and must outlive this object.
    Shots(demo::DemoApp& app, QString out) : m_app(app), m_out(std::move(out)) {}

    // Fails only when sign-in, the window or the tools page is missing. Without a plan or an order
    // it goes on: the plan then stays an invalid QVariant and the trade number stays "0", and
    // those are what the routes get.
    bool prepare() {
        if (!m_app.signIn()) {
            std::fprintf(stderr, "the demo account did not sign in (at %s)\n",
                         qPrintable(m_app.location()));
            return false;
        }
        m_window = m_app.window();
        m_tools = m_app.state<screens::settings::ToolsPageState>(
            screens::settings::SettingsScreens::toolsPage());
        if (!m_window || !m_tools) {
            std::fprintf(stderr, "the app has no window or no tools page\n");
            return false;
        }
        // The shots are grabs of this window, so its size here decides the size of the images.
        m_window->resize(1000, 700);
        // The values the purchase and order detail routes take: a catalogue plan, an order.
        if (auto registry = m_app.registry()) {
            auto plans = registry->get<panel::PlanListController>();
            bool loaded = false;
            // The load runs detached and raises the flag when it ends; driving the loop on the
            // next line is what lets it make progress.
            run(plans->loadPlans(), loaded);
            m_app.drive([&] { return loaded; }, 20000);
            // Read only after the wait, since the provider's list is what the load fills.
            const auto list = m_app.scope()->read(panel::planListProvider);
            if (!list.isEmpty())
                m_plan = QVariant::fromValue(list.first());
            auto payment = registry->get<panel::PaymentController>();
            std::optional<QString> tradeNo;
            bool ordered = false;
            // With an empty catalogue the order is tried for plan id 1; a refused order leaves
            // tradeNo empty and the default number in use.
            runInto(payment->createOrder(std::nullopt, QStringLiteral("month_price"),
                                         list.isEmpty() ? 1 : list.first().id),
                    tradeNo, ordered);
            m_app.drive([&] { return ordered; }, 20000);
            if (tradeNo)
                m_tradeNo = *tradeNo;
            bool methodsLoaded = false;
            run(payment->loadPaymentMethods(), methodsLoaded);
            m_app.drive([&] { return methodsLoaded; }, 20000);
            // Each method is turned into a plain map so that QML can read id, name and icon as
            // properties; a missing icon becomes an empty string.
            for (const panel::DomainPaymentMethod& method :
                 m_app.scope()->read(panel::paymentMethodsProvider))
                m_methods.append(
                    QVariantMap{{QStringLiteral("id"), method.id},
                                {QStringLiteral("name"), method.name},
                                {QStringLiteral("icon"), method.icon.value_or(QString())}});
        }
        return true;
    }

    // Language is the outer loop and theme the inner one, so the wait for new texts happens once
    // per language. Three languages, for example, make six passes over all pages and dialogs.
    void runAll() {
        for (const l10n::Locale& locale : l10n::supportedLocales()) {
            const QString language = locale.toString();
            m_tools->setLocale(language);
            const QString expected = l10n::AppTexts::in(language)->xboardHome();
            // The switch is known to be complete when the current texts give the same home label
            // as the texts of the wanted language, so no shot of this pass is started while the
            // old language is still showing.
            m_app.drive(
                [&] {
                    const auto current = l10n::AppTexts::current();
                    return current && current->xboardHome() == expected;
                },
                20000);
            for (const auto& [theme, mode] :
                 {std::pair{QStringLiteral("light"), foundation::AppThemeMode::light},
                  std::pair{QStringLiteral("dark"), foundation::AppThemeMode::dark}}) {
                // Set through the tools page's own theme state, the same object that the theme
                // dialogs are given below.
                m_tools->theme()->setThemeMode(int(mode));
                // Gives the change of colours time to finish before the first grab.
                settle(400);
                // A locale that prints as "en" gives the suffix "en_light", so the page HomePage
                // ends up in HomePage_en_light.png.
                shootEverything(language + u'_' + theme);
            }
        }
        // Back home, in the language the app started with.
        go(QStringLiteral("/"), {});
    }

    // The exit status is 0 as soon as one image was written; placeholders and pages that were not
    // shown are printed but do not change it. A placeholder page is still saved, so it counts
    // among the images too.
    int report() const {
        std::printf("wrote %lld images to %s\n", static_cast<long long>(m_written),
                    qPrintable(m_out));
        for (const QString& page : m_placeholders)
            std::printf("placeholder: %s\n", qPrintable(page));
        for (auto it = m_problems.begin(); it != m_problems.end(); ++it)
            std::printf("not shown: %s (%s)\n", qPrintable(it.key()), qPrintable(it.value()));
        return m_written > 0 ? 0 : 1;
    }

private:
    // The lambda captures nothing and takes the task and the flag as parameters, because a
    // coroutine keeps its parameters in its own frame, while captures would die with the temporary
    // lambda at the first suspension. If the task throws, the flag is never raised and the caller
    // waits until its limit.
    template <typename T> void run(QCoro::Task<T>&& task, bool& done) {
        foundation::runDetached(
            [](QCoro::Task<T> work, bool* flag) -> QCoro::Task<> {
                co_await std::move(work);
                *flag = true;
            }(std::move(task), &done),
            QStringLiteral("shots"));
    }
    // Like run(), but keeps the result. The value is stored before the flag is raised, so whoever
    // sees the flag can already read the value.
    template <typename T> void runInto(QCoro::Task<T>&& task, T& into, bool& done) {
        foundation::runDetached(
            [](QCoro::Task<T> work, T* value, bool* flag) -> QCoro::Task<> {
                *value = co_await std::move(work);
                *flag = true;
            }(std::move(task), &into, &done),
            QStringLiteral("shots"));
    }

    // Lets animations and loads end: the loop runs with frames drawn for a while.
    void settle(int ms) {
        QElapsedTimer real;
        real.start();
        // The clock ends the wait; the extra second in the limit keeps drive() from giving up
        // first.
        m_app.drive([&] { return real.elapsed() >= ms; }, ms + 1000);
    }

    // Does nothing when the shell or its router is not there; `extra` is the value that the
    // route's page receives along with the path.
    void go(const QString& path, const QVariant& extra) {
        if (shell::AppShell* appShell = m_app.shell())
            if (shell::AppRouter* router = appShell->router())
                router->go(path, extra);
    }

    // Only files really written are counted. Problems are keyed by name alone, so a page that
    // fails in several languages or themes is listed once, with the reason of its last failure.
    void save(const QString& name, const QString& suffix) {
        const QImage image = m_window->grabWindow();
        const QString file = QDir(m_out).filePath(name + u'_' + suffix + QStringLiteral(".png"));
        if (image.save(file))
            ++m_written;
        else
            m_problems.insert(name, QStringLiteral("could not write ") + file);
    }

    // One full pass in the current language and theme: first the routes, then registered pages
    // that no route showed, then the dialogs. `done` links the first two, so a page that has a
    // route is not opened a second time over the app.
    void shootEverything(const QString& suffix) {
        QSet<QString> done;
        // The route table's pages, at their locations.
        for (const shell::RouteDef& route : shell::appRoutes()) {
            // These two are not added to `done`, and that is what lets the loop over the registry
            // pick them up later.
            if (route.page == QStringLiteral("LoginPage") ||
                route.page == QStringLiteral("InitializationPage"))
                continue; // a signed-in, initialised app redirects away: shown over the app
            // Routes of the plan kind get the catalogue plan and those of the trade number kind
            // get the demo order; other routes get an invalid QVariant, meaning no extra value.
            const QVariant extra = route.extra == shell::RouteExtra::plan      ? m_plan
                                   : route.extra == shell::RouteExtra::tradeNo ? QVariant(m_tradeNo)
                                                                               : QVariant();
            go(route.path, extra);
            // Longer than the wait after closing, since the page may both slide in and load its
            // data.
            settle(700);
            // Recorded but not skipped: the image then shows the placeholder itself. Being a set,
            // the list names a page once however many passes found it.
            if (isPlaceholder(route))
                m_placeholders.insert(route.page);
            save(route.page, suffix);
            done.insert(route.page);
        }
        // Pages and dialogs opened from here on lie over the home page, not over whichever route
        // came last.
        go(QStringLiteral("/"), {});
        settle(300);
        // The registry's other pages, over the app with their states.
        shell::PageRegistry* registry = m_app.pages();
        // Without a registry the list is empty and the body never runs, so the registry can be
        // dereferenced inside the loop.
        for (const shell::PageEntry& entry :
             registry ? registry->entries() : QList<shell::PageEntry>()) {
            // Registered names that do not end in "Page" are passed over here; stateFor() also
            // relies on that ending when it cuts it off.
            if (done.contains(entry.page) || !entry.page.endsWith(QStringLiteral("Page")))
                continue;
            done.insert(entry.page);
            // A name of its own for each page, so that the lookup below finds this frame and not
            // one that is still closing.
            const QString surfaceName = QStringLiteral("shotSurface:") + entry.page;
            QVariantMap properties{{QStringLiteral("source"), entry.url},
                                   {QStringLiteral("objectName"), surfaceName}};
            // Without a state the property stays null and the frame loads the page with no initial
            // properties; a page that cannot be made that way leaves the loader empty.
            if (QObject* state = stateFor(*registry, entry.page))
                properties.insert(QStringLiteral("pageState"), QVariant::fromValue(state));
            // Held weakly, since the route may be finished and deleted while the loop is being
            // driven.
            QPointer<shell::DialogRoute> route =
                shell::Dialogs::instance().openPage(surface(), properties, {});
            settle(700);
            if (!route || route->isFinished()) {
                m_problems.insert(entry.page, QStringLiteral("the page did not open"));
                continue;
            }
            // An open route proves only that the frame exists. Its `shown` property tells whether
            // the loader inside it really made the page.
            const QQuickItem* shown = demo::DemoApp::item(surfaceName);
            if (!shown || !shown->property("shown").toBool()) {
                m_problems.insert(entry.page,
                                  QStringLiteral("no registered state it can be made with"));
                // The empty frame has to go as well, or it would lie under the next page.
                route->pop();
                settle(300);
                continue;
            }
            save(entry.page, suffix);
            route->pop();
            settle(300);
        }
        // The dialogs and sheets, over the home page.
        for (const DialogShot& dialog : dialogs())
            shootDialog(dialog, suffix);
    }

    // The opening calls return nothing that is used, so the dialog is recognised by comparing the
    // list of routes before and after.
    void shootDialog(const DialogShot& dialog, const QString& suffix) {
        shell::Dialogs& shown = shell::Dialogs::instance();
        const QList<shell::DialogRoute*> before = shown.routes();
        dialog.open();
        settle(600);
        QList<QPointer<shell::DialogRoute>> opened;
        // Prepending turns the order round: if routes() gains A and then B, `opened` holds B, A,
        // and B is dismissed first.
        for (shell::DialogRoute* route : shown.routes())
            if (!before.contains(route))
                opened.prepend(route);
        // A check of the dialog's own takes precedence, as something drawn without a route would
        // otherwise be reported as not opened.
        if (dialog.shown ? dialog.shown() : !opened.isEmpty())
            save(dialog.name, suffix);
        else
            m_problems.insert(dialog.name, QStringLiteral("the dialog did not open"));
        if (dialog.close)
            dialog.close();
        // Weak pointers are tested here because `close`, or the dismissal of the route before, may
        // already have deleted a route.
        for (const QPointer<shell::DialogRoute>& route : opened)
            if (route)
                route->dismiss();
        // The opener owns the component the dialog was made from, so it is deleted only after the
        // closing animation has had time to end. For dialogs not opened from QML it is null and
        // the delete does nothing.
        settle(300);
        delete m_opener;
    }

    // The table of dialogs, each opened as the app opens it.
    std::vector<DialogShot> dialogs() {
        // Gives a QML expression and not the text itself: "mixedPort" becomes
        // L10n.texts.mixedPort, which is evaluated when the dialog opens and so follows the
        // current language.
        const auto texts = [](const QString& key) { return QStringLiteral("L10n.texts.") + key; };
        std::vector<DialogShot> table{
            {QStringLiteral("TipDialog"),
             [] {
                 // The text is looked up when the dialog is opened, not when the table is built.
                 shell::Dialogs::instance().showTipDialog(
                     l10n::AppTexts::current() ? l10n::AppTexts::current()->tip() : QString(), {});
             }},
            {QStringLiteral("DisclaimerDialog"),
             [this] {
                 // Run detached because the coroutine waits on the dialog: the opening call must
                 // return so that the shot can be taken and the dialog dismissed. The startup
                 // object is passed as a parameter and not captured, for the same reason as in
                 // run().
                 foundation::runDetached(
                     [](app::ShellStartupDialogs& startup) -> QCoro::Task<> {
                         auto asking = startup.showDisclaimer();
                         (void)co_await asking;
                     }(m_startup),
                     QStringLiteral("shots"));
             }},
            {QStringLiteral("UpdateCheckDialog"), [this] { m_startup.showUpdate(update(), true); }},
            {QStringLiteral("PaymentWaitingOverlay"),
             [this] {
                 if (auto waiting = paymentWaiting()) {
                     waiting->show({}, {}, m_tradeNo);
                     // The step is set after show(), so the overlay is caught while waiting for
                     // the payment.
                     waiting->updateStep(panel::PaymentStep::waitingPayment);
                 }
             },
             [this] {
                 // The window's overlay, drawn only while it follows the app's manager.
                 const QQuickItem* overlay =
                     demo::DemoApp::item(QStringLiteral("paymentWaitingOverlay"));
                 return overlay && overlay->isVisible();
             },
             [this] {
                 // The overlay belongs to the window and is not among the routes, so it has to be
                 // hidden through its manager.
                 if (auto waiting = paymentWaiting())
                     waiting->hide();
             }},
            {QStringLiteral("TunGuideDialog"),
             [this] {
                 // The guide has no opening call of its own here; asking the home page to turn TUN
                 // on is what brings it up.
                 if (auto* home = m_app.state<screens::HomePageState>(QStringLiteral("HomePage")))
                     home->toggleTun(true);
             },
             [this] {
                 const auto* home = m_app.state<screens::HomePageState>(QStringLiteral("HomePage"));
                 return home && home->tunGuideOpen();
             },
             [this] {
                 // The guide is closed by answering it, so that the home page's state does not
                 // keep it open for the next shot.
                 if (auto* home = m_app.state<screens::HomePageState>(QStringLiteral("HomePage")))
                     home->answerTunGuide(false);
             }},
        };
        // Both proxy sheets are handed the state registered under this page name.
        const QString proxies = screens::ProxiesScreens::proxiesPage();
        // Each entry gives the image name, then the module, type, call and, where the call uses
        // `state`, the page whose state it is.
        const QList<std::pair<QString, QmlOpen>> fromQml{
            {QStringLiteral("ChangeMethodSheet"),
             {QStringLiteral("Norvane.Panel.Account"), QStringLiteral("ChangeMethodSheet"),
              QStringLiteral("Dialogs.showCommonDialog(content, {})")}},
            {QStringLiteral("InviteCodeDialog"),
             {QStringLiteral("Norvane.Panel.Account"), QStringLiteral("InviteCodeDialog"),
              QStringLiteral("Dialogs.showCommonDialog(content, {})")}},
            {QStringLiteral("LogoutConfirmSheet"),
             {QStringLiteral("Norvane.Panel.Account"), QStringLiteral("LogoutConfirmSheet"),
              QStringLiteral("Dialogs.showCommonDialog(content, {})")}},
            {QStringLiteral("ThemeModeDialog"),
             {QStringLiteral("Norvane.Panel.Account"), QStringLiteral("ThemeModeDialog"),
              QStringLiteral(
                  "Dialogs.showCommonDialog(content, { theme: SettingsScreens.tools.theme })")}},
            {QStringLiteral("PaymentMethodDialog"),
             {QStringLiteral("Norvane.Panel.Commerce"), QStringLiteral("PaymentMethodDialog"),
              QStringLiteral("Dialogs.showCommonDialog(content, { methods: methods })")}},
            {QStringLiteral("ProxiesStyleSheet"),
             {QStringLiteral("Norvane.Screens.Proxy"), QStringLiteral("ProxiesStyleSheet"),
              QStringLiteral("Dialogs.showAdaptiveSheet(content, { state: state })"), proxies}},
            {QStringLiteral("ProxyGroupSheet"),
             {QStringLiteral("Norvane.Screens.Proxy"), QStringLiteral("ProxyGroupSheet"),
              QStringLiteral("Dialogs.showAdaptiveSheet(content, { state: state })"), proxies}},
            {QStringLiteral("HotKeyDialog"),
             {{},
              QStringLiteral("HotKeyDialog"),
              QStringLiteral(
                  "Dialogs.showCommonDialog(content, { state: SettingsScreens.tools"
                  ".hotKeys.openDialog(SettingsScreens.tools.hotKeys.rows[0].action) })")}},
            {QStringLiteral("PaletteDialog"),
             {{},
              QStringLiteral("PaletteDialog"),
              QStringLiteral(
                  "Dialogs.showCommonDialog(content, { state: SettingsScreens.tools.theme })")}},
            {QStringLiteral("RestartCoreSheet"),
             {{},
              QStringLiteral("RestartCoreSheet"),
              QStringLiteral(
                  "Dialogs.showCommonDialog(content, { state: SettingsScreens.tools })")}},
            {QStringLiteral("InputDialog"),
             {{},
              QStringLiteral("InputDialog"),
              QStringLiteral("Dialogs.showCommonDialog(content, { title: %1, value: \"7890\", "
                             "resetValue: \"7890\" })")
                  .arg(texts(QStringLiteral("mixedPort")))}},
            {QStringLiteral("KeyValueDialog"),
             {{},
              QStringLiteral("KeyValueDialog"),
              QStringLiteral("Dialogs.showCommonDialog(content, { title: %1, keyField: { label: "
                             "%2, value: \"DIRECT\" }, valueField: { label: %3, value: "
                             "\"https://example.com/direct.png\" } })")
                  .arg(texts(QStringLiteral("iconConfiguration")), texts(QStringLiteral("key")),
                       texts(QStringLiteral("value")))}},
            // The theme page's choice of colour scheme, with the names it shows.
            {QStringLiteral("OptionPickDialog"),
             {{},
              {},
              QStringLiteral("Dialogs.showCommonDialog(Dialogs.shellComponent(context, "
                             "\"OptionPickDialog\"), { title: %1, options: theme.variants.map("
                             "v => v.value), value: theme.variant, textOf: v => theme.variants[v]"
                             ".label })")
                  .arg(texts(QStringLiteral("colorSchemes")))}},
        };
        // `how` is captured by copy, because this list is gone by the time the table's functions
        // run.
        for (const auto& [name, how] : fromQml)
            table.push_back({name, [this, how] { openFromQml(how); }});
        return table;
    }

    // A new version that a check could find, with a few notes.
    static app::UpdateCheckState update() {
        // Filled in by hand, so the dialog can be shown without any check for updates being made.
        app::UpdateCheckState state;
        state.hasUpdate = true;
        // The dialog always gets some current version, even when the application has none set.
        state.currentVersion = QCoreApplication::applicationVersion().isEmpty()
                                   ? QStringLiteral("1.0.0")
                                   : QCoreApplication::applicationVersion();
        state.latestVersion = QStringLiteral("9.1.0");
        state.updateUrl = QStringLiteral("https://example.com/download");
        state.releaseNotes = QStringLiteral("- Faster node switching\n- Fixes to the TUN mode\n"
                                            "- New colour schemes");
        return state;
    }

    // Null when the app has no registry, which is why the callers test the result.
    [[nodiscard]] std::shared_ptr<panel::PaymentWaitingManager> paymentWaiting() const {
        auto registry = m_app.registry();
        return registry ? registry->get<panel::PaymentWaitingManager>() : nullptr;
    }

    // Writes a small QML object around the call, creates it and invokes its open(). For
    // ThemeModeDialog the source imports Norvane.Panel.Account, declares `content` as Component {
    // ThemeModeDialog {} } and has the showCommonDialog call as the body of open(). On failure no
    // route appears, so shootDialog() lists the dialog as not opened.
    void openFromQml(const QmlOpen& how) {
        QQmlEngine* engine = qmlEngine(m_window);
        if (!engine)
            return;
        // arg() with two values fills both markers in one pass, so nothing inside the type or the
        // call is itself taken for a marker. It applies to the last literal only, not to the
        // imports in front of it.
        const QString source =
            QStringLiteral("import QtQuick\nimport Norvane.Shell\nimport Norvane.L10n\n"
                           "import Norvane.Screens.Settings\n") +
            (how.module.isEmpty() ? QString() : QStringLiteral("import ") + how.module + u'\n') +
            QStringLiteral("QtObject {\n"
                           "    property var state: null\n"
                           "    property var methods: []\n"
                           "    property Item context: null\n"
                           "    readonly property var theme: SettingsScreens.tools.theme\n"
                           "    readonly property Component content: %1\n"
                           "    function open() { %2; }\n"
                           "}\n")
                .arg(how.type.isEmpty()
                         ? QStringLiteral("null")
                         : QStringLiteral("Component { ") + how.type + QStringLiteral(" {} }"),
                     how.call);
        auto* component = new QQmlComponent(engine, m_window);
        component->setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/norvane-shots/Opener.qml")));
        // Imports may still be loading after setData(), and a component that is not ready cannot
        // create anything.
        m_app.drive([component] { return !component->isLoading(); }, 10000);
        // Given as initial properties so that they are in place before open() reads them;
        // `context` is the root view, which the shell's own components are looked up from.
        QVariantMap properties{
            {QStringLiteral("methods"), m_methods},
            {QStringLiteral("context"),
             QVariant::fromValue(static_cast<QObject*>(shell::Dialogs::instance().root()))}};
        if (!how.statePage.isEmpty())
            properties.insert(QStringLiteral("state"),
                              QVariant::fromValue(m_app.pageState(how.statePage)));
        m_opener =
            component->isReady() ? component->createWithInitialProperties(properties) : nullptr;
        if (!m_opener) {
            std::fprintf(stderr, "%s\n", qPrintable(component->errorString()));
            delete component;
            return;
        }
        // Moves the component from the window to the opener, so that deleting the opener after the
        // shot frees both and nothing piles up over the passes.
        component->setParent(m_opener);
        QMetaObject::invokeMethod(m_opener, "open");
    }

    // A page on the app's surface, as the frame its parent page opens it in gives it one.
    QQmlComponent* surface() {
        // Made once and used for every page in every pass; what differs is passed as properties
        // when a page is opened.
        if (m_surface)
            return m_surface;
        QQmlEngine* engine = qmlEngine(m_window);
        if (!engine) {
            std::fprintf(stderr, "the window has no QML engine\n");
            return nullptr;
        }
        // Owned by the window; the weak pointer turns null if the window takes it along.
        m_surface = new QQmlComponent(engine, m_window);
        // The loader sets its source only on completion, when the frame's own properties have
        // arrived, and passes the state along as an initial property, so a page that requires
        // `state` can be made. Without a state it passes an empty object, so that a page lacking
        // such a property is not given one.
        m_surface->setData("import QtQuick\nimport Norvane.Shell\n"
                           "Rectangle {\n"
                           "    id: frame\n"
                           "    property url source\n"
                           "    property var pageState: null\n"
                           "    readonly property bool shown: loader.item !== null\n"
                           "    color: Theme.surface\n"
                           "    Loader {\n"
                           "        id: loader\n"
                           "        anchors.fill: parent\n"
                           "        Component.onCompleted: setSource(frame.source,\n"
                           "            frame.pageState ? { state: frame.pageState } : {})\n"
                           "    }\n"
                           "}\n",
                           QUrl(QStringLiteral("qrc:/norvane-shots/PageSurface.qml")));
        m_app.drive([this] { return !m_surface->isLoading(); }, 10000);
        if (!m_surface->isReady())
            std::fprintf(stderr, "%s\n", qPrintable(m_surface->errorString()));
        return m_surface;
    }

    // The page's registered state; for a page shown inside another, the part of a registered
    // state its parent hands it: the property named as the page ("dns" for DnsSettingsPage).
    static QObject* stateFor(const shell::PageRegistry& registry, const QString& page) {
        // Looks in three places, the surest first: the page's own state, the state of the page
        // listed as its lender, then a matching property of any registered state.
        if (QObject* own = registry.state(page))
            return own;
        // Pages that another page shows with that page's own state.
        static const QMap<QString, QString> borrowed{
            {QStringLiteral("DeveloperOptionsPage"), QStringLiteral("AboutPage")}};
        // The recursion ends at once, since the lender is not itself in the map.
        if (const auto lender = borrowed.constFind(page); lender != borrowed.cend())
            return stateFor(registry, *lender);
        // Cuts off "Page", so DnsSettingsPage becomes "dnssettings". The callers pass only names
        // with that ending.
        const QString base = page.chopped(4).toLower();
        const QVariantMap states = registry.states();
        for (const QVariant& value : states) {
            const QObject* state = value.value<QObject*>();
            if (!state)
                continue;
            const QMetaObject* meta = state->metaObject();
            // Starts after the inherited properties, so names such as objectName are not compared.
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
                const QString name = QString::fromLatin1(meta->property(i).name()).toLower();
                // Either name may be the longer one: the property "dns" is a prefix of
                // "dnssettings", and a property "dnsSettings" would equally match a page named
                // DnsPage.
                if (!base.startsWith(name) && !name.startsWith(base))
                    continue;
                // Only a page state: a model or helper of the same name is not one.
                auto* part = meta->property(i).read(state).value<QObject*>();
                // The class name includes its namespaces, so only its end is compared. The first
                // match is returned, in the order of the state map and then of the properties.
                if (part && QByteArray(part->metaObject()->className()).endsWith("State"))
                    return part;
            }
        }
        return nullptr;
    }

    // The router view shows the placeholder for a page name without a component.
    bool isPlaceholder(const shell::RouteDef& route) const {
        // Without a registry no page has a component, so each route counts as a placeholder.
        shell::PageRegistry* registry = m_app.pages();
        return !registry || !registry->pages().contains(route.page);
    }

    demo::DemoApp& m_app;
    QString m_out;
    // Belongs to the app; set by prepare(), as is the tools page's state below.
    QQuickWindow* m_window = nullptr;
    QPointer<QQmlComponent> m_surface;
    screens::settings::ToolsPageState* m_tools = nullptr;
    // Stays invalid when the catalogue is empty.
    QVariant m_plan;
    QVariantList m_methods;
    app::ShellStartupDialogs m_startup;
    // What opened the dialog shown from QML; it holds the dialog's component while it is open.
    QPointer<QObject> m_opener;
    // Kept when no order could be made, so the order detail route and the payment overlay still
    // have a number to show.
    QString m_tradeNo = QStringLiteral("0");
    qsizetype m_written = 0;
    QSet<QString> m_placeholders;
    // Keyed by page or dialog name, with the latest reason as the value.
    QMap<QString, QString> m_problems;
};

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when it is constructed. A
    // platform that is already set is respected, so the run can also be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvane-shots OUTDIR\n");
        return 2;
    }
    // Made absolute at once, so a later change of the working directory cannot move the output.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out));
        return 1;
    }
    // Stays 1 when preparing fails or an exception comes before the report; only the report can
    // turn it into 0.
    int status = 1;
    try {
        // Delays as the stand-in core would measure them on a quiet network.
        demo::DemoApp app({{}, "test-delay=*:120"});
        app.start();
        // Declared after the app, so it is destroyed first and its reference to the app never
        // dangles.
        Shots shots(app, out);
        if (shots.prepare()) {
            shots.runAll();
            status = shots.report();
        }
        // Reached whether or not preparing succeeded, so a failed sign-in still shuts the app down
        // in order.
        app.quit();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "norvane-shots: %s\n", error.what());
    }
    return status;
}
