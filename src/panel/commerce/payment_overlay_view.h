#pragma once

#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/plan_list_page_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::panel {

// What the payment-waiting overlay draws: its step's texts, icon and colour role, and the two
// buttons. The step's title and message are text keys, or fixed texts where the step has no key.
class PaymentOverlayView final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root over the overlay manager")
    Q_DISABLE_COPY_MOVE(PaymentOverlayView)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY changed)
    Q_PROPERTY(QString fixedTitle READ fixedTitle NOTIFY changed)
    Q_PROPERTY(QString messageKey READ messageKey NOTIFY changed)
    Q_PROPERTY(QString fixedMessage READ fixedMessage NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)

public:
    explicit PaymentOverlayView(PaymentWaitingManager& manager, QObject* parent = nullptr);
    // Keeps the manager for as long as the view lasts.
    explicit PaymentOverlayView(std::shared_ptr<PaymentWaitingManager> manager,
                                QObject* parent = nullptr)
        : PaymentOverlayView(*manager, parent) {
        m_keep = std::move(manager);
    }
    ~PaymentOverlayView() override;

    [[nodiscard]] bool shown() const { return m_manager.shown(); }
    // The step's member name ("waitingPayment").
    [[nodiscard]] QString step() const;
    [[nodiscard]] QString titleKey() const;
    [[nodiscard]] QString fixedTitle() const;
    [[nodiscard]] QString messageKey() const;
    [[nodiscard]] QString fixedMessage() const;
    [[nodiscard]] QString icon() const;
    // "grey", "orange", "blue", "green" or "purple".
    [[nodiscard]] QString tone() const;

    // "Handle later": hides the overlay, which ends the wait, and closes the purchase page.
    Q_INVOKABLE void handleLater() { m_manager.close(); }
    // "Confirm" on the success step.
    Q_INVOKABLE void confirm() { m_manager.succeed(); }

Q_SIGNALS:
    void changed();

private:
    PaymentWaitingManager& m_manager;
    std::shared_ptr<PaymentWaitingManager> m_keep;
};

// Where the overlay finds its view: the one the app's root built, else a preview whose step
// can be set (shots, tests).
class CommerceScreens final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(CommerceScreens)
    // The app's view is built when the panel's services first need it, after the window read
    // the preview: the overlay follows the change.
    Q_PROPERTY(norvane::panel::PaymentOverlayView* overlay READ overlay NOTIFY overlayChanged)
    // The plans page's state of the app's root, else a preview over sample plans (shots).
    Q_PROPERTY(norvane::panel::PlanListPageState* plans READ plans CONSTANT)
    Q_PROPERTY(norvane::panel::PlanPurchasePages* purchases READ purchases CONSTANT)

public:
    explicit CommerceScreens(QObject* parent = nullptr);
    ~CommerceScreens() override;

    static CommerceScreens* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppOverlay(PaymentOverlayView* view);

    [[nodiscard]] PaymentOverlayView* overlay();
    // Shows the preview overlay at a step by member name.
    Q_INVOKABLE void previewOverlay(const QString& step);
    // The page layouts by window width (see purchase_layout.h).
    Q_INVOKABLE bool plansWide(double width) const;
    Q_INVOKABLE int periodColumns(double width) const;
    // The period cards' sizes (see PeriodCardGeometry).
    Q_INVOKABLE QVariantMap periodGeometry(double width, int options) const;

    [[nodiscard]] PlanListPageState* plans();
    [[nodiscard]] PlanPurchasePages* purchases();

Q_SIGNALS:
    void overlayChanged();

private:
    static void tellOverlayChanged();

    struct Preview;
    struct PlansPreview;
    std::unique_ptr<Preview> m_preview;
    std::unique_ptr<PlansPreview> m_plans;
};

} // namespace norvane::panel
