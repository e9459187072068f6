/*
 * Shows the income of a delivered order and lets the player take it once or double it through a
 * rewarded ad. The order manager's event opens the panel, either choice locks the other out and
 * updates the HUD's cash, and HidePanel closes it after a short delay. HidePanel also resets the
 * panel for its next use and, when the day-end marker is set, moves the saved day on. Ad results
 * arrive later, so each showing has its own id to match them against.
 */
#include "progression/order_delivered_panel.h"

#include <string>

#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/math.h"
#include "progression/day_complete_panels.h"
#include "progression/delivery_pay.h"
#include "progression/game_manager.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"

namespace courier {

using platform::Format;
using platform::Ref;

namespace {

constexpr float kCloseDelay = 2.0f;
constexpr float kChosenAlpha = 0.7f;
constexpr int kLastGiftDay = 7;

void SetText(const Ref<platform::Text>& label, std::string value) {
    if (label) label->text = std::move(value);
}

void SetAlpha(const Ref<platform::CanvasGroup>& group, float alpha) {
    if (group) group->alpha = alpha;
}

void SetInteractable(const Ref<platform::Button>& button, bool on) {
    if (button) button->interactable = on;
}

}  // namespace

// Keeps a reference to each object it subscribes to, so OnDestroy removes the handlers from those
// same objects even if the public fields or the manager instance have changed since.
void OrderDeliveredPanel::Start() {
    if (OrderManager::instance) {
        subscribedOrders_ = OrderManager::instance;
        subscribedOrders_->OnOrderDeliveredWithDetails.Add(
            this, [this](const OrderDeliveryResult& result) { ShowOrderDeliveredPanel(result); });
    }
    if (doubleIncomeButton) {
        subscribedDouble_ = doubleIncomeButton;
        subscribedDouble_->onClick.Add(this, [this] { OnDoubleIncomeClicked(); });
    }
    if (continueButton) {
        subscribedContinue_ = continueButton;
        subscribedContinue_->onClick.Add(this, [this] { OnMissOutClicked(); });
    }
    // Also consumes a day-end marker left by a delivery whose panel never closed (a restart).
    HidePanel();
}

void OrderDeliveredPanel::OnDestroy() {
    if (subscribedOrders_) subscribedOrders_->OnOrderDeliveredWithDetails.Remove(this);
    if (subscribedDouble_) subscribedDouble_->onClick.Remove(this);
    if (subscribedContinue_) subscribedContinue_->onClick.Remove(this);
}

void OrderDeliveredPanel::ShowOrderDeliveredPanel(const OrderDeliveryResult& result) {
    // A close still pending for the previous result must not shut this one early.
    CancelInvoke("HidePanel");
    currentResult = result;
    hasWatchedAd = false;
    choiceMade_ = false;
    // A new id per showing makes an ad grant requested for an earlier result recognisable as
    // stale.
    ++showId_;

    SetText(incomeText, Format("${0:F2}", result.baseIncome));
    SetText(timeBonusText, Format("${0:F2}", result.timeBonus));
    SetText(ratingBonusText, Format("{0}/5\u2b50", result.ratingStars));
    SetText(totalIncomeText, Format("${0}", result.totalIncome));
    SetText(continueIncomeText, Format("${0}", result.totalIncome));
    SetText(doubleIncomeText,
            Format("${0}", platform::SaturatingAdd(result.totalIncome, result.totalIncome)));

    for (std::size_t i = 0; i < ratingStars.size(); ++i) {
        platform::Image* star = ratingStars[i].get();
        if (!star) continue;
        // A rating of 3 lights the stars at indexes 0 to 2; the later ones are disabled and
        // recoloured.
        const bool earned = static_cast<int>(i) < result.ratingStars;
        star->enabled = earned;
        star->color = earned ? kStarColor : kUnearnedStarColor;
    }

    if (panelObject) panelObject->SetActive(true);
    if (autoHide) Invoke("HidePanel", displayDuration, [this] { HidePanel(); });
}

// Pays the plain total. choiceMade_ is set before the payment and stays set until the panel
// closes, which also turns away an ad grant that arrives in the meantime.
void OrderDeliveredPanel::OnMissOutClicked() {
    if (!currentResult) {
        platform::Log::Error("OrderDeliveredPanel: take-it pressed with no result on show; nothing paid");
        return;
    }
    if (choiceMade_) return;  // already paid; a second call must not pay again
    choiceMade_ = true;
    const int total = currentResult->totalIncome;
    GlobalConstant::CoinsToAdd = total;
    if (Hud::instance) {
        // Lives until the end of this block, so it covers the UpdateCashPanel call and nothing
        // after it.
        DeliveryPay::HandOver handOver;
        Hud::instance->UpdateCashPanel(total);
    }
    SetInteractable(doubleIncomeButton, false);
    SetInteractable(continueButton, false);
    SetAlpha(_canvasGroupDoubleBtn, kChosenAlpha);
    SetAlpha(_canvasGroupMissoutBtn, kChosenAlpha);
    Invoke("HidePanel", kCloseDelay, [this] { HidePanel(); });
}

// Only requests the ad and leaves choiceMade_ unset, so the player can still take the plain income
// if no reward comes.
void OrderDeliveredPanel::OnDoubleIncomeClicked() {
    if (hasWatchedAd || !currentResult || choiceMade_) return;
    if (!RewardedAdsController::Instance) {
        platform::Debug::Log("Ad not available or cancelled");
        return;
    }
    // The callback may run after this panel is gone, so it holds a Ref that it tests rather than a
    // bare `this`. The id is copied because showId_ may have moved on by then.
    Ref<OrderDeliveredPanel> self = this;
    const std::uint64_t showId = showId_;
    RewardedAdsController::Instance->ShowRewardedAd(
        [self, showId](bool rewarded) {
            if (rewarded && self) self->OnDoubleGranted(showId);
        },
        "doubleIncome");
}

void OrderDeliveredPanel::OnDoubleGranted(std::uint64_t showId) {
    // A grant that arrives once its result is gone (closed, or replaced by another) pays nothing.
    if (!currentResult || showId != showId_ || hasWatchedAd || choiceMade_) return;
    hasWatchedAd = true;
    choiceMade_ = true;
    const int total = currentResult->totalIncome;
    // The sum saturates instead of overflowing; a total of 150 becomes 300. DeliveryPay::Change
    // gets both amounts before the HUD is given the doubled one.
    const int doubled = platform::SaturatingAdd(total, total);
    if (OrderManager::instance) {
        DeliveryPay::Change(total, doubled);
        GlobalConstant::CoinsToAdd = doubled;
        if (Hud::instance) {
            DeliveryPay::HandOver handOver;
            Hud::instance->UpdateCashPanel(doubled);
        }
    }
    // Hidden here rather than just disabled; HidePanel switches it on again for the next result.
    if (continueButton) continueButton->gameObject()->SetActive(false);
    SetAlpha(_canvasGroupDoubleBtn, kChosenAlpha);
    SetAlpha(_canvasGroupMissoutBtn, kChosenAlpha);
    SetInteractable(doubleIncomeButton, false);
    platform::Debug::Log(Format("Ad watched! Doubled income from ${0} to ${1}", total, doubled));
    Invoke("HidePanel", kCloseDelay, [this] { HidePanel(); });
}

// Reached from Start, the auto-hide and both choices. Cancelling first drops whichever timed close
// is still pending, and emptying currentResult makes a late grant or button press pay nothing.
void OrderDeliveredPanel::HidePanel() {
    CancelInvoke("HidePanel");
    if (panelObject) panelObject->SetActive(false);
    currentResult.reset();
    hasWatchedAd = false;
    choiceMade_ = false;
    if (continueButton) continueButton->gameObject()->SetActive(true);
    SetAlpha(_canvasGroupDoubleBtn, 1.0f);
    SetAlpha(_canvasGroupMissoutBtn, 1.0f);
    SetInteractable(doubleIncomeButton, true);
    SetInteractable(continueButton, true);
    if (GlobalConstant::ShowGiftPanel) AdvanceDay();
}

// The gift is opened for the day just finished, before the number goes up: on day 7 gift 7 opens
// and 8 is saved, and from day 8 on there is none.
void OrderDeliveredPanel::AdvanceDay() {
    int day = PrefsManager::CurrentDay();
    if (day < 1) {
        // Days count from 1; a smaller one is a damaged save. Count it as day 1, without a gift that may
        // already have been taken.
        platform::Log::Error("OrderDeliveredPanel: saved \"Day\" " + std::to_string(day) +
                             " is below 1; counting it as day 1 and opening no gift");
        day = 1;
    } else if (day <= kLastGiftDay && firebasecall::giftPanel) {
        DayCompletePanels* gifts =
            GameManager::instance ? GameManager::instance->day_completePanels.get() : nullptr;
        if (gifts) gifts->ActiveGiftPanel(day);
    }
    // Clearing the marker limits it to one advance; otherwise each later close of the panel would
    // add another day.
    GlobalConstant::ShowGiftPanel = false;
    PrefsManager::CurrentDay(platform::SaturatingAdd(day, 1));
    if (Hud::instance) Hud::instance->UpdateDayText();
}

// Fills in sample numbers and takes the normal path, so the double label reads "$300" for the
// total of 150.
void OrderDeliveredPanel::TestShowPanel() {
    OrderDeliveryResult result;
    result.baseIncome = 100;
    result.timeBonus = 50;
    result.ratingStars = 2;
    result.totalIncome = 150;
    ShowOrderDeliveredPanel(result);
}

void OrderDeliveredPanel::OnAdWatchedFailed() {
    platform::Debug::Log("Ad not available or cancelled");
}

}  // namespace courier
