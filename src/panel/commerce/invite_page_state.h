#pragma once

#include "panel/commerce/invite_controller.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// "¥1.2k" from 1000 yuan on, else "¥" and the yuan with two decimals.
[[nodiscard]] QString formatShortMoney(qint64 cents);

// The invite page's state: the figures, link and history of the invite controller's state as
// the cards show them, and the page's and dialogs' actions. The dialogs' checks are here, so
// an amount reaches the controller only as whole cents.
class InvitePageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(InvitePageState)
    Q_PROPERTY(bool hasOverview READ hasOverview NOTIFY viewChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY viewChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY viewChanged)
    Q_PROPERTY(bool isLoadingCommission READ isLoadingCommission NOTIFY viewChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY viewChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY viewChanged)
    Q_PROPERTY(QString error READ error NOTIFY viewChanged)
    Q_PROPERTY(QString invitesText READ invitesText NOTIFY viewChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY viewChanged)
    Q_PROPERTY(QString earningsText READ earningsText NOTIFY viewChanged)
    Q_PROPERTY(QString availableText READ availableText NOTIFY viewChanged)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY viewChanged)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY viewChanged)
    Q_PROPERTY(QString availableYuan READ availableYuan NOTIFY viewChanged)
    Q_PROPERTY(bool canWithdraw READ canWithdraw NOTIFY viewChanged)
    Q_PROPERTY(QString inviteLink READ inviteLink NOTIFY viewChanged)
    Q_PROPERTY(QVariantList records READ records NOTIFY viewChanged)

public:
    struct Actions {
        std::shared_ptr<InviteController> controller;
        // The panel's public web site; until it answers the link uses `fallbackWebsite`.
        std::function<QCoro::Task<QString>()> website;
        std::function<void(const QString&)> copyText;
        QString fallbackWebsite;
    };

    InvitePageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                    QObject* parent = nullptr);

    [[nodiscard]] bool hasOverview() const { return m_state.overview.has_value(); }
    [[nodiscard]] bool isLoading() const { return m_state.isLoading; }
    [[nodiscard]] bool isGenerating() const { return m_state.isGenerating; }
    [[nodiscard]] bool isLoadingCommission() const { return m_state.isLoadingCommission; }
    [[nodiscard]] bool hasMore() const { return m_state.hasMore; }
    [[nodiscard]] int currentPage() const { return m_state.currentPage; }
    [[nodiscard]] QString error() const { return m_state.error.value_or(QString()); }
    [[nodiscard]] QString invitesText() const;
    [[nodiscard]] QString rateText() const;
    [[nodiscard]] QString earningsText() const;
    [[nodiscard]] QString availableText() const;
    [[nodiscard]] QString pendingText() const;
    [[nodiscard]] QString balanceText() const;
    // The available commission in yuan with two decimals ("0.00" without an overview).
    [[nodiscard]] QString availableYuan() const;
    [[nodiscard]] bool canWithdraw() const;
    [[nodiscard]] QString inviteLink() const;
    // Each held record: amountText, orderText, dateText.
    [[nodiscard]] QVariantList records() const;

    // The first load, once per page: everything, then a code when there is none.
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clearError();
    Q_INVOKABLE void loadFirstPage();
    Q_INVOKABLE void loadNextPage();
    // Asks for the next page once the list is within 200 of its end.
    Q_INVOKABLE void listScrolled(qreal position, qreal maximum);
    Q_INVOKABLE void copyLink();
    // The refusal of a typed amount against the maximum read when the dialog opened, or an
    // empty text when it may go.
    Q_INVOKABLE QString transferProblem(const QString& text, const QString& maximumYuan) const;
    // Ends with transferFinished; an amount with a problem is not sent.
    Q_INVOKABLE void transfer(const QString& text);
    // Ends with withdrawFinished.
    Q_INVOKABLE void withdraw(const QString& account, const QString& method);

Q_SIGNALS:
    void viewChanged();
    void transferFinished(bool ok, const QString& amountYuan);
    void withdrawFinished(bool ok);

private:
    void run(QCoro::Task<> task, const QString& title);

    Actions m_actions;
    InviteState m_state;
    QString m_website;
    bool m_started = false;
    foundation::Subscription m_follow;
};

} // namespace norvane::panel
