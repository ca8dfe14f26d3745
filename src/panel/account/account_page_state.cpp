#include "panel/account/account_page_state.h"

#include "app/state/panel_states.h"
#include "panel/net/config_file_loader.h"
#include "shell/dialogs/dialog_route.h"

#include <QPointer>

namespace norvane::panel {

QString commissionAmount(const std::optional<DomainUser>& user) {
    const qint64 cents = user ? user->commissionBalanceInCents : 0;
    // Whole cents, so no binary fraction rounds 0.05 away.
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("¥-") : QStringLiteral("¥")) +
           QString::number(magnitude / 100) + u'.' +
           QString::number(magnitude % 100).rightJustified(2, u'0');
}

AccountPageState::AccountPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                   Actions actions, foundation::Clock& clock, QObject* parent)
    : PageState(scope, guard, parent), m_actions(std::move(actions)), m_clock(clock),
      m_site(websiteLink(QString::fromLatin1(ConfigFileLoader::placeholderWebsite))) {
    bindTo(m_commission, xboardUserInfoProvider, &commissionAmount);
    bindTo(m_email, app::xboardAuthStateProvider, [](const app::PanelSignInState& state) {
        return state.cachedEmail.value_or(QString());
    });
}

AccountPageState::~AccountPageState() {
    m_linkTimer.cancel();
}

void AccountPageState::start() {
    setLinkFailed(false);
    if (!m_actions.website)
        return;
    launch<QString>(
        m_actions.website,
        {.title = QStringLiteral("accountWebsite"), .failure = shell::FailureSurface::none},
        [this](const shell::SafeRunResult<QString>& website) {
            // A failed read keeps the placeholder.
            if (!website || website->isEmpty())
                return;
            m_site = websiteLink(*website);
            Q_EMIT officialSiteChanged();
        });
}

QVariantMap AccountPageState::passwordChange(const QString& mode) const {
    return {{QStringLiteral("mode"), mode},
            {QStringLiteral("email"), email()},
            {QStringLiteral("showBackToLogin"), false}};
}

void AccountPageState::openLink(const QString& address) {
    if (!m_actions.openLink) {
        setLinkFailed(true);
        return;
    }
    launch<bool>(
        [open = m_actions.openLink, address] { return open(address); },
        {.title = QStringLiteral("openExternalLink"), .failure = shell::FailureSurface::none},
        [this](const shell::SafeRunResult<bool>& opened) {
            if (!opened || !*opened)
                setLinkFailed(true);
        });
}

void AccountPageState::setLinkFailed(bool failed) {
    m_linkTimer.cancel();
    if (failed)
        m_linkTimer = m_clock.singleShot(linkFailureShown, [this] { setLinkFailed(false); });
    if (m_linkFailed == failed)
        return;
    m_linkFailed = failed;
    Q_EMIT linkFailedChanged();
}

void AccountPageState::logout(QObject* progress) {
    QPointer<shell::DialogRoute> route = qobject_cast<shell::DialogRoute*>(progress);
    // A spinner left open over the sign-in page would block it: it closes whatever follows.
    const auto close = [route] {
        if (route)
            route->pop();
    };
    if (!m_actions.logout) {
        close();
        Q_EMIT loggedOut(false);
        return;
    }
    launch<void>(m_actions.logout,
                 {.title = QStringLiteral("logout"), .failure = shell::FailureSurface::none},
                 [this, close](bool succeeded) {
                     close();
                     Q_EMIT loggedOut(succeeded);
                 });
}

} // namespace norvane::panel
