/*
 * Prepares the invite state for the page and passes the page's actions to the controller. A
 * listener copies each new InviteState into m_state and emits viewChanged, and the text getters
 * format that copy. Actions run as detached tasks, so they hold the controller by shared_ptr and
 * the page only by QPointer, which turns null when the page is destroyed. Results come back
 * through state changes or, for transfers and withdrawals, through a finished signal.
 */
#include "panel/commerce/invite_page_state.h"

#include "foundation/async/task_util.h"
#include "panel/commerce/invite_qr_code.h"

#include <QPointer>

namespace norvane::panel {

// From 1000 yuan on the amount is shortened to thousands with one decimal: 123456 cents are
// 1234.56 yuan and give "¥1.2k", while 99999 cents give "¥999.99". The rounding makes it fit for
// display only, not for calculation.
QString formatShortMoney(qint64 cents) {
    const double yuan = double(cents) / 100.0;
    if (yuan >= 1000)
        return QStringLiteral("¥") + QString::number(yuan / 1000, 'f', 1) + u'k';
    return QStringLiteral("¥") + QString::number(yuan, 'f', 2);
}

// m_website reads the member m_actions, because the parameter has been moved from by then. Members
// are initialised in declaration order, so m_actions must stay declared before m_website.
InvitePageState::InvitePageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                 Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_actions(std::move(actions)),
      m_website(m_actions.fallbackWebsite) {
    m_follow = scope.listen(
        inviteProvider,
        [this](const auto&, const InviteState& next) {
            m_state = next;
            Q_EMIT viewChanged();
        },
        true);
}

QString InvitePageState::invitesText() const {
    return QString::number(m_state.overview ? m_state.overview->totalInvites : 0);
}

QString InvitePageState::rateText() const {
    return QString::number(m_state.overview ? m_state.overview->commissionRate : 0.0, 'f', 1) +
           u'%';
}

QString InvitePageState::earningsText() const {
    return formatShortMoney(m_state.overview ? m_state.overview->totalCommission.amount : 0);
}

QString InvitePageState::availableText() const {
    return formatShortMoney(m_state.available());
}

QString InvitePageState::pendingText() const {
    return formatShortMoney(m_state.overview ? m_state.overview->pendingCommission.amount : 0);
}

QString InvitePageState::balanceText() const {
    return formatShortMoney(m_state.overview ? m_state.overview->walletBalance.amount : 0);
}

QString InvitePageState::availableYuan() const {
    // Cuts the first character off the moneyText result, as transfer does for its signal. Both
    // depend on that prefix being exactly one character long.
    return moneyText(m_state.available()).mid(1);
}

bool InvitePageState::canWithdraw() const {
    return m_state.overview && m_state.overview->totalCommission.amount > 0;
}

QString InvitePageState::inviteLink() const {
    if (!m_state.overview || m_state.overview->codes.isEmpty())
        return {};
    // The panel:: qualifier is needed because the member function of the same name hides the free
    // one.
    return panel::inviteLink(m_website, m_state.overview->codes.first());
}

QVariantList InvitePageState::records() const {
    QVariantList rows;
    for (const CommissionRecord& record : m_state.commissionRecords)
        rows.append(QVariantMap{
            {QStringLiteral("amountText"), moneyText(record.amount.amount)},
            {QStringLiteral("tradeNo"), record.tradeNo},
            {QStringLiteral("dateText"),
             record.createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))},
        });
    return rows;
}

void InvitePageState::run(QCoro::Task<> task, const QString& title) {
    foundation::runDetached(std::move(task), title);
}

void InvitePageState::start() {
    if (m_started)
        return;
    // Set before anything is launched, so a repeated call starts neither the website lookup nor
    // the first load again.
    m_started = true;
    if (m_actions.website) {
        // The lambda captures nothing and takes everything as parameters, because parameters are
        // copied into the coroutine frame while captures would vanish with the lambda object at
        // the first suspension. The other detached coroutines here are built the same way.
        auto reading = [](QPointer<InvitePageState> self,
                          std::function<QCoro::Task<QString>()> website) -> QCoro::Task<> {
            auto asking = website();
            const QString address = co_await std::move(asking);
            // The page may be gone by the time the address arrives. An empty address leaves the
            // fallback website in place.
            if (self && !address.isEmpty()) {
                self->m_website = address;
                Q_EMIT self->viewChanged();
            }
        };
        run(reading(this, m_actions.website), QStringLiteral("InvitePage.website"));
    }
    auto first = [](std::shared_ptr<InviteController> controller) -> QCoro::Task<> {
        auto refreshing = controller->refreshAll();
        co_await std::move(refreshing);
        const InviteState state = controller->state();
        // The state is read after the refresh has ended, so a code is generated only if that state
        // lists none; a missing overview counts as none too.
        if (!state.overview || state.overview->codes.isEmpty()) {
            auto generating = controller->generateInviteCode();
            (void)co_await std::move(generating);
        }
    };
    run(first(m_actions.controller), QStringLiteral("InvitePage.start"));
}

void InvitePageState::refresh() {
    run(m_actions.controller->refreshAll(), QStringLiteral("InvitePage.refresh"));
}

void InvitePageState::clearError() {
    m_actions.controller->clearError();
}

void InvitePageState::loadFirstPage() {
    run(m_actions.controller->loadFirstCommissionPage(), QStringLiteral("InvitePage.firstPage"));
}

void InvitePageState::loadNextPage() {
    run(m_actions.controller->loadNextPage(), QStringLiteral("InvitePage.nextPage"));
}

void InvitePageState::listScrolled(qreal position, qreal maximum) {
    // Loads once the view is within 200 of the end: with a maximum of 1000, position 800 loads and
    // 799 does not. A list with a maximum below 200 qualifies at position 0. The other two checks
    // keep repeated scroll events from asking again.
    if (position < maximum - 200 || !m_state.hasMore || m_state.isLoadingCommission)
        return;
    loadNextPage();
}

void InvitePageState::copyLink() {
    if (m_actions.copyText)
        m_actions.copyText(inviteLink());
}

// Returns the key of the problem, or an empty string when the amount can be sent.
QString InvitePageState::transferProblem(const QString& text, const QString& maximumYuan) const {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("enterTransferAmountError");
    // Whole cents of at least one: "0.004" and "abc" are refused here, not sent.
    const std::optional<qint64> cents = parseYuanText(typed);
    if (!cents)
        return QStringLiteral("invalidTransferAmount");
    // The maximum itself is allowed: against "12.00", "12" passes and "12.5" is refused, as 1250
    // exceeds 1200 cents. An unreadable maximum counts as 0, so every amount is then refused.
    if (*cents > parseYuanText(maximumYuan).value_or(0))
        return QStringLiteral("transferAmountExceeded");
    return {};
}

void InvitePageState::transfer(const QString& text) {
    // Parses the text again instead of relying on an earlier transferProblem call. Unreadable text
    // ends here without a transferFinished signal; the maximum is not compared.
    const std::optional<qint64> cents = parseYuanText(text.trimmed());
    if (!cents)
        return;
    auto moving = [](QPointer<InvitePageState> self, std::shared_ptr<InviteController> controller,
                     qint64 amount) -> QCoro::Task<> {
        auto transferring = controller->transferToBalance(Money::cny(amount));
        const bool ok = co_await std::move(transferring);
        // If the page has closed, only the signal is dropped: the transfer itself runs to its end,
        // because the coroutine owns a share of the controller.
        if (self)
            Q_EMIT self->transferFinished(ok, moneyText(amount).mid(1));
    };
    run(moving(this, m_actions.controller, *cents), QStringLiteral("InvitePage.transfer"));
}

void InvitePageState::withdraw(const QString& account, const QString& method) {
    // The strings are taken by value, since references to the caller's arguments could dangle once
    // the coroutine suspends. No amount is passed, as the repository withdraws all that is
    // available.
    auto asking = [](QPointer<InvitePageState> self, std::shared_ptr<InviteController> controller,
                     QString account, QString method) -> QCoro::Task<> {
        auto withdrawing = controller->withdraw(account, method);
        const bool ok = co_await std::move(withdrawing);
        if (self)
            Q_EMIT self->withdrawFinished(ok);
    };
    run(asking(this, m_actions.controller, account.trimmed(), method),
        QStringLiteral("InvitePage.withdraw"));
}

} // namespace norvane::panel
