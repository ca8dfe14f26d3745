/*
 * Turns the panel's subscription, user, sign-in and profile records into what the subscription
 * cards show. Any change of a source runs rebuild(), which caches the figures and the alert and
 * emits changed; the text getters then format from that cache in the language of the moment.
 * Renewing is a coroutine that can outlive the state, so it works on copies and checks m_alive
 * after waiting. SubscriptionCards hands QML the app's card, or else a preview card with a
 * container scope of its own, which preview() fills.
 */
#include "panel/account/subscription_card_state.h"

#include "app/state/panel_states.h"
#include "core/profile_providers.h"
#include "foundation/async/task_util.h"
#include "l10n/app_texts.h"
#include "l10n/current_texts.h"
#include "panel/account/account_providers.h"
#include "panel/subscription/subscription_card_texts.h"
#include "panel/subscription/subscription_status_checker.h"

#include <QQmlEngine>

namespace norvane::panel {

namespace {

const QString plansRoute = QStringLiteral("/plans");

// Falls back to the English texts while no current ones are set, so the getters can use the result
// without a null check.
std::shared_ptr<l10n::AppTexts> texts() {
    auto current = l10n::AppTexts::current();
    return current ? current : l10n::AppTexts::in(QStringLiteral("en"));
}

} // namespace

SubscriptionCardState::SubscriptionCardState(foundation::ContainerScope& scope, Actions actions,
                                             foundation::Clock& clock, QObject* parent)
    : QObject(parent), m_scope(scope), m_actions(std::move(actions)), m_clock(clock) {
    // The values passed in are ignored: rebuild() reads all the sources again, so one handler
    // serves every watch.
    const auto follow = [this](const auto&, const auto&) { rebuild(); };
    m_watches.push_back(m_scope.listen(domainSubscriptionProvider, follow));
    m_watches.push_back(m_scope.listen(domainUserProvider, follow));
    m_watches.push_back(m_scope.listen(core::currentProfileProvider, follow));
    m_watches.push_back(m_scope.listen(app::xboardAuthStateProvider, follow));
    // A language change needs no rebuild: the cache holds no looked-up text, so making QML read
    // the getters again is enough.
    m_language = connect(&l10n::CurrentTexts::instance(), &l10n::CurrentTexts::changed, this,
                         &SubscriptionCardState::changed);
    // Fills the state at once, without waiting for a first change of a source.
    rebuild();
}

// A renewal still waiting for the plan list holds its own reference to the flag and stops when it
// finds it false.
SubscriptionCardState::~SubscriptionCardState() {
    *m_alive = false;
    disconnect(m_language);
}

void SubscriptionCardState::rebuild() {
    const auto user = m_scope.read(domainUserProvider);
    const auto profile = m_scope.read(core::currentProfileProvider);
    const app::PanelSignInState signIn = m_scope.read(app::xboardAuthStateProvider);
    m_sources.subscription = m_scope.read(domainSubscriptionProvider);
    m_sources.userTransferLimit = user ? std::optional<qint64>(user->transferLimit) : std::nullopt;
    m_sources.info = profile ? profile->subscriptionInfo : std::nullopt;
    m_email = user ? user->email : QString();
    m_loading = signIn.loading;
    // One time for both the figures and the alert, so they cannot disagree about an expiry that
    // falls between two readings.
    const QDateTime now = m_clock.now();
    m_figures = subscriptionCardFigures(m_sources, now);

    // The account card's alert follows the status of the profile's traffic record.
    m_alert = Alert::None;
    // Cleared first, so that signing out or losing the subscription leaves nothing of an earlier
    // alert.
    m_alertDetail = {};
    m_alertExpiry.reset();
    if (signIn.authenticated && m_sources.subscription) {
        // Judged by the current profile's record, which can be absent even though the panel
        // subscription is there.
        const SubscriptionStatusResult status =
            evaluateSubscriptionStatus(m_sources.info, true, now);
        switch (status.type) {
        case SubscriptionStatusType::noSubscription:
            m_alert = Alert::NoSubscription;
            break;
        case SubscriptionStatusType::expired:
            m_alert = Alert::Expired;
            break;
        case SubscriptionStatusType::exhausted:
            m_alert = Alert::Exhausted;
            break;
        // Other statuses raise no alert, yet their detail and expiry are still stored below;
        // alertExpiry() therefore checks m_alert as well.
        default:
            break;
        }
        m_alertDetail = status.detail;
        m_alertExpiry = status.expiryDate;
    }
    Q_EMIT changed();
}

// Without a plan name the title shows a fallback text, while planBadge() stays empty.
QString SubscriptionCardState::planTitle() const {
    const auto& sub = m_sources.subscription;
    return sub && sub->planName ? *sub->planName : texts()->xboardNoPlanName();
}

QString SubscriptionCardState::planBadge() const {
    const auto& sub = m_sources.subscription;
    return sub ? sub->planName.value_or(QString()) : QString();
}

QString SubscriptionCardState::expiryLine() const {
    if (!m_figures.hasPlan)
        return {};
    // Zero days left drops the expiry part, whereas a reset in 0 days still counts; only a
    // negative resetDays means there is none. With 12 days left and a reset in 5 the line has both
    // parts around the bar; with 0 and 5 only the reset part.
    const bool expiry = m_figures.daysLeft > 0 && m_figures.expiry;
    const bool reset = m_figures.resetDays >= 0;
    QString line;
    const auto t = texts();
    if (expiry)
        line = t->xboardExpiryTime() + QStringLiteral(": ") +
               subscriptionDateText(*m_figures.expiry, false);
    if (expiry && reset)
        line += QStringLiteral(" | ");
    if (reset)
        line += t->xboardTrafficResetIn(m_figures.resetDays);
    return line;
}

QString SubscriptionCardState::homeUsage() const {
    return subscriptionByteText(double(m_figures.usedBytes), false) + QStringLiteral(" / ") +
           subscriptionByteText(double(m_figures.totalBytes), false);
}

QString SubscriptionCardState::usedText() const {
    return subscriptionByteText(double(m_figures.usedBytes), true);
}

QString SubscriptionCardState::totalText() const {
    return subscriptionByteText(double(m_figures.totalBytes), true);
}

// Maps the figures' tone to the enum QML knows. Tone::Info is not produced here.
SubscriptionCardState::Tone SubscriptionCardState::usageTone() const {
    switch (m_figures.tone()) {
    case UsageTone::danger:
        return Tone::Danger;
    case UsageTone::warning:
        return Tone::Warning;
    case UsageTone::primary:
        break;
    }
    return Tone::Primary;
}

SubscriptionCardState::Variant SubscriptionCardState::variant() const {
    // Missing data comes before any alert; it is the same test as shown().
    if (m_sources.empty())
        return Variant::NoData;
    return m_alert == Alert::None ? Variant::Usage : Variant::Alert;
}

QString SubscriptionCardState::alertTitle() const {
    const auto t = texts();
    switch (m_alert) {
    case Alert::NoSubscription:
        return t->xboardNoAvailableSubscription();
    case Alert::Expired:
        return t->xboardSubscriptionExpired();
    case Alert::Exhausted:
        return t->xboardTrafficExhausted();
    case Alert::None:
        break;
    }
    return {};
}

QString SubscriptionCardState::alertMessage() const {
    const auto t = texts();
    // The detail is a function run at each read. Both an unset one and one that returns an empty
    // text give way to the fallback.
    const auto detailOr = [this](const QString& fallback) {
        const QString detail = m_alertDetail ? m_alertDetail() : QString();
        return detail.isEmpty() ? fallback : detail;
    };
    switch (m_alert) {
    case Alert::NoSubscription:
        return t->xboardPurchaseSubscriptionToUse();
    case Alert::Expired:
        return detailOr(t->xboardRenewToContinue());
    case Alert::Exhausted:
        return detailOr(t->xboardBuyMoreTrafficOrUpgrade());
    case Alert::None:
        break;
    }
    return {};
}

QString SubscriptionCardState::alertExpiry() const {
    return m_alert != Alert::None && m_alertExpiry ? subscriptionDateText(*m_alertExpiry, true)
                                                   : QString();
}

QString SubscriptionCardState::alertButton() const {
    const auto t = texts();
    switch (m_alert) {
    case Alert::NoSubscription:
        return t->xboardPurchasePlan();
    case Alert::Expired:
        return t->xboardRenewPlan();
    case Alert::Exhausted:
        return t->xboardPurchaseTraffic();
    case Alert::None:
        break;
    }
    return {};
}

QString SubscriptionCardState::emailText(bool hidden) const {
    if (m_email.isEmpty())
        return texts()->xboardUnknownUser();
    return hidden ? maskEmail(m_email) : m_email;
}

void SubscriptionCardState::refresh() {
    // m_loading follows the sign-in state as of the last rebuild, so a click during loading is
    // ignored.
    if (m_loading || !m_actions.refreshMetadata)
        return;
    foundation::runDetached(m_actions.refreshMetadata(),
                            QStringLiteral("XBoardUserNotifier.refreshMetadata"));
}

// The card becomes a QPointer, which turns null if the card is destroyed while the plans load.
void SubscriptionCardState::renew(QObject* card) {
    foundation::runDetached(openRenewPlan(card), QStringLiteral("openRenewPlan"));
}

void SubscriptionCardState::purchase() {
    if (m_actions.go)
        m_actions.go(plansRoute);
}

QCoro::Task<> SubscriptionCardState::openRenewPlan(QPointer<QObject> card) {
    // Copied into the coroutine before the first wait, because the members are gone if the state
    // is destroyed meanwhile.
    const std::shared_ptr<bool> alive = m_alive;
    const Actions actions = m_actions;
    const auto sub = m_sources.subscription;
    QString route = plansRoute;
    // Plan id 0 counts as no plan: the plain plans page opens and no list is loaded.
    if (sub && sub->planId != 0) {
        QList<qint64> ids = actions.planIds ? actions.planIds() : QList<qint64>();
        // The list is loaded only when none is at hand, so renewing with known plans goes on
        // without waiting.
        if (ids.isEmpty() && actions.loadPlans) {
            try {
                auto loading = actions.loadPlans();
                co_await std::move(loading);
            } catch (...) {
                // A list that cannot be loaded stays empty: the plans page without a choice.
            }
            if (!*alive)
                co_return;
            // Read again, since the load returns nothing itself and the list comes through
            // planIds.
            ids = actions.planIds ? actions.planIds() : QList<qint64>();
        }
        // With plan 7 and a list of 3 and 7 the route becomes "/plans?planId=7"; with a list of 3
        // alone it stays "/plans".
        if (ids.contains(sub->planId))
            route = plansRoute + QStringLiteral("?planId=") + QString::number(sub->planId);
    }
    if (!*alive || !card || !actions.go)
        co_return;
    actions.go(route);
}

// ---- where QML finds it ----

namespace {
// Does not own the card, and turns null when the card is destroyed, after which card() falls back
// to the preview.
QPointer<SubscriptionCardState> appCard;
} // namespace

// The scope is declared first because the card keeps a reference to it and watches its providers:
// it must be built before the card and destroyed after it. With empty actions the preview's
// buttons do nothing.
struct SubscriptionCards::Preview {
    foundation::ContainerScope scope;
    SubscriptionCardState card{scope, {}};
};

SubscriptionCards::SubscriptionCards(QObject* parent) : QObject(parent) {}

// Defined here, where Preview is complete, as the unique_ptr needs the full type to delete it.
SubscriptionCards::~SubscriptionCards() = default;

// Called by the QML engine, which takes ownership of the parentless object.
SubscriptionCards* SubscriptionCards::create(QQmlEngine*, QJSEngine*) {
    return new SubscriptionCards(nullptr);
}

// To be called before QML first reads the card property: that is declared CONSTANT, so bindings do
// not notice a later change.
void SubscriptionCards::setAppInstance(SubscriptionCardState* card) {
    appCard = card;
}

// The app's card wins even when a preview exists. The preview is built on first need and kept, so
// its pointer holds as long as this object lives.
SubscriptionCardState* SubscriptionCards::card() {
    if (appCard)
        return appCard;
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return &m_preview->card;
}

void SubscriptionCards::preview(const QVariantMap& values) {
    // Called only to build the preview if it is needed. When the app's card is in use and no
    // preview was ever built, the values are dropped and the app's data stays untouched.
    static_cast<void>(card());
    if (!m_preview)
        return;
    foundation::ContainerScope& scope = m_preview->scope;
    constexpr qint64 gib = qint64(1) << 30;
    const QDateTime now = foundation::Clock::current().now();
    // Days from now, fractions and negatives included: 1.5 gives 129600 seconds ahead, -1 gives
    // yesterday. A missing key means no date, not today.
    const auto days = [&](const char* key) -> std::optional<QDateTime> {
        const QVariant value = values.value(QLatin1String(key));
        if (!value.isValid())
            return std::nullopt;
        return now.addSecs(qint64(value.toDouble() * 86400));
    };
    // A missing key gives 0 bytes; 0.5 gives 536870912.
    const auto bytes = [&](const char* key) {
        return qint64(values.value(QLatin1String(key)).toDouble() * double(gib));
    };
    std::optional<DomainSubscription> sub;
    std::optional<DomainUser> user;
    std::optional<QString> current;
    core::ProfileList profiles = core::makeProfileList({});
    if (!values.isEmpty()) {
        DomainSubscription s;
        s.planId = values.value(QStringLiteral("planId")).toLongLong();
        // Left unset without the key, so the title's fallback can be previewed too.
        if (values.contains(QStringLiteral("planName")))
            s.planName = values.value(QStringLiteral("planName")).toString();
        s.transferLimit = bytes("totalGiB");
        s.downloadedBytes = bytes("usedGiB");
        s.expiredAt = days("expiresInDays");
        s.nextResetAt = days("resetInDays");
        sub = s;
        DomainUser u;
        u.email = values.value(QStringLiteral("email")).toString();
        u.transferLimit = s.transferLimit;
        user = u;
        // Without this profile the card has a subscription but no traffic record to judge the
        // alert by.
        if (!values.value(QStringLiteral("noProfileInfo")).toBool()) {
            core::Profile profile;
            profile.id = QStringLiteral("preview");
            profile.subscriptionInfo =
                core::SubscriptionInfo{0, s.downloadedBytes, s.transferLimit,
                                       s.expiredAt ? s.expiredAt->toSecsSinceEpoch() : 0};
            profiles = core::makeProfileList({profile});
            current = profile.id;
        }
    }
    app::PanelSignInState signIn;
    // Signed in unless told otherwise, because rebuild() raises no alert for a signed-out user.
    signIn.authenticated = values.value(QStringLiteral("signedIn"), true).toBool();
    signIn.loading = values.value(QStringLiteral("loading")).toBool();
    // The card watches these sources, so a rebuild between two sets can mix old and new values;
    // one after the last set reads them all. The profiles go in before the id that picks one of
    // them.
    scope.set(app::xboardAuthStateProvider, signIn);
    scope.set(core::profilesProvider, profiles);
    scope.set(core::currentProfileIdProvider, current);
    scope.set(domainUserProvider, user);
    scope.set(domainSubscriptionProvider, sub);
}

} // namespace norvane::panel
