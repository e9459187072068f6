#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

/// Rewarded placements the game passes to the rewarded entry ("dayReward" is followed by the day
/// number, and the store passes the item's name).
struct RewardedPlacement {
    static constexpr std::string_view fuel_add = "fuel_add";
    static constexpr std::string_view stamina_add = "stamina_add";
    static constexpr std::string_view timeAdded = "timeAdded";
    static constexpr std::string_view get_cash_100 = "get_cash_100";
    static constexpr std::string_view rv_double_cash = "rv_double_cash";
    static constexpr std::string_view doubleIncome = "doubleIncome";
    static constexpr std::string_view dayReward = "dayReward";
};

/// The single entry for every rewarded ad. The callback gets true, on a frame after the network reported
/// the reward, and is never called with false: no ad, a skipped or a closed ad simply means no call.
/// Survives scene loads; the first object keeps `Instance`.
class RewardedAdsController : public platform::Behaviour {
public:
    static inline platform::Ref<RewardedAdsController> Instance;
    /// The same reference under the lower-case name some callers use.
    static inline platform::Ref<RewardedAdsController>& instance = Instance;

    /// The callback of the latest request; replaced by every request and never cleared. A callback that
    /// captures an object must check that object is still alive.
    static inline std::function<void(bool)> RewardActionResult;

    /// Text of the notice shown when neither network has an ad.
    static constexpr std::string_view kNoAdsText = "No Ads Available";

    void Awake() override;

    /// The request: primary network if it has a rewarded ad loaded, else the second network, else the
    /// "No Ads Available" toast.
    void ShowRewardedAd(std::function<void(bool)> Callback, std::string placement);
    /// Delivery, called by a network's per-frame step one frame after its SDK reported the reward.
    /// An exception from the callback is reported ("Exception_RMaxEvent" + text) and rethrown.
    static void RewardedCompleteEvent(std::string_view sdkName);
};

}  // namespace courier
