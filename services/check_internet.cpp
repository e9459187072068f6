#include "services/check_internet.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sdk/sdk_registry.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"

namespace courier {

void CheckInternet::Awake() {
    // Each gameplay scene brings its own watcher with its own panel, so it is not kept across loads: a
    // kept one would point at the panel of a scene that is gone.
    instance = this;
}

void CheckInternet::Start() {
    if (platform::PlayerPrefs::GetInt("RemoveAdsPurchased", 0) != 0) return;
    StartCheck();
}

void CheckInternet::InternetPanelActivation() {
    ++activationCalls;
    if (GARemoteconfig::internet_check == 1) gameObject()->SetActive(true);
}

void CheckInternet::Retry() {
    if (Running) return;
    waitTime = kRetryWait;
    StartCheck();
}

void CheckInternet::checkagain() {
    StartCheck();
}

void CheckInternet::StartCheck() {
    // A second chain would double the polling with every press, for the rest of the run.
    if (chain_.running()) StopCoroutine(chain_);
    chain_ = StartCoroutine(CheckChain());
}

platform::Routine CheckInternet::CheckChain() {
    for (;;) {
        Running = true;
        co_await platform::WaitForSecondsRealtime{waitTime};
        ++checksDone;
        if (platform::sdk::SdkRegistry::reachability() != platform::sdk::Reachability::NotReachable) {
            Running = true;
            if (PanelToShow) PanelToShow->SetActive(false);
            waitTime = kOnlineInterval;
            continue;
        }
        if (PanelToShow) PanelToShow->SetActive(true);
        Running = false;
        co_return;
    }
}

void MediumBanner::OnEnable() {
    if (!firebasecall::maxMrec_Status) return;
    if (MaxAdsManager* ads = MaxAdsManager::Insatance.get()) ads->ShowMREC();
}

void MediumBanner::OnDisable() {
    if (MaxAdsManager* ads = MaxAdsManager::Insatance.get()) ads->HideMREC();
}

}  // namespace courier
