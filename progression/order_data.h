#pragma once

#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/ui.h"

namespace courier {

/// What is carried. Values 7 to 10 are a bag carried in one hand; 0 to 6 a box carried in both arms.
enum class PickupType {
    furnitureBox = 0,
    Rack1 = 1,
    fish = 2,
    bottlerack = 3,
    chair = 4,
    fridge = 5,
    sofa = 6,
    Pizza = 7,
    IceCream = 8,
    Premium = 9,
    GeneralItem = 10,
};

/// True for the parcels carried in one hand (hand animation "parcle"), false for boxes in both arms.
inline bool IsCarriedInOneHand(PickupType type) {
    int v = static_cast<int>(type);
    return v >= 7 && v <= 10;
}

/// One order, authored as scene data. `rewardPoints` is what is paid; price and distance are display only.
struct OrderData {
    PickupType _pickupType = PickupType::furnitureBox;
    std::string foodName;
    platform::Sprite foodImage;
    int price = 0;
    float distance = 0.0f;
    std::string currencySymbol = "$";
    std::string distanceUnit = "m";
    float orderDuration = 60.0f;
    int rewardPoints = 10;
    platform::Color backgroundColor = platform::Color::White();
    std::string description;

    /// Price then symbol, no space: 25 and "$" give "25$".
    std::string GetFormattedPrice() const;
    /// The distance's default text, one space, the unit.
    std::string GetFormattedDistance() const;
    std::string GetOrderText() const { return "Pick up " + foodName; }
};

using OrderDataPtr = std::shared_ptr<OrderData>;

/// The income of one delivered order, as the result panel shows it.
struct OrderDeliveryResult {
    OrderDataPtr orderData;
    int baseIncome = 0;
    int timeBonus = 0;
    int ratingStars = 1;
    int totalIncome = 0;
    float deliveryTimeUsed = 0.0f;
    float timeRemainingPercentage = 0.0f;

    std::string GetFormattedBaseIncome() const;
    std::string GetFormattedTimeBonus() const;
    std::string GetFormattedTotalIncome() const;
    std::string GetRatingDisplay() const;
};

}  // namespace courier
