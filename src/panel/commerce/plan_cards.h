#pragma once

#include "panel/commerce/plan_records.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <optional>

namespace norvane::panel {

// A plan's quota in gigabytes from its bytes.
[[nodiscard]] double quotaGigabytes(qint64 bytes);

// The card's speed: "100 Mbps" (with a blank), or none for an unlimited plan.
[[nodiscard]] std::optional<QString> planCardSpeed(const DomainPlan& plan);

// The smallest present price of the seven purchasable ones (the reset price aside).
[[nodiscard]] std::optional<qint64> lowestPlanPrice(const DomainPlan& plan);
// "¥9.90" from the lowest price, "-" without one.
[[nodiscard]] QString planFromPriceText(const DomainPlan& plan);
// Whether one of the seven purchasable prices is above zero: the card's chip and button.
[[nodiscard]] bool planHasPrice(const DomainPlan& plan);

// One row of a plan's feature list.
struct PlanFeature {
    QString icon;
    QString feature;
    std::optional<QRgb> color; // none: the theme's text colour
    bool operator==(const PlanFeature&) const = default;
};

// The shown rows of a plan description that is a JSON array of objects; an empty list for any
// other description (plain text, HTML, another JSON value, an element that is not an object).
// Rows whose "support" is false are left out; values of another kind than expected count as
// absent.
[[nodiscard]] QList<PlanFeature> planFeatures(const std::optional<QString>& description);

// A feature colour: "#" removed, six hex digits made opaque, read as AARRGGBB.
[[nodiscard]] std::optional<QRgb> featureColor(const QString& text);

} // namespace norvane::panel
