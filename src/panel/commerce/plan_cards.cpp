/*
 * Derives what a plan card shows from a DomainPlan: speed, lowest price, quota and the feature
 * rows parsed from the description. The functions keep no state and report unusable input through
 * an empty list or optional. The price functions share one table of prices, so a new purchasable
 * period has to be added there to count in both.
 */
#include "panel/commerce/plan_cards.h"

#include "foundation/records/json_codec.h"

#include <array>

namespace norvane::panel {

namespace {

// The pointers lead into the plan passed in, so the array must not outlive it.
std::array<const std::optional<Money>*, 7> purchasablePrices(const DomainPlan& plan) {
    return {&plan.monthlyPrice, &plan.quarterlyPrice, &plan.halfYearlyPrice, &plan.yearlyPrice,
            &plan.twoYearPrice, &plan.threeYearPrice, &plan.onetimePrice};
}

QString textOf(const foundation::Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

double quotaGigabytes(qint64 bytes) {
    return static_cast<double>(bytes) / 1073741824.0;
}

std::optional<QString> planCardSpeed(const DomainPlan& plan) {
    if (!plan.speedLimit)
        return std::nullopt;
    return QString::number(*plan.speedLimit) + QStringLiteral(" Mbps");
}

std::optional<qint64> lowestPlanPrice(const DomainPlan& plan) {
    std::optional<qint64> lowest;
    // A present price of zero counts: prices 0 and 990 give 0 here, while planHasPrice still
    // answers true because of the 990.
    for (const std::optional<Money>* price : purchasablePrices(plan))
        if (*price && (!lowest || (*price)->amount < *lowest))
            lowest = (*price)->amount;
    return lowest;
}

QString planFromPriceText(const DomainPlan& plan) {
    const std::optional<qint64> lowest = lowestPlanPrice(plan);
    return lowest ? moneyText(*lowest) : QStringLiteral("-");
}

bool planHasPrice(const DomainPlan& plan) {
    for (const std::optional<Money>* price : purchasablePrices(plan))
        if (*price && (*price)->amount > 0)
            return true;
    return false;
}

QList<PlanFeature> planFeatures(const std::optional<QString>& description) {
    if (!description)
        return {};
    // The false turns parse exceptions off: broken JSON comes back as a discarded value, which
    // fails the array check below.
    const foundation::Json parsed =
        foundation::Json::parse(description->toStdString(), nullptr, false);
    if (!parsed.is_array())
        return {};
    QList<PlanFeature> rows;
    for (const foundation::Json& element : parsed) {
        // One wrong element also drops the rows already collected, so no half-read list is shown.
        if (!element.is_object())
            return {};
        const auto support = element.find("support");
        // Only a real false hides the row; a missing "support", null or the text "false" keeps it.
        if (support != element.end() && support->is_boolean() && !support->get<bool>())
            continue;
        rows.append(PlanFeature{textOf(element, "icon"), textOf(element, "feature"),
                                featureColor(textOf(element, "color"))});
    }
    return rows;
}

std::optional<QRgb> featureColor(const QString& text) {
    QString hex = text;
    hex.remove(u'#');
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    if (hex.isEmpty() || hex.size() > 8)
        return std::nullopt;
    // toUInt alone would also take a sign, a 0x prefix or leading blanks, so the characters are
    // checked first.
    for (const QChar c : hex)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QRgb(value);
}

} // namespace norvane::panel
