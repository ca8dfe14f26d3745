/*
 * Drives the home card and the account card through real QML, both fed by one
 * SubscriptionCardState. A test sets the sources (sign-in state, subscription, user, profile
 * record) in the provider scope, lets the QML settle and reads the items back by name. Actions of
 * the state do not reach the app: refreshes and plan loads are counted, and routes are recorded. A
 * fixed clock makes days left and expiry dates predictable. The renewal tests also call the state
 * directly, with a plain QObject in place of the card.
 */
#include "panel/account/subscription_card_state.h"

#include "app/state/panel_states.h"
#include "app/state/state_fixture.h"
#include "core/profile_providers.h"
#include "foundation/async/completer.h"
#include "l10n/app_texts.h"
#include "panel/account/account_providers.h"
#include "shell/qml_fixture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {

// 2023-11-14 22:13:20 UTC.
constexpr qint64 startMicros = 1'700'000'000'000'000LL;

// The account card sits in a Loader while the home card is created directly; both follow the same
// sources, so one change can be checked on both.
const QByteArray cards = R"(
    import QtQuick.Layouts
    import Norvane.Panel.Account
    Column {
        width: 400
        spacing: 8
        HomeSubscriptionCard { width: 400 }
        Loader {
            id: account
            objectName: "accountLoader"
            width: 400
            sourceComponent: SubscriptionUsageCard { width: 400 }
        }
    }
)";

// Both cards over one state, on a fixed clock, with the sources each case sets (over a fresh
// global state: the profile list starts from the held configuration).
class SubscriptionCardTest : public StateTest {
protected:
    // The order matters: the English texts are loaded first because the tests compare English
    // wording, and the state must be registered as the app instance before a test loads the QML
    // that uses it.
    void SetUp() override {
        StateTest::SetUp();
        await(l10n::AppTexts::load(l10n::Locale(u"en"_s)));
        SubscriptionCardState::Actions actions;
        actions.refreshMetadata = [this]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        };
        // The actions read the fixture's fields at the time of the call, so a test may change the
        // lists and flags after SetUp.
        actions.planIds = [this] { return planIds; };
        actions.loadPlans = [this]() -> QCoro::Task<> {
            ++loads;
            // With a gate set, the load stays suspended here until the test completes it; without
            // one it runs straight through.
            if (loadGate) {
                auto waiting = loadGate->wait();
                co_await std::move(waiting);
            }
            // Thrown before the list is replaced, so a failed load leaves planIds as it was.
            if (loadFails)
                throw foundation::AppError(u"PLANS"_s, u"unreachable"_s);
            // Only now does the planIds action return the new list, as after a real load.
            planIds = loaded;
        };
        actions.go = [this](const QString& route) { routes << route; };
        state = std::make_unique<SubscriptionCardState>(scope, std::move(actions), clock);
        SubscriptionCards::setAppInstance(state.get());
    }
    // Undone in reverse: the cards go first, while the state they are bound to still exists, then
    // the instance pointer is cleared, and only then is the state freed.
    void TearDown() override {
        qml.unload();
        SubscriptionCards::setAppInstance(nullptr);
        state.reset();
    }

    // Counts from the fake clock, with 86,400,000 ms to a day, so fractions work: 1.2 days is
    // 103,680,000 ms, or 28 h 48 min. Negative values lie in the past.
    QDateTime inDays(double days) const { return clock.now().addMSecs(qint64(days * 86'400'000)); }
    // Replaces the whole sign-in state, so fields not named here return to their defaults.
    void signedIn(bool on, bool loading = false) {
        app::PanelSignInState s;
        s.authenticated = on;
        s.loading = loading;
        scope.set(app::xboardAuthStateProvider, s);
    }
    void subscription(std::optional<DomainSubscription> s) {
        scope.set(domainSubscriptionProvider, std::move(s));
    }
    void user(const QString& email, qint64 limit = 0) {
        DomainUser u;
        u.email = email;
        u.transferLimit = limit;
        scope.set(domainUserProvider, std::optional<DomainUser>(u));
    }
    // Without info there is still a current profile, only one that carries no traffic record.
    void profileInfo(std::optional<core::SubscriptionInfo> info) {
        core::Profile profile;
        profile.id = u"p"_s;
        profile.subscriptionInfo = info;
        scope.set(core::profilesProvider, core::makeProfileList({profile}));
        scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
    }
    // The defaults are picked to show rounding. 456 of 1000 is 45.6 % and is written as 45%, so
    // percent is cut; 1.2 days left reads "2 days" and a reset in 9.5 days reads "in 10 days", so
    // days are rounded up.
    DomainSubscription pro(qint64 used = 456, qint64 limit = 1000) const {
        DomainSubscription s;
        s.planId = 7;
        s.planName = u"Pro"_s;
        s.downloadedBytes = used;
        s.transferLimit = limit;
        s.expiredAt = inDays(1.2);
        s.nextResetAt = inDays(9.5);
        return s;
    }
    // The profile record keeps its expiry as whole seconds since the epoch, unlike the date-time
    // in the subscription.
    core::SubscriptionInfo info(double expiresInDays, qint64 used = 456, qint64 total = 1000) {
        return {0, used, total, inDays(expiresInDays).toSecsSinceEpoch()};
    }
    bool show() {
        if (!qml.load(cards))
            return false;
        qml.settle();
        return true;
    }
    // Settles before the lookup, so a source changed just before has reached the items when they
    // are read.
    QQuickItem* item(const QString& name) {
        qml.settle();
        return qml.item(name);
    }
    // A missing item gives a text of its own, so it cannot pass for an item whose text is empty.
    QString text(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : u"<missing>"_s;
    }
    // Visibility here is the effective one: an item inside a hidden parent is not shown. A missing
    // item counts as not shown too.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }

    foundation::FakeClock clock{startMicros};
    std::unique_ptr<SubscriptionCardState> state;
    QmlFixture qml;
    int refreshes = 0;
    int loads = 0;
    bool loadFails = false;
    // Empty means loads do not wait. A test that sets it must also complete it, or the load never
    // ends.
    std::optional<foundation::Completer<void>> loadGate;
    // The plans visible now; the list below is what a successful load turns them into.
    QList<qint64> planIds;
    QList<qint64> loaded;
    QStringList routes;
};

} // namespace

// The account card's variant follows the status of the profile's traffic record, computed
// only for a signed-in user with a panel subscription.
TEST_F(SubscriptionCardTest, TheAccountCardShowsTheVariantOfTheStatus) {
    struct Case {
        const char* name;
        bool signedIn;
        bool withSubscription;
        std::optional<core::SubscriptionInfo> info;
        QString title;   // the alert's title; empty: the usage card
        QString message; // the alert's message
        QString button;
        bool expiryRow;
    };
    // Two limits are easy to miss. A record with half a day left already gets the expired alert,
    // with the "today" message. 960 of 1000 counts as used up although 40 bytes remain. A
    // signed-out user keeps the usage card even with an expired record, because no status is
    // computed.
    const Case cases[] = {
        {"valid", true, true, info(20), {}, {}, {}, false},
        {"signed out: no status", false, true, info(-2), {}, {}, {}, false},
        {"no profile record", true, true, std::nullopt, u"No available subscription"_s,
         u"Please purchase a subscription to use"_s, u"Purchase plan"_s, false},
        {"expired", true, true, info(-2), u"Subscription expired"_s,
         u"Plan expired on %1, please renew to continue using"_s.arg(
             inDays(-2).toString(u"yyyy-MM-dd"_s)),
         u"Renew plan"_s, true},
        {"expires within a day", true, true, info(0.5), u"Subscription expired"_s,
         u"Plan will expire today, please renew immediately to avoid service interruption"_s,
         u"Renew plan"_s, true},
        {"exhausted", true, true, info(20, 960, 1000), u"Traffic exhausted"_s,
         u"Plan traffic has been used up, please purchase more traffic or upgrade plan"_s,
         u"Purchase traffic"_s, false},
        {"profile record without a subscription", true, false, info(20), {}, {}, {}, false},
    };
    user(u"alice@example.com"_s);
    ASSERT_TRUE(show());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sources change under cards that stay loaded, so each row also checks that the card
        // leaves the variant of the row before.
        signedIn(c.signedIn);
        subscription(c.withSubscription ? std::optional(pro()) : std::nullopt);
        profileInfo(c.info);
        EXPECT_FALSE(shown(u"cardNoData"_s));
        EXPECT_EQ(shown(u"cardAlert"_s), !c.title.isEmpty());
        EXPECT_EQ(shown(u"cardUsageFigures"_s), c.title.isEmpty());
        if (c.title.isEmpty())
            continue;
        EXPECT_EQ(text(u"cardAlertTitle"_s), c.title);
        EXPECT_EQ(text(u"cardAlertMessage"_s), c.message);
        EXPECT_EQ(item(u"cardAlertButton"_s)->property("label").toString(), c.button);
        EXPECT_EQ(shown(u"cardAlertExpiry"_s), c.expiryRow);
        if (c.expiryRow) {
            // The expected text is converted to local time as well, so the test holds in whatever
            // time zone it runs.
            EXPECT_EQ(text(u"cardAlertExpiry"_s),
                      u"Expiry time: "_s + QDateTime::fromSecsSinceEpoch(c.info->expire)
                                               .toLocalTime()
                                               .toString(u"yyyy-MM-dd HH:mm"_s));
        }
    }
}

// What each card writes for the same sources: the home card's expiry and reset line, its byte
// texts (0 as 0.00 B) and percent; the account card's figures (0 as 0 B) and days left.
TEST_F(SubscriptionCardTest, BothCardsShowTheFiguresOfTheirSources) {
    struct Case {
        const char* name;
        // Takes the subscription by value and returns the altered copy, so a row cannot affect the
        // next one.
        std::function<DomainSubscription(DomainSubscription)> change;
        QString homeLine, homeUsage, homePercent, accountPercent, accountTraffic, days;
    };
    const QString expiry = u"Expiry time: "_s + inDays(1.2).toString(u"yyyy-MM-dd"_s);
    const Case cases[] = {
        {"expiry and reset", [](DomainSubscription s) { return s; },
         expiry + u" | Traffic Reset: in 10 days"_s, u"456 B / 1000 B"_s, u"Used 45%"_s,
         u"45% Used"_s, u"456 B / 1000 B"_s, u"2 days"_s},
        {"expired: the reset stays",
         [this](DomainSubscription s) {
             // An expiry in the past drops out of the home line, separator included, and the days
             // left stop at 0 instead of going to -3.
             s.expiredAt = inDays(-3);
             return s;
         },
         u"Traffic Reset: in 10 days"_s, u"456 B / 1000 B"_s, u"Used 45%"_s, u"45% Used"_s,
         u"456 B / 1000 B"_s, u"0 days"_s},
        {"nothing used, no reset",
         [](DomainSubscription s) {
             // The same zero is written in two ways: "0.00 B" on the home card and "0 B" on the
             // account card.
             s.downloadedBytes = 0;
             s.nextResetAt.reset();
             return s;
         },
         expiry, u"0.00 B / 1000 B"_s, u"Used 0%"_s, u"0% Used"_s, u"0 B / 1000 B"_s, u"2 days"_s},
    };
    signedIn(true);
    user(u"alice@example.com"_s);
    // Stays at 20 days and 456 bytes for all rows. It only keeps the account card out of its alert
    // variants; the figures come from the subscription, which is why a row can show 0 B or 0 days
    // while this record says otherwise.
    profileInfo(info(20));
    ASSERT_TRUE(show());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        subscription(c.change(pro()));
        EXPECT_EQ(text(u"cardPlanName"_s), u"Pro"_s);
        EXPECT_EQ(text(u"cardExpiryLine"_s), c.homeLine);
        EXPECT_EQ(text(u"cardUsage"_s), c.homeUsage);
        EXPECT_EQ(text(u"cardPercent"_s), c.homePercent);
        EXPECT_TRUE(shown(u"cardBar"_s));
        EXPECT_FALSE(shown(u"cardPurchase"_s));
        EXPECT_EQ(text(u"cardPercentLine"_s), c.accountPercent);
        EXPECT_EQ(text(u"cardTraffic"_s), c.accountTraffic);
        EXPECT_EQ(text(u"cardDaysLeft"_s), c.days);
        EXPECT_EQ(text(u"cardPlanBadgeText"_s), u"Pro"_s);
    }
}

// Without any source the home card takes no space and the account card shows its no-data
// variant; a plan with an empty name offers the purchase instead of the figures.
TEST_F(SubscriptionCardTest, WithoutDataOrPlanTheCardsSayWhatIsMissing) {
    ASSERT_TRUE(show());
    EXPECT_FALSE(shown(u"homeSubscriptionCard"_s));
    // The item exists but asks for no height, so a layout around it leaves no gap.
    EXPECT_EQ(item(u"homeSubscriptionCard"_s)->implicitHeight(), 0);
    EXPECT_TRUE(shown(u"cardNoData"_s));
    EXPECT_FALSE(shown(u"cardEmail"_s));

    signedIn(true);
    DomainSubscription unnamed = pro();
    // Everything else of the plan stays set, including its id and dates, so the empty name alone
    // decides that the expiry line, bar and badge go away.
    unnamed.planName = QString();
    subscription(unnamed);
    profileInfo(info(20));
    EXPECT_TRUE(shown(u"homeSubscriptionCard"_s));
    EXPECT_EQ(text(u"cardPlanName"_s), QString());
    EXPECT_EQ(text(u"cardExpiryLine"_s), QString());
    EXPECT_FALSE(shown(u"cardBar"_s));
    EXPECT_FALSE(shown(u"cardPlanBadge"_s));
    qml.click(item(u"cardPurchase"_s));
    // No planId in the route, although the unnamed plan still has id 7.
    EXPECT_EQ(routes, QStringList{u"/plans"_s});

    subscription(std::nullopt);
    profileInfo(std::nullopt);
    // With the subscription gone, the account card falls back on the user's record: 10 << 30 is
    // 10,737,418,240 bytes, written as "10.0 GB". The plan name becomes "No Plan", whereas a
    // subscription with an empty name shows an empty text.
    user(QString(), 10LL << 30);
    EXPECT_EQ(text(u"cardPlanName"_s), u"No Plan"_s);
    EXPECT_EQ(text(u"cardTraffic"_s), u"0 B / 10.0 GB"_s);
}

// The address is shown in full at first; the eye hides it and shows it again. Without an
// address the card names an unknown user and has no eye.
TEST_F(SubscriptionCardTest, TheEyeHidesAndShowsTheAddress) {
    signedIn(true);
    subscription(pro());
    profileInfo(info(20));
    user(u"alice@example.com"_s);
    ASSERT_TRUE(show());
    EXPECT_EQ(text(u"cardEmail"_s), u"alice@example.com"_s);
    qml.click(item(u"cardEmailToggle"_s));
    // The first and last letters of the name stay; the whole domain is masked.
    EXPECT_EQ(text(u"cardEmail"_s), u"a***e@****"_s);
    qml.click(item(u"cardEmailToggle"_s));
    EXPECT_EQ(text(u"cardEmail"_s), u"alice@example.com"_s);

    // Hidden again before the unload, so the next check proves that the choice belongs to the
    // card: the state object outlives the reload, yet the address is back in full.
    qml.click(item(u"cardEmailToggle"_s));
    qml.unload();
    ASSERT_TRUE(show());
    EXPECT_EQ(text(u"cardEmail"_s), u"alice@example.com"_s); // a new card starts shown

    user(QString());
    EXPECT_EQ(text(u"cardEmail"_s), u"Unknown User"_s);
    EXPECT_FALSE(shown(u"cardEmailToggle"_s));
}

// The refresh buttons run the metadata refresh; while the user's records load they are
// disabled with a ring in place of the icon, and a second press does nothing.
TEST_F(SubscriptionCardTest, RefreshRunsOnceAndWaitsForTheLoadToEnd) {
    signedIn(true);
    subscription(pro());
    ASSERT_TRUE(show());
    qml.click(item(u"cardRefresh"_s));
    EXPECT_EQ(refreshes, 1);
    // The loading flag of the sign-in state is what blocks the button, not the refresh action,
    // which has long returned.
    signedIn(true, true);
    EXPECT_FALSE(item(u"cardRefresh"_s)->isEnabled());
    EXPECT_TRUE(shown(u"refreshRing"_s));
    // Called on the state itself, as a click on a disabled button would not get there. The count
    // must stay at 1, so the state has to refuse on its own.
    state->refresh();
    EXPECT_EQ(refreshes, 1);
    signedIn(true, false);
    EXPECT_TRUE(item(u"cardRefresh"_s)->isEnabled());
    EXPECT_FALSE(shown(u"refreshRing"_s));
}

// Renewing opens the plans page, choosing the user's plan when the visible list has it; an
// empty list is loaded first.
TEST_F(SubscriptionCardTest, RenewOpensThePlansPageWithTheUsersPlanWhenListed) {
    struct Case {
        const char* name;
        std::optional<qint64> planId; // none: no subscription
        QList<qint64> listed, loaded;
        bool loadFails;
        QString route;
        int loads;
    };
    // Plan 0 counts as no plan even when the list contains 0. A list that merely lacks the plan is
    // not loaded again, since only an empty one triggers a load. When the load fails, the page
    // still opens, without a plan.
    const Case cases[] = {
        {"no subscription", std::nullopt, {7}, {}, false, u"/plans"_s, 0},
        {"plan 0", 0, {0, 7}, {}, false, u"/plans"_s, 0},
        {"listed", 7, {3, 7}, {}, false, u"/plans?planId=7"_s, 0},
        {"not listed", 7, {3}, {}, false, u"/plans"_s, 0},
        {"loaded first", 7, {}, {7}, false, u"/plans?planId=7"_s, 1},
        {"load fails", 7, {}, {7}, true, u"/plans"_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One state serves all rows, so the records are cleared each time. The list needs setting
        // again as well, because a load in an earlier row has overwritten it.
        routes.clear();
        loads = 0;
        planIds = c.listed;
        loaded = c.loaded;
        loadFails = c.loadFails;
        std::optional<DomainSubscription> s;
        if (c.planId) {
            s = pro();
            s->planId = *c.planId;
        }
        subscription(s);
        // Stands in for the card that asked; it has to live until the awaited call is over, or
        // nothing would be navigated.
        QObject card;
        await(state->openRenewPlan(&card));
        EXPECT_EQ(routes, QStringList{c.route});
        EXPECT_EQ(loads, c.loads);
    }
}

// A card that went while the plans loaded navigates nowhere; the button of a shown card
// navigates.
TEST_F(SubscriptionCardTest, ACardThatWentWhileThePlansLoadedDoesNotNavigate) {
    signedIn(true);
    subscription(pro());
    profileInfo(info(20));
    loaded = {7};
    loadGate.emplace();
    // On the heap so that it can be destroyed while the renewal is still suspended at the gate.
    auto card = std::make_unique<QObject>();
    // Starts the renewal without waiting for it; the list is empty, so it stops in the load. The
    // card must go before the gate is completed, otherwise the renewal would end with a live card.
    TaskProbe<void> renewing(state->openRenewPlan(card.get()));
    card.reset();
    loadGate->complete();
    // The renewal must have finished first: an empty route list would prove nothing while it is
    // still running.
    ASSERT_TRUE(waitUntil([&] { return renewing.done(); }));
    EXPECT_TRUE(routes.isEmpty());

    // The load is over, so the gate is no longer in use. It also filled the list with plan 7, and
    // the click below finds the plan there without another load.
    loadGate.reset();
    ASSERT_TRUE(show());
    qml.click(item(u"cardRenew"_s));
    ASSERT_TRUE(waitUntil([&] { return !routes.isEmpty(); }));
    EXPECT_EQ(routes, QStringList{u"/plans?planId=7"_s});
}
