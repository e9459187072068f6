#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "progression/order_data.h"

namespace courier {

/// The gameplay scene's order desk: the list of order records, the current one, the delivery deadline
/// (on scaled time, while an order is accepted), completion, failure and the income of a delivery.
class OrderManager : public platform::Behaviour {
public:
    // Set up before every class that subscribes to its events is enabled.
    static constexpr int kExecutionOrder = -100;
    static inline platform::Ref<OrderManager> instance;

    static constexpr platform::Color RedColor{1, 0, 0, 1};
    static constexpr platform::Color YellowColor{1, 0.92156863f, 0.015686275f, 1};
    static constexpr platform::Color WhiteColor{1, 1, 1, 1};

    // ---- scene references ----
    platform::Ref<platform::Image> foodImage, foodImage2;
    platform::Ref<platform::Text> foodNameText, priceText, distanceText;
    platform::Ref<platform::Text> timerText;
    platform::Ref<platform::Text> pointsText;
    platform::Ref<platform::Image> backgroundImage;

    // ---- settings ----
    std::vector<OrderDataPtr> orderDataList_Bike;
    bool autoStartFirstOrder = true;
    bool loopOrders = true;
    float timeBetweenOrders = 2.0f;
    float maxTimeBonusMultiplier = 0.5f;
    float timeBonusPercentageThreshold = 0.7f;  // not used
    int maxRatingStars = 5;                     // not used: stars are fixed at 1 to 5
    float perfectDeliveryTimeThreshold = 0.8f;

    // ---- state ----
    OrderDataPtr currentOrderData;
    int currentOrderIndex = 0;
    float currentOrderTimer = 0.0f;
    bool isOrderActive = false;
    /// Accepts in this scene: tells one run of an order from a later run of the same record.
    int acceptCount = 0;
    float orderStartTime = 0.0f;
    int totalPoints = 0;

    platform::Event<OrderData*> OnOrderStarted;
    platform::Event<OrderData*> OnOrderChanged;
    platform::Event<OrderData*> OnOrderCompleted;
    platform::Event<OrderData*> OnOrderFailed;
    platform::Event<const OrderDeliveryResult&> OnOrderDeliveredWithDetails;

    void Awake() override;
    void Start() override;
    void Update() override;

    void OrderAccepted();
    void CompleteCurrentOrder();
    void FailCurrentOrder();
    void ActivateRandomOrder();
    void ActivateOrder(const OrderDataPtr& record);
    void ActivateFirstOrder();
    void ActivateNextOrder();
    void ActivatePreviousOrder();
    void ActivateCurrentOrderAgain();
    void ActivateSpecificOrder(int index);
    void ActivateSpecificOrder(const OrderDataPtr& record);
    void DeactivateCurrentOrder();

    /// The income of delivering the current record with the time now left.
    OrderDeliveryResult CalculateDeliveryResult() const;
    /// Stars for a fraction of time left.
    int CalculateRating(float timeLeftFraction) const;

    // ---- helpers nothing in the game calls ----
    void SetupUIReferences(platform::Image* image, platform::Text* name, platform::Text* price,
                           platform::Text* distance, platform::Text* timer);
    void AddOrderData(const OrderDataPtr& record);
    void RemoveOrderData(const OrderDataPtr& record);
    void ClearAllOrders();
    void ShuffleOrders();
    void OnItemPickedUp() {}
    static bool DoesItemMatchOrder(const std::string& itemName, const OrderData* record);
    OrderDataPtr GetCurrentOrderData() const { return currentOrderData; }
    int GetCurrentOrderIndex() const { return currentOrderIndex; }
    bool IsOrderActive() const { return isOrderActive; }
    float GetRemainingTime() const { return currentOrderTimer; }
    int GetTotalPoints() const { return totalPoints; }
    std::vector<OrderDataPtr> GetAllOrders() const { return orderDataList_Bike; }
    int GetTotalOrderCount() const { return static_cast<int>(orderDataList_Bike.size()); }
    float GetOrderProgress() const;
    float GetTimeRemainingPercentage() const;
    std::string GetOrderStatusText() const;
    void DebugFailOrder() { FailCurrentOrder(); }
    void DebugNextOrder() { ActivateNextOrder(); }
    void DebugPreviousOrder() { ActivatePreviousOrder(); }
    void DebugRandomOrder() { ActivateRandomOrder(); }
    void DebugShowOrderInfo() const;
    void DebugShowAllOrders() const;

private:
    void RefreshCard();
    void RefreshPoints();
    void UpdateTimerDisplay();
    void DeliverResult();

    // What each completion recorded as owed, until its result is published a second later.
    std::deque<int> owedAtCompletion_;
    int lastShownMinutes_ = -1;
    int lastShownSeconds_ = -1;
    platform::Color lastTimerColor_ = WhiteColor;
};

}  // namespace courier
