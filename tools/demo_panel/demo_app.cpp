/*
 * Hosts the client and its demo panel in one process and lets a caller move both along. The
 * constructor redirects the environment, starts the panel and installs the TLS defaults; start()
 * comes next, because the sealed asset needs the port the panel really got. After that drive()
 * turns the event loop and the clock together, and signIn() and quit() are conditions waited on
 * through it. The accessors look up live state at each call and can return null until the app has
 * got that far. The destructor undoes the process-wide changes once the root and the panel are
 * gone.
 */
#include "demo_app.h"

#include "app/bootstrap/app_close_coordinator.h"
#include "app/state/settings_providers.h"
#include "foundation/async/task_util.h"
#include "foundation/protection/crypto.h"
#include "panel/account/login_page_state.h"
#include "panel/account/user_auth_controller.h"
#include "panel/net/asset_key/panel_asset_key.h"
#include "panel/net/config_file_loader.h"
#include "shell/router/app_router.h"
#include "shell/router/app_shell.h"
#include "shell/router/page_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QThreadPool>
#include <stdexcept>

namespace norvane::demo {

namespace {

QString demoConfiguration() {
    QFile file(QStringLiteral(NORVANE_DEMO_CONFIG));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo panel configuration is missing");
    return QString::fromUtf8(file.readAll());
}

// Depth-first, parent before child, so with duplicate names the first in childItems() order wins.
// Hidden items match as well, which is why signIn() checks isVisible() itself.
QQuickItem* findItem(QQuickItem* from, const QString& name) {
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// The flag is taken by value so the coroutine frame shares its ownership: if quit() gives up at
// its bound, a close that ends later still writes to live memory.
QCoro::Task<> awaitClose(std::shared_ptr<bool> ended) {
    auto closing = app::AppCloseCoordinator::instance().close();
    co_await std::move(closing);
    *ended = true;
}

} // namespace

DemoApp::DemoApp(Options options) : m_options(std::move(options)) {
    QList<QPair<QByteArray, QByteArray>> environment;
    environment.append({"HOME", m_home.path().toLocal8Bit()});
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        environment.append({name, m_home.filePath(QString::fromLatin1(name)).toLocal8Bit()});
    if (!m_options.coreScenario.isEmpty())
        environment.append({"NORVANE_CORE_SCENARIO", m_options.coreScenario});
    for (const auto& [name, value] : environment) {
        // The old value, or its absence, is recorded before the overwrite, so the destructor can
        // tell a variable to restore from one to unset.
        m_savedEnvironment.emplace_back(name, qEnvironmentVariableIsSet(name.constData())
                                                  ? std::optional(qgetenv(name.constData()))
                                                  : std::nullopt);
        qputenv(name.constData(), value);
    }

    auto panelOptions = DemoPanelOptions::fromConfiguration(demoConfiguration());
    // The configured port only serves sealConfiguration(), which looks for it in the YAML; zero
    // lets the panel take a free one.
    panelOptions.port = 0;
    panelOptions.certificate = &m_ca.server();
    panelOptions.clock = &m_clock;
    m_panel = std::make_unique<DemoPanel>(panelOptions);

    // The panel's authority is trusted as the system's store would trust it.
    m_savedTls = std::make_unique<QSslConfiguration>(QSslConfiguration::defaultConfiguration());
    QSslConfiguration tls = *m_savedTls;
    tls.addCaCertificates(QSslCertificate::fromPath(m_ca.certificatePath()));
    QSslConfiguration::setDefaultConfiguration(tls);
}

DemoApp::~DemoApp() {
    if (m_root) {
        m_root->stop();
        // What the blocking work handed back (a store write that landed) is delivered while
        // the parts it resumes into are alive, as the running app's loop would deliver it.
        for (int turn = 0; turn < 10; ++turn) {
            // Events first, then the pool: an event can queue blocking work and finished work can
            // post new events, hence several turns.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThreadPool::globalInstance()->waitForDone();
        }
    }
    m_root.reset();
    m_panel.reset();
    QSslConfiguration::setDefaultConfiguration(*m_savedTls);
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void DemoApp::sealConfiguration() const {
    // The demo file names a fixed port. With 8443 there and the panel listening on 50123, each
    // loopback address ending in :8443 is rewritten to :50123 before sealing.
    const auto fixed = DemoPanelOptions::fromConfiguration(demoConfiguration()).port;
    QString yaml = demoConfiguration();
    yaml.replace(QStringLiteral("127.0.0.1:%1").arg(fixed),
                 QStringLiteral("127.0.0.1:%1").arg(m_panel->baseUrl().port()));
    const QByteArray iv = foundation::secureRandomBytes(foundation::aesCbcBlockLength);
    // The IV is new for each run and goes in front of the ciphertext, since decryption needs it.
    const QByteArray sealed =
        iv + foundation::encryptAes256Cbc(panel::panelAssetKey(), iv, yaml.toUtf8());
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QString::fromLatin1(panel::ConfigFileLoader::assetPath));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an earlier asset as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(sealed) != sealed.size() || !out.commit())
        throw std::runtime_error("cannot write the panel configuration asset beside the program");
}

void DemoApp::start() {
    sealConfiguration();
    app::AppPlugins plugins = app::AppPlugins::standard();
    plugins.systemNetwork = m_options.systemNetwork;
    plugins.panelBuilt = [this](foundation::ContainerScope& scope,
                                std::shared_ptr<panel::ServiceRegistry> registry,
                                std::shared_ptr<panel::UserAuthController> account) {
        m_scope = &scope;
        m_registry = registry;
        m_account = account;
    };
    m_root = std::make_unique<app::AppRoot>(
        app::AppRoot::Options{{QStringLiteral("norvane")}, std::move(plugins)});
    m_pacer.restart();
    m_root->startApp();
}

bool DemoApp::drive(const std::function<bool()>& done, int boundMs) {
    QElapsedTimer bound;
    bound.start();
    // The predicate is tested before the bound, so a condition that already holds returns true
    // without turning the loop. The bound is checked only between turns and runs on real time, so
    // skip() does not use it up.
    while (!done()) {
        if (bound.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Virtual time keeps pace with real time: the sockets set the pace.
        m_pacer.follow();
    }
    return true;
}

void DemoApp::skip(foundation::Micros by) {
    // The clock moves first, so waits that became due can resume in the loop turn that follows.
    // One short turn is all it gives; a longer chain of work needs drive() afterwards.
    m_clock.advance(by);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool DemoApp::quit() {
    if (m_closed)
        return true;
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    // Once the quit has reached the coordinator, a second close waits for the same run.
    if (!drive([] { return app::AppCloseCoordinator::instance().isClosing(); }))
        return false;
    const auto ended = std::make_shared<bool>(false);
    foundation::runDetached(awaitClose(ended), QStringLiteral("demo app close"));
    m_closed = drive([ended] { return *ended; });
    // Time goes on after the close, as it does for the process: what waits on the clock (a
    // delay test after the node went away with the core) ends instead of staying suspended.
    for (int second = 0; m_closed && second < 30; ++second)
        skip(std::chrono::seconds(1));
    return m_closed;
}

// A visible window is preferred; with none shown, the first Quick window is returned, or null.
QQuickWindow* DemoApp::window() const {
    QQuickWindow* first = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
            if (quick->isVisible())
                return quick;
            first = first ? first : quick;
        }
    return first;
}

shell::AppShell* DemoApp::shell() const {
    return shell::AppShell::create(nullptr, nullptr);
}

shell::PageRegistry* DemoApp::pages() const {
    return shell::PageRegistry::appInstance();
}

QObject* DemoApp::pageState(const QString& page) const {
    shell::PageRegistry* registry = pages();
    return registry ? registry->state(page) : nullptr;
}

QQuickItem* DemoApp::item(const QString& objectName) {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            if (QQuickItem* found = findItem(quick->contentItem(), objectName))
                return found;
    return nullptr;
}

std::shared_ptr<panel::UserAuthController> DemoApp::account() const {
    return m_account.lock();
}

QString DemoApp::location() const {
    shell::AppShell* appShell = shell();
    shell::AppRouter* router = appShell ? appShell->router() : nullptr;
    return router ? router->location() : QString();
}

bool DemoApp::signedIn() const {
    shell::AppShell* appShell = shell();
    return appShell && appShell->authState().toString() == QStringLiteral("authenticated");
}

bool DemoApp::signIn() {
    // The predicate runs on every turn, so the button already clicked is remembered and not
    // clicked twice. A new button object is clicked again, and QPointer turns null when the old
    // one is destroyed, so a reused address is not mistaken for it.
    QPointer<QQuickItem> agreed;
    if (!drive([&] {
            // The first start asks the user to agree to the disclaimer.
            if (QQuickItem* agree = item(QStringLiteral("disclaimerAgree"));
                agree && agree != agreed && agree->isVisible()) {
                agreed = agree;
                QMetaObject::invokeMethod(agree, "clicked");
            }
            // The login page must be ready, current and past the stored consent before the form is
            // filled. m_scope is tested before use because it stays null until panelBuilt has run.
            auto* login = state<panel::LoginPageState>(QStringLiteral("LoginPage"));
            return login && login->canSignIn() && location() == QStringLiteral("/login") &&
                   m_scope && m_scope->read(app::appSettingProvider).disclaimerAccepted;
        }))
        return false;
    auto* login = state<panel::LoginPageState>(QStringLiteral("LoginPage"));
    login->setProperty("email", QString::fromLatin1(DemoPanel::email));
    login->setProperty("password", QString::fromLatin1(DemoPanel::password));
    login->signIn();
    return drive([this] { return signedIn() && location() == QStringLiteral("/"); });
}

} // namespace norvane::demo
