/*
 * Turns order and result values into display text, with the currency sign after an order's price
 * but before the income amounts.
 */
#include "progression/order_data.h"

#include "platform/format.h"

namespace courier {

using platform::Format;

std::string OrderData::GetFormattedPrice() const {
    return std::to_string(price) + currencySymbol;
}

std::string OrderData::GetFormattedDistance() const {
    return platform::ToText(distance) + " " + distanceUnit;
}

// The amount is a whole number, so the two decimals are zeros: 12 gives "$12.00", while the total
// shows "$12".
std::string OrderDeliveryResult::GetFormattedBaseIncome() const {
    return Format("${0:F2}", baseIncome);
}
std::string OrderDeliveryResult::GetFormattedTimeBonus() const {
    return Format("${0:F2}", timeBonus);
}
std::string OrderDeliveryResult::GetFormattedTotalIncome() const {
    return Format("${0}", totalIncome);
}
std::string OrderDeliveryResult::GetRatingDisplay() const {
    return Format("{0}/5\u2B50", ratingStars);
}

}  // namespace courier
