#pragma once

#include "panel/account/account_providers.h"
#include "shell/state/page_state.h"

#include "foundation/async/clock.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The commission balance beside the invite entry: "¥" and the cents as yuan with two decimals,
// "¥0.00" without a user.
[[nodiscard]] QString commissionAmount(const std::optional<DomainUser>& user);

// The account page: the user's commission, the outside links of the services card (the panel's
// site, read once per appearance, and the community group), the password change's hand-over to
// the password page, and the sign-out. The user centre menu signs out through it too.
class AccountPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(AccountPageState)
    Q_PROPERTY(
        QString commission READ commission NOTIFY commissionChanged BINDABLE bindableCommission)
    // The signed-in e-mail, empty when none is known.
    Q_PROPERTY(QString email READ email NOTIFY emailChanged BINDABLE bindableEmail)
    Q_PROPERTY(QString officialSite READ officialSite NOTIFY officialSiteChanged)
    Q_PROPERTY(QString groupLink READ groupLink CONSTANT)
    // The "Failed to open link" snack bar, shown for 4 s.
    Q_PROPERTY(bool linkFailed READ linkFailed NOTIFY linkFailedChanged)

public:
    static constexpr foundation::Micros linkFailureShown = std::chrono::seconds(4);

    struct Actions {
        // The panel configuration's `app` → `website`; the placeholder when it has none.
        std::function<QCoro::Task<QString>()> website;
        // True when the platform opened the address outside the app.
        std::function<QCoro::Task<bool>(QString)> openLink;
        // Signs out; raises when it failed.
        std::function<QCoro::Task<>()> logout;
        // The community group's invitation link (a build setting).
        QString groupLink;
    };

    AccountPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                     foundation::Clock& clock = foundation::Clock::current(),
                     QObject* parent = nullptr);
    ~AccountPageState() override;

    [[nodiscard]] QString commission() const { return m_commission.value(); }
    [[nodiscard]] QBindable<QString> bindableCommission() { return &m_commission; }
    [[nodiscard]] QString email() const { return m_email.value(); }
    [[nodiscard]] QBindable<QString> bindableEmail() { return &m_email; }
    [[nodiscard]] QString officialSite() const { return m_site; }
    [[nodiscard]] QString groupLink() const { return m_actions.groupLink; }
    [[nodiscard]] bool linkFailed() const { return m_linkFailed; }

    // The page appeared: reads the site address.
    Q_INVOKABLE void start();
    Q_INVOKABLE void openOfficialSite() { openLink(m_site); }
    Q_INVOKABLE void openGroup() { openLink(m_actions.groupLink); }
    // What the password page opens with for "oldPassword" or "email": the mode, the signed-in
    // e-mail and no row back to the sign-in page.
    Q_INVOKABLE QVariantMap passwordChange(const QString& mode) const;
    // Signs out; the progress dialog (a route) is closed once it is over, whatever the outcome.
    Q_INVOKABLE void logout(QObject* progress);

Q_SIGNALS:
    void commissionChanged();
    void emailChanged();
    void officialSiteChanged();
    void linkFailedChanged();
    // The page, while shown, tells the outcome.
    void loggedOut(bool succeeded);

private:
    void openLink(const QString& address);
    void setLinkFailed(bool failed);

    Actions m_actions;
    foundation::Clock& m_clock;
    QString m_site;
    bool m_linkFailed = false;
    foundation::TimerHandle m_linkTimer;
    Q_OBJECT_BINDABLE_PROPERTY(AccountPageState, QString, m_commission,
                               &AccountPageState::commissionChanged)
    Q_OBJECT_BINDABLE_PROPERTY(AccountPageState, QString, m_email, &AccountPageState::emailChanged)
};

} // namespace norvane::panel
