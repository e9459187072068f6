/*
 * Carries a store item through a rewarded ad and reports the outcome back to the store. A request
 * parks the item in pendingAdReward and shows the ad; the ad's callback then either completes the
 * purchase or reports failure. Both outcomes empty the slot.
 */
#include "progression/enhanced_store_manager.h"

#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "services/rewarded_ads_controller.h"

namespace courier {

// The rewarded-ad bridge between the store and the one rewarded entry.

void SimpleAdManager::Start() {
    storeManager = engine().FindObjectOfType<EnhancedStoreManager>();
    EnhancedStoreManager::OnAdRequested.Add(this, [this](StoreItemPtr item) { OnAdRequested(item); });
}

void SimpleAdManager::OnDestroy() {
    EnhancedStoreManager::OnAdRequested.Remove(this);
}

void SimpleAdManager::OnAdRequested(const StoreItemPtr& item) {
    // There is one slot, so a newer request replaces the item still waiting.
    pendingAdReward = item;
    ShowRealAd();
}

void SimpleAdManager::ShowRealAd() {
    if (!pendingAdReward || !RewardedAdsController::Instance) return;
    // The callback can outlive this call, so it captures a Ref and tests it before use.
    platform::Ref<SimpleAdManager> self(this);
    RewardedAdsController::Instance->ShowRewardedAd(
        [self](bool success) {
            if (self) self->OnAdCompleted(success);
        },
        pendingAdReward->name);
}

void SimpleAdManager::OnAdCompleted(bool success) {
    if (!success) {
        OnAdFailed();
        return;
    }
    if (pendingAdReward && storeManager) storeManager->CompleteAdPurchase(pendingAdReward);
    pendingAdReward = nullptr;
}

void SimpleAdManager::OnAdFailed() {
    if (storeManager) storeManager->OnAdFailed();
    pendingAdReward = nullptr;
}

// Runs the success path without an ad; with no pending item it grants nothing, whereas the failure
// path still notifies the store.
void SimpleAdManager::TestAdSuccess() {
    OnAdCompleted(true);
}
void SimpleAdManager::TestAdFailure() {
    OnAdCompleted(false);
}

}  // namespace courier
