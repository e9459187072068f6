/*
 * Walks a list of order records with one countdown for the current record. Activating a record
 * fills the card and sets the clock to its full duration, but the clock only runs once
 * OrderAccepted has set the active flag and the global accepted flag is up. A ride ends in
 * completion, which leads on to the next record, or in failure, which brings the same record back.
 * Both endings clear the active flag before raising their event, and the result, the rating and
 * the pay are all derived from the time left on the clock.
 */
#include "progression/order_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/math.h"
#include "progression/delivery_pay.h"

namespace courier {

using platform::Debug;
using platform::Format;

void OrderManager::Awake() {
    instance = this;
}

// With an empty list the range check is skipped and ActivateSpecificOrder refuses the index, so
// nothing starts.
void OrderManager::Start() {
    if (!orderDataList_Bike.empty() && pointsText) pointsText->gameObject()->SetActive(true);
    RefreshPoints();
    if (!autoStartFirstOrder) return;
    int saved = PrefsManager::GetCurrentLevel();
    int count = GetTotalOrderCount();
    if (count > 0 && (saved < 0 || saved >= count)) {
        // The level index also picks the template; a save from a longer list (or a corrupt value) must
        // not read past this list. Start at the first record and leave the saved value for the level.
        platform::Log::Error("OrderManager: saved \"LEVEL\" " + std::to_string(saved) +
                             " is not an index of the " + std::to_string(count) +
                             " order records; starting from record 0");
        saved = 0;
    }
    currentOrderIndex = saved;
    ActivateSpecificOrder(currentOrderIndex);
}

void OrderManager::Update() {
    // A delivered order keeps the time it was delivered with: its income is computed a second later, and
    // after the last template the accepted flag stays up until the restart.
    if (!GlobalConstant::orderAccpted || !isOrderActive) return;
    // The frame that fails the order returns before the display update; a remainder of -0.01 s
    // would otherwise floor to minute -1.
    currentOrderTimer -= platform::Time::deltaTime();
    if (currentOrderTimer <= 0.0f) {
        FailCurrentOrder();
        Debug::Log("FailCurrentOrder....");
        return;
    }
    UpdateTimerDisplay();
}

// The text is rebuilt only when a shown digit changes, so most frames cost two comparisons. Both
// parts round down: 65.4 s gives minute 1 and second 5, shown as "01:05".
void OrderManager::UpdateTimerDisplay() {
    if (timerText) {
        int minutes = static_cast<int>(std::floor(currentOrderTimer / 60.0f));
        int seconds = static_cast<int>(std::floor(std::fmod(currentOrderTimer, 60.0f)));
        if (minutes != lastShownMinutes_ || seconds != lastShownSeconds_) {
            timerText->text = Format("{0:00}:{1:00}", minutes, seconds);
            lastShownMinutes_ = minutes;
            lastShownSeconds_ = seconds;
        }
    }
    // The limits are inclusive and tested from the lowest up: 10.0 s is already red, 30.0 s
    // already yellow.
    platform::Color colour = currentOrderTimer <= 10.0f   ? RedColor
                             : currentOrderTimer <= 30.0f ? YellowColor
                                                          : WhiteColor;
    if (colour != lastTimerColor_) {
        if (timerText) timerText->color = colour;
        lastTimerColor_ = colour;
    }
}

void OrderManager::OrderAccepted() {
    // An offer can be taken before a failed record is back (a new day offers at once, and the day's pay
    // is taken as soon as no order runs). Its deadline has run out: the order would fail again in the next
    // frame, and the pending return would then start its clock over mid-ride. The record returns now.
    if (currentOrderData && currentOrderTimer <= 0.0f && IsInvoking("ActivateCurrentOrderAgain")) {
        CancelInvoke("ActivateCurrentOrderAgain");
        ActivateCurrentOrderAgain();
    }
    // This flag alone does not start the countdown; Update also waits for the global accepted
    // flag, which is not set here.
    isOrderActive = true;
    ++acceptCount;
}

void OrderManager::CompleteCurrentOrder() {
    // The active flag lets one accept pay once: a repeated call, or one from a listener, returns
    // here until the next accept.
    if (!isOrderActive || !currentOrderData) return;
    isOrderActive = false;
    // Owed from this frame on, before the completion's listeners save the task counter it pays for: a game
    // killed before the pay reaches the wallet credits it at the next start.
    const int owed = CalculateDeliveryResult().totalIncome;
    // Queued in completion order. DeliverResult runs after the same delay for each completion, so
    // the front entry belongs to the oldest one still waiting.
    owedAtCompletion_.push_back(owed);
    DeliveryPay::Owe(owed);
    Invoke("DeliverResult", 1.0f, [this] { DeliverResult(); });
    // This copy keeps the record alive for the listeners even if one of them deactivates the order
    // or clears the list.
    OrderDataPtr record = currentOrderData;
    OnOrderCompleted.Invoke(record.get());
    if (timeBetweenOrders > 0.0f)
        Invoke("ActivateNextOrder", timeBetweenOrders, [this] { ActivateNextOrder(); });
    else
        ActivateNextOrder();
}

void OrderManager::DeliverResult() {
    OrderDeliveryResult result = CalculateDeliveryResult();
    // The result is read again now, as it always was; what is owed follows it where the two differ.
    if (!owedAtCompletion_.empty()) {
        DeliveryPay::Change(owedAtCompletion_.front(), result.totalIncome);
        owedAtCompletion_.pop_front();
    }
    // Saturates at the integer limit instead of overflowing.
    totalPoints = platform::SaturatingAdd(totalPoints, result.totalIncome);
    RefreshPoints();
    OnOrderDeliveredWithDetails.Invoke(result);
}

// The clock stays at or below zero until the record is activated again; OrderAccepted relies on
// that to recognise a failed record whose return is still pending.
void OrderManager::FailCurrentOrder() {
    if (!isOrderActive || !currentOrderData) return;
    isOrderActive = false;
    OrderDataPtr record = currentOrderData;
    OnOrderFailed.Invoke(record.get());
    Debug::Log("OnOrderFailed invoked........");
    if (timeBetweenOrders > 0.0f)
        Invoke("ActivateCurrentOrderAgain", timeBetweenOrders, [this] { ActivateCurrentOrderAgain(); });
    else
        ActivateCurrentOrderAgain();
}

// Takes the fraction of time left, not a percentage. The tests run from the best rating down and
// include their limits, so 0.4 earns 3 stars and 0.39 earns 2. The 4-star band exists only while
// the perfect threshold is above 0.6.
int OrderManager::CalculateRating(float p) const {
    if (p >= perfectDeliveryTimeThreshold) return 5;
    if (p >= 0.6f) return 4;
    if (p >= 0.4f) return 3;
    if (p >= 0.2f) return 2;
    return 1;
}

OrderDeliveryResult OrderManager::CalculateDeliveryResult() const {
    OrderDeliveryResult r;
    r.orderData = currentOrderData;
    // Without a record the result keeps its defaults: no income and one star.
    if (!currentOrderData) return r;
    r.baseIncome = currentOrderData->rewardPoints;
    float p = orderStartTime > 0.0f ? currentOrderTimer / orderStartTime : 0.0f;
    if (p > 0.0f) {
        // The bonus is the base pay scaled by the time left. With 45 of 60 s left p is 0.75; a
        // base of 10 and a multiplier of 0.5 give 3.75, rounded to 4, for a total of 14. A p of
        // zero or less earns no bonus.
        float x = std::clamp(p, 0.0f, 1.0f) * maxTimeBonusMultiplier * static_cast<float>(r.baseIncome);
        // Nearest integer, halves to the even neighbour (the default rounding mode).
        r.timeBonus = static_cast<int>(std::nearbyint(x));
    }
    r.ratingStars = p > 0.0f ? CalculateRating(p) : 1;
    r.totalIncome = platform::SaturatingAdd(r.baseIncome, r.timeBonus);
    r.deliveryTimeUsed = orderStartTime - currentOrderTimer;
    r.timeRemainingPercentage = p;
    return r;
}

// Record and clock are set before the events, so listeners already see the new order. The active
// flag is left alone: a fresh offer waits for its accept. A null record changes nothing here, so
// the previous order stays current.
void OrderManager::ActivateOrder(const OrderDataPtr& record) {
    if (!record) return;
    currentOrderData = record;
    currentOrderTimer = orderStartTime = record->orderDuration;
    RefreshCard();
    OnOrderStarted.Invoke(record.get());
    OnOrderChanged.Invoke(record.get());
}

// Needs a current record, which both callers ensure. Each widget is optional.
void OrderManager::RefreshCard() {
    const OrderData& r = *currentOrderData;
    if (foodImage) {
        foodImage->sprite = r.foodImage;
        foodImage->enabled = r.foodImage.valid();
    }
    if (foodImage2) foodImage2->sprite = r.foodImage;
    if (foodNameText) foodNameText->text = r.foodName;
    if (priceText) priceText->text = r.GetFormattedPrice();
    if (distanceText) distanceText->text = r.GetFormattedDistance();
    if (backgroundImage) backgroundImage->color = r.backgroundColor;
    RefreshPoints();
}

void OrderManager::RefreshPoints() {
    if (pointsText) pointsText->text = Format("Points: {0}", totalPoints);
}

void OrderManager::ActivateFirstOrder() {
    if (orderDataList_Bike.empty()) return;
    currentOrderIndex = 0;
    ActivateOrder(orderDataList_Bike[0]);
}

// Past the last record without looping, the index stays one beyond the end: with 3 records it goes
// from 2 to 3 and no order is current. One step back with ActivatePreviousOrder then lands on the
// last record.
void OrderManager::ActivateNextOrder() {
    if (orderDataList_Bike.empty()) return;
    ++currentOrderIndex;
    if (currentOrderIndex >= GetTotalOrderCount()) {
        if (!loopOrders) {
            DeactivateCurrentOrder();
            return;
        }
        currentOrderIndex = 0;
    }
    ActivateOrder(orderDataList_Bike[static_cast<std::size_t>(currentOrderIndex)]);
}

void OrderManager::ActivatePreviousOrder() {
    if (orderDataList_Bike.empty()) return;
    --currentOrderIndex;
    if (currentOrderIndex < 0) {
        // At the first record without looping, the running order is kept and its clock is not
        // restarted.
        if (!loopOrders) {
            currentOrderIndex = 0;
            return;
        }
        currentOrderIndex = GetTotalOrderCount() - 1;
    }
    ActivateOrder(orderDataList_Bike[static_cast<std::size_t>(currentOrderIndex)]);
}

void OrderManager::ActivateCurrentOrderAgain() {
    if (orderDataList_Bike.empty()) return;
    // The index can be out of range after the list has run out or shrunk, so it is checked before
    // it is used.
    if (currentOrderIndex < 0 || currentOrderIndex >= GetTotalOrderCount()) {
        if (!loopOrders) {
            DeactivateCurrentOrder();
            return;
        }
        currentOrderIndex = 0;
    }
    ActivateOrder(orderDataList_Bike[static_cast<std::size_t>(currentOrderIndex)]);
}

// An index outside the list is ignored and the current order stays as it was.
void OrderManager::ActivateSpecificOrder(int index) {
    if (index < 0 || index >= GetTotalOrderCount()) return;
    currentOrderIndex = index;
    ActivateOrder(orderDataList_Bike[static_cast<std::size_t>(index)]);
}

// Matches by pointer, not by content; a copy with equal fields is not found.
void OrderManager::ActivateSpecificOrder(const OrderDataPtr& record) {
    auto it = std::find(orderDataList_Bike.begin(), orderDataList_Bike.end(), record);
    if (it == orderDataList_Bike.end()) return;
    ActivateSpecificOrder(static_cast<int>(it - orderDataList_Bike.begin()));
}

void OrderManager::ActivateRandomOrder() {
    if (orderDataList_Bike.empty()) return;
    ActivateSpecificOrder(platform::Random::Range(0, GetTotalOrderCount()));
}

// Raises no event. Clearing the active flag also stops the countdown in Update.
void OrderManager::DeactivateCurrentOrder() {
    currentOrderData.reset();
    isOrderActive = false;
    currentOrderTimer = 0.0f;
    if (foodImage) foodImage->enabled = false;
    if (foodImage2) foodImage2->enabled = false;
    Debug::Log("DeactivateCurrentOrder....");
}

void OrderManager::SetupUIReferences(platform::Image* image, platform::Text* name, platform::Text* price,
                                     platform::Text* distance, platform::Text* timer) {
    foodImage = image;
    foodNameText = name;
    priceText = price;
    distanceText = distance;
    timerText = timer;
    if (currentOrderData) RefreshCard();
}

void OrderManager::AddOrderData(const OrderDataPtr& record) {
    if (record &&
        std::find(orderDataList_Bike.begin(), orderDataList_Bike.end(), record) == orderDataList_Bike.end())
        orderDataList_Bike.push_back(record);
}

// Drops each entry that points to this record. If it is the current one, currentOrderData still
// holds it, so a ride in progress goes on; later activations go by index in the shortened list.
void OrderManager::RemoveOrderData(const OrderDataPtr& record) {
    std::erase(orderDataList_Bike, record);
}

void OrderManager::ClearAllOrders() {
    // A next or repeat activation still pending finds the list empty and returns without effect.
    orderDataList_Bike.clear();
    DeactivateCurrentOrder();
}

// Swaps each position with itself or a later one. The picked index is used unchecked, so Range
// must leave out its upper bound. The current record and index are not adjusted.
void OrderManager::ShuffleOrders() {
    for (int i = 0; i < GetTotalOrderCount(); ++i) {
        int j = platform::Random::Range(i, GetTotalOrderCount());
        std::swap(orderDataList_Bike[static_cast<std::size_t>(i)],
                  orderDataList_Bike[static_cast<std::size_t>(j)]);
    }
}

namespace {
std::string Trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
std::string Lower(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative char values other
    // than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string NoSpaces(std::string s) {
    std::erase(s, ' ');
    return s;
}
}  // namespace

bool OrderManager::DoesItemMatchOrder(const std::string& itemName, const OrderData* record) {
    if (!record) return false;
    std::string a = Lower(Trimmed(itemName)), b = Lower(Trimmed(record->foodName));
    // An empty string is found inside every string, so without this test a blank name would match
    // any order. Names of only whitespace count as empty, and two empty names match.
    if (a.empty() || b.empty()) return a == b;
    // Containment works both ways, so "pizza" matches "Large Pizza". The last test catches names
    // that differ only in spacing, such as "ice cream" and "IceCream".
    return a == b || a.find(b) != std::string::npos || b.find(a) != std::string::npos ||
           NoSpaces(a) == NoSpaces(b);
}

// Grows from 0 as time is used: 45 of 60 s left gives 0.25. It is not clamped, so it passes 1 once
// the clock falls below zero.
float OrderManager::GetOrderProgress() const {
    if (!currentOrderData || currentOrderData->orderDuration == 0.0f) return 0.0f;
    return 1.0f - currentOrderTimer / currentOrderData->orderDuration;
}

// Returns a fraction, 0.75 for 45 of 60 s, and goes negative when the clock does.
float OrderManager::GetTimeRemainingPercentage() const {
    if (!currentOrderData || orderStartTime <= 0.0f) return 0.0f;
    return currentOrderTimer / orderStartTime;
}

std::string OrderManager::GetOrderStatusText() const {
    if (!currentOrderData) return "No active order";
    return Format("Order {0} of {1}: {2}", currentOrderIndex + 1, GetTotalOrderCount(),
                  currentOrderData->foodName);
}

void OrderManager::DebugShowOrderInfo() const {
    if (currentOrderData)
        Debug::Log(
            Format("Current Order: {0} | Time Left: {1:F1}s", currentOrderData->foodName, currentOrderTimer));
    else
        Debug::Log("No active order.");
}

void OrderManager::DebugShowAllOrders() const {
    Debug::Log(Format("Total Orders: {0}", GetTotalOrderCount()));
    for (int i = 0; i < GetTotalOrderCount(); ++i) {
        const auto& r = orderDataList_Bike[static_cast<std::size_t>(i)];
        // A record that is only on offer is not marked; it must be both current and accepted.
        bool active = r == currentOrderData && isOrderActive;
        Debug::Log(Format("{0}: {1}{2}", i, r ? r->foodName : std::string("(none)"),
                          std::string(active ? " (ACTIVE)" : "")));
    }
}

}  // namespace courier
