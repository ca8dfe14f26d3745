#pragma once

#include "foundation/async/clock.h"
#include "foundation/state/container_scope.h"
#include "panel/subscription/subscription_card_figures.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

namespace norvane::panel {

// The state both subscription cards show (the compact one of the home dashboard and the
// detailed one of the account page): the figures of the panel subscription, the user and the
// current profile's traffic record, the account card's variant, and the refresh and renew
// actions. Rebuilt on every change of a source or of the language.
class SubscriptionCardState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root or the preview")
    Q_DISABLE_COPY_MOVE(SubscriptionCardState)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QString planTitle READ planTitle NOTIFY changed)
    Q_PROPERTY(QString planBadge READ planBadge NOTIFY changed)
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
    Q_PROPERTY(QString homeUsage READ homeUsage NOTIFY changed)
    Q_PROPERTY(QString usedText READ usedText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(double ratio READ ratio NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(Tone usageTone READ usageTone NOTIFY changed)
    Q_PROPERTY(int daysLeft READ daysLeft NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(Variant variant READ variant NOTIFY changed)
    Q_PROPERTY(Alert alert READ alert NOTIFY changed)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY changed)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY changed)
    Q_PROPERTY(QString alertExpiry READ alertExpiry NOTIFY changed)
    Q_PROPERTY(QString alertButton READ alertButton NOTIFY changed)
    Q_PROPERTY(bool hasEmail READ hasEmail NOTIFY changed)
    // The account card's address line, in full or masked; "Unknown User" without an address.
    Q_PROPERTY(QString emailShown READ emailShown NOTIFY changed)
    Q_PROPERTY(QString emailMasked READ emailMasked NOTIFY changed)

public:
    enum class Variant { NoData, Usage, Alert };
    Q_ENUM(Variant)
    enum class Alert { None, NoSubscription, Expired, Exhausted };
    Q_ENUM(Alert)
    // Primary, warning (orange), danger (red), info (blue).
    enum class Tone { Primary, Warning, Danger, Info };
    Q_ENUM(Tone)

    // What the cards ask of the app; the root fills it.
    struct Actions {
        // The panel user notifier's metadata refresh (user and subscription records only).
        std::function<QCoro::Task<>()> refreshMetadata;
        // The ids of the visible plans as last loaded, and their load.
        std::function<QList<qint64>()> planIds;
        std::function<QCoro::Task<>()> loadPlans;
        // Replaces the current location.
        std::function<void(const QString&)> go;
    };

    SubscriptionCardState(foundation::ContainerScope& scope, Actions actions,
                          foundation::Clock& clock = foundation::Clock::current(),
                          QObject* parent = nullptr);
    ~SubscriptionCardState() override;

    [[nodiscard]] bool shown() const { return !m_sources.empty(); }
    [[nodiscard]] bool hasPlan() const { return m_figures.hasPlan; }
    [[nodiscard]] QString planTitle() const;
    [[nodiscard]] QString planBadge() const;
    [[nodiscard]] QString expiryLine() const;
    [[nodiscard]] QString homeUsage() const;
    [[nodiscard]] QString usedText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] double ratio() const { return m_figures.ratio; }
    [[nodiscard]] int percent() const { return m_figures.percent; }
    [[nodiscard]] Tone usageTone() const;
    [[nodiscard]] int daysLeft() const { return m_figures.daysLeft; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] Variant variant() const;
    [[nodiscard]] Alert alert() const { return m_alert; }
    [[nodiscard]] QString alertTitle() const;
    [[nodiscard]] QString alertMessage() const;
    [[nodiscard]] QString alertExpiry() const;
    [[nodiscard]] QString alertButton() const;
    [[nodiscard]] bool hasEmail() const { return !m_email.isEmpty(); }
    [[nodiscard]] const SubscriptionCardFigures& figures() const { return m_figures; }

    [[nodiscard]] QString emailShown() const { return emailText(false); }
    [[nodiscard]] QString emailMasked() const { return emailText(true); }
    // The refresh buttons: reloads the user and the subscription; nothing while one runs.
    Q_INVOKABLE void refresh();
    // The account card's renew and purchase buttons: the plans page, with the user's plan
    // chosen when the list has it; nothing when `card` has gone by then.
    Q_INVOKABLE void renew(QObject* card);
    // The home card's purchase button.
    Q_INVOKABLE void purchase();

    // The operation behind renew(), for tests.
    [[nodiscard]] QCoro::Task<> openRenewPlan(QPointer<QObject> card);

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    [[nodiscard]] QString emailText(bool hidden) const;

    foundation::ContainerScope& m_scope;
    Actions m_actions;
    foundation::Clock& m_clock;
    std::vector<foundation::Subscription> m_watches;
    QMetaObject::Connection m_language;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    SubscriptionCardSources m_sources;
    SubscriptionCardFigures m_figures;
    QString m_email;
    bool m_loading = false;
    Alert m_alert = Alert::None;
    std::function<QString()> m_alertDetail;
    std::optional<QDateTime> m_alertExpiry;
};

// Where the subscription cards find their state: the one the app's root built, else a preview
// (shots, tests).
class SubscriptionCards final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(SubscriptionCards)
    Q_PROPERTY(norvane::panel::SubscriptionCardState* card READ card CONSTANT)

public:
    explicit SubscriptionCards(QObject* parent = nullptr);
    ~SubscriptionCards() override;

    static SubscriptionCards* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(SubscriptionCardState* card);

    [[nodiscard]] SubscriptionCardState* card();
    // Fills the preview's sources: planName, planId, usedGiB, totalGiB, expiresInDays,
    // resetInDays, email, noProfileInfo, signedIn, loading; an empty map clears them.
    Q_INVOKABLE void preview(const QVariantMap& values);

private:
    struct Preview;
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::panel
