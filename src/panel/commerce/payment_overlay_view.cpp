#include "panel/commerce/payment_overlay_view.h"

#include "panel/commerce/purchase_layout.h"

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::panel {

namespace {

struct StepLook {
    const char* titleKey;
    const char* fixedTitle;
    const char* messageKey;
    const char* fixedMessage;
    const char* icon;
    const char* tone;
};

// The texts of the first step and the waiting step's message are fixed, not in the tables.
StepLook lookOf(PaymentStep step) {
    switch (step) {
    case PaymentStep::cancelingOrders:
        return {"", "清理旧订单", "", "正在清理之前的待支付订单...", "clear_all", "grey"};
    case PaymentStep::createOrder:
        return {
            "xboardCreatingOrder", "", "xboardCreatingOrderPleaseWait", "", "receipt", "orange"};
    case PaymentStep::loadingPayment:
        return {
            "xboardLoadingPaymentPage", "", "xboardPreparingPaymentPage", "", "payment", "blue"};
    case PaymentStep::verifyPayment:
        return {"xboardPaymentMethodVerified",
                "",
                "xboardPaymentMethodVerifiedPreparing",
                "",
                "verified_user",
                "green"};
    case PaymentStep::waitingPayment:
        return {
            "xboardWaitingPaymentCompletion",
            "",
            "",
            "支付页面已打开，支付链接已复制到剪贴板。如果没有自动跳转，请手动粘贴到浏览器打开。",
            "schedule",
            "purple"};
    case PaymentStep::paymentSuccess:
        return {"xboardPaymentSuccess", "",     "xboardCongratulationsSubscriptionActivated", "",
                "check_circle",         "green"};
    }
    return lookOf(PaymentStep::cancelingOrders);
}

QPointer<PaymentOverlayView> appOverlay;

} // namespace

PaymentOverlayView::PaymentOverlayView(PaymentWaitingManager& manager, QObject* parent)
    : QObject(parent), m_manager(manager) {
    m_manager.changed = [this] { Q_EMIT changed(); };
}

PaymentOverlayView::~PaymentOverlayView() {
    m_manager.changed = nullptr;
}

QString PaymentOverlayView::step() const {
    return QString::fromLatin1(boost::describe::enum_to_string(m_manager.step(), "?"));
}
QString PaymentOverlayView::titleKey() const {
    return QString::fromLatin1(lookOf(m_manager.step()).titleKey);
}
QString PaymentOverlayView::fixedTitle() const {
    return QString::fromUtf8(lookOf(m_manager.step()).fixedTitle);
}
QString PaymentOverlayView::messageKey() const {
    return QString::fromLatin1(lookOf(m_manager.step()).messageKey);
}
QString PaymentOverlayView::fixedMessage() const {
    return QString::fromUtf8(lookOf(m_manager.step()).fixedMessage);
}
QString PaymentOverlayView::icon() const {
    return QString::fromLatin1(lookOf(m_manager.step()).icon);
}
QString PaymentOverlayView::tone() const {
    return QString::fromLatin1(lookOf(m_manager.step()).tone);
}

struct CommerceScreens::Preview {
    foundation::ContainerScope scope;
    PaymentWaitingManager manager{{scope, [] { return std::shared_ptr<PaymentController>(); }, {}}};
    PaymentOverlayView view{manager};
};

CommerceScreens::CommerceScreens(QObject* parent) : QObject(parent) {}

CommerceScreens::~CommerceScreens() = default;

CommerceScreens* CommerceScreens::create(QQmlEngine*, QJSEngine*) {
    return new CommerceScreens(nullptr);
}

void CommerceScreens::setAppOverlay(PaymentOverlayView* view) {
    appOverlay = view;
}

PaymentOverlayView* CommerceScreens::overlay() {
    if (appOverlay)
        return appOverlay;
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return &m_preview->view;
}

bool CommerceScreens::plansWide(double width) const {
    return plansLayoutFor(width).wide;
}

int CommerceScreens::periodColumns(double width) const {
    return periodGridColumns(width);
}

void CommerceScreens::previewOverlay(const QString& step) {
    static_cast<void>(overlay()); // makes the preview when no app view is installed
    if (!m_preview)
        return;
    PaymentStep chosen = PaymentStep::cancelingOrders;
    boost::describe::enum_from_string(step.toLatin1().constData(), chosen);
    if (!m_preview->manager.shown())
        m_preview->manager.show({}, {}, QStringLiteral("PREVIEW"));
    m_preview->manager.updateStep(chosen);
}

} // namespace norvane::panel
