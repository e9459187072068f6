#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace courier {

/// An older cash panel: video packs that pay into the legacy "Cash" balance after a number of watched
/// videos (counted under "GetWatchVideo" + pack), a label of the saved wallet, and a rewarded-cash button
/// that pays 100 into the wallet through the coin pipeline.
class StoreScript : public platform::Behaviour {
public:
    static constexpr const char* kCashKey = "Cash";
    static constexpr const char* kVideoKeyPrefix = "GetWatchVideo";
    static constexpr int kRewardedCash = 100;

    std::vector<int> numberOfvideo;                              // videos needed per pack (scene)
    std::vector<int> reward;                                     // "Cash" paid per pack (scene)
    std::vector<platform::Ref<platform::Text>> watchvideoCount;  // one label per pack (scene)
    platform::Ref<platform::Text> cashText;
    int CurrentVideoNo = 0;  // the pack (scene)

    /// The saved video counter key of `pack`.
    static std::string VideoKey(int pack) { return kVideoKeyPrefix + std::to_string(pack); }

    /// `cashText` shows the saved wallet "PlayerMoney" (100 on a fresh install, as the wallet reads it).
    void OnEnable() override;

    /// Asks for the "get_cash_100" rewarded ad; the reward pays 100 into the wallet through the coin
    /// pipeline, hides the HUD's no-cash dialog and counts `store_rewarded_cash_count`.
    void WatchAdToGetCash();
    /// One more video of pack `CurrentVideoNo`: at the pack's count it pays the pack's reward into "Cash"
    /// and the counter starts again at 0; the pack's label and `cashText` are refreshed. Not flushed.
    void WatchStatus();
    /// "Cash" += newCoins; `cashText` shows "Cash".
    void UpdateCashText(int newCoins);

private:
    void ShowCash();
};

}  // namespace courier
