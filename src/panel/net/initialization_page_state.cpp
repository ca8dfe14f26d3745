/*
 * Turns the initialization state into the values a start-up page shows, and hands that page object
 * to QML. Each bound value is derived from the same provider state, so the page holds no progress
 * of its own. PanelScreens returns the app's installed page state if there is one, or else a
 * preview with its own scope, whose state is set through the same provider and so passes through
 * the same bindings.
 */
#include "panel/net/initialization_page_state.h"

#include "shell/dialogs/dialogs.h"

#include <QPointer>
#include <boost/describe/enum_from_string.hpp>

namespace norvane::panel {

using app::InitializationStage;
using app::InitializationStatus;

InitializationPageState::InitializationPageState(foundation::ContainerScope& scope,
                                                 shell::SafeRunner& guard, Actions actions,
                                                 QObject* parent)
    : PageState(scope, guard, parent), m_actions(std::move(actions)) {
    using State = app::InitializationState;
    bindTo(m_failed, app::initializationProvider, [](const State& state) {
        return state.status == InitializationStatus::recoverableError;
    });
    bindTo(m_messageKey, app::initializationProvider, &messageKeyFor);
    // A code left in the state is hidden unless the status is recoverableError; a failure without
    // a code gives an empty text.
    bindTo(m_errorCode, app::initializationProvider, [](const State& state) {
        return state.status == InitializationStatus::recoverableError
                   ? state.errorCode.value_or(QString())
                   : QString();
    });
    // Failure takes precedence: a state that is both degraded and in recoverableError counts as
    // failed only.
    bindTo(m_degraded, app::initializationProvider, [](const State& state) {
        return state.status != InitializationStatus::recoverableError && state.degraded;
    });
}

// For a failure, two error codes win over the stage: XB_NETWORK_TIMEOUT during checkingDomain
// gives xboardConnectionTimeout, not xboardInitErrorDomain. Other codes, or none, fall back to the
// stage.
QString InitializationPageState::messageKeyFor(const app::InitializationState& state) {
    if (state.status == InitializationStatus::recoverableError) {
        if (state.errorCode == u"XB_CERTIFICATE_ERROR")
            return QStringLiteral("xboardInitErrorCert");
        if (state.errorCode == u"XB_NETWORK_TIMEOUT")
            return QStringLiteral("xboardConnectionTimeout");
        switch (state.stage) {
        case InitializationStage::loadingConfig:
            return QStringLiteral("xboardInitErrorConfig");
        case InitializationStage::checkingDomain:
            return QStringLiteral("xboardInitErrorDomain");
        case InitializationStage::initializingNetwork:
            return QStringLiteral("xboardInitErrorNetwork");
        // Leaves the switch for the session key below, which also serves a stage value without a
        // case.
        case InitializationStage::restoringSession:
            break;
        }
        return QStringLiteral("xboardInitErrorSession");
    }
    // Any status other than recoverableError gets the progress text of its stage.
    switch (state.stage) {
    case InitializationStage::loadingConfig:
        return QStringLiteral("xboardInitStageConfig");
    case InitializationStage::checkingDomain:
        return QStringLiteral("xboardInitStageDomain");
    case InitializationStage::initializingNetwork:
        return QStringLiteral("xboardInitStageNetwork");
    case InitializationStage::restoringSession:
        break;
    }
    return QStringLiteral("xboardInitStageSession");
}

void InitializationPageState::retry() {
    launch<void>(m_actions.retry, {.title = QStringLiteral("InitializationController.retry"),
                                   .failure = shell::FailureSurface::none});
}

namespace {
// Not owned. QPointer turns null when the page state is destroyed, so initialization() then falls
// back to the preview instead of returning a dangling pointer.
QPointer<InitializationPageState> appInstance;
} // namespace

// Member order matters: the guard is built from loading and surface, and the state from scope and
// guard, so each must come after what it uses. Destruction runs in reverse. The retry action does
// nothing.
struct PanelScreens::Preview {
    foundation::ContainerScope scope;
    shell::LoadingFlag loading{{}};
    shell::DialogsFailureSurface surface;
    shell::SafeRunner guard{loading, surface};
    InitializationPageState state{scope, guard, {[]() -> QCoro::Task<> { co_return; }}};
};

PanelScreens::PanelScreens(QObject* parent) : QObject(parent) {}

PanelScreens::~PanelScreens() = default;

PanelScreens* PanelScreens::create(QQmlEngine*, QJSEngine*) {
    return new PanelScreens(nullptr);
}

void PanelScreens::setAppInstance(InitializationPageState* state) {
    appInstance = state;
}

// An installed app state wins even after a preview exists. The preview is made once, on first
// need, and reused.
InitializationPageState* PanelScreens::initialization() {
    if (appInstance)
        return appInstance;
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return &m_preview->state;
}

void PanelScreens::preview(const QString& status, const QString& stage, const QString& code,
                           bool degraded) {
    static_cast<void>(initialization()); // makes the preview when no app state is installed
    // With an app state installed and no earlier preview, there is nothing to set, and the app's
    // state is left alone.
    if (!m_preview)
        return;
    app::InitializationState state;
    // An unknown name makes enum_from_string return false and leave the field as it was, so the
    // default status or stage stays. Names must match the enumerators exactly, as in
    // "recoverableError".
    boost::describe::enum_from_string(status.toLatin1().constData(), state.status);
    boost::describe::enum_from_string(stage.toLatin1().constData(), state.stage);
    if (!code.isEmpty())
        state.errorCode = code;
    state.retryable = state.status == InitializationStatus::recoverableError;
    state.degraded = degraded;
    // Setting the provider in the preview's own scope updates the bound values there, without
    // touching the app's scope.
    m_preview->scope.set(app::initializationProvider, state);
}

} // namespace norvane::panel
