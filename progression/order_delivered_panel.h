#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"
#include "progression/order_manager.h"

namespace courier {

/// The delivery result: base income, time bonus, stars and total, with a take-it button and a
/// double-it-with-an-ad button. The chosen amount becomes the pending cash. Closing it after the last
/// delivery of a day advances the saved day counter "Day" (its only writer) and may open the day's gift.
class OrderDeliveredPanel : public platform::Behaviour {
public:
    // ---- scene references ----
    platform::Ref<platform::GameObject> panelObject;
    platform::Ref<platform::Text> incomeText, timeBonusText, ratingBonusText, totalIncomeText,
        doubleIncomeText, continueIncomeText;
    platform::Ref<platform::Button> doubleIncomeButton, continueButton;
    std::vector<platform::Ref<platform::Image>> ratingStars;
    platform::Ref<platform::CanvasGroup> _canvasGroupDoubleBtn, _canvasGroupMissoutBtn;

    // ---- settings ----
    float displayDuration = 3.0f;
    bool autoHide = false;

    // ---- state ----
    /// The result on show; empty while the panel is closed.
    std::optional<OrderDeliveryResult> currentResult;
    /// The doubling has been granted for the result on show.
    bool hasWatchedAd = false;

    static constexpr platform::Color kStarColor{1, 0.92156863f, 0.015686275f, 1};
    static constexpr platform::Color kUnearnedStarColor{1, 1, 1, 0.3f};

    /// Subscribes to the order manager's results and the two buttons, then closes the panel.
    void Start() override;
    void OnDestroy() override;

    void ShowOrderDeliveredPanel(const OrderDeliveryResult& result);
    /// Double it: asks for the "doubleIncome" rewarded ad; the grant pays twice the total.
    void OnDoubleIncomeClicked();
    /// Take it: pays the total and closes the panel 2 s later.
    void OnMissOutClicked();
    /// Closes the panel; after a day's last delivery advances "Day" (and opens its gift on days 1 to 7).
    void HidePanel();

    // ---- nothing in the game calls these ----
    /// Shows a made-up result: base 100, bonus 50, 2 stars, total 150.
    void TestShowPanel();
    void OnAdWatchedFailed();

private:
    /// The rewarded grant for the result shown as number `showId`.
    void OnDoubleGranted(std::uint64_t showId);
    void AdvanceDay();

    platform::Ref<OrderManager> subscribedOrders_;
    platform::Ref<platform::Button> subscribedDouble_, subscribedContinue_;
    std::uint64_t showId_ = 0;  // counts results shown, so a late grant finds its own result or none
    bool choiceMade_ = false;   // take-it or the grant already paid the result on show
};

}  // namespace courier
