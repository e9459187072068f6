#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
///
/// Each request is paid at most once, and only by the ad shown for it: a network binds its show to the
/// request (BindShow) and delivers the reward with that show's number, so a reward reported twice, late
/// or after a newer request still pays the request that earned it, once. While a full-screen ad is on
/// screen a new request is refused: it must not take over the reward of the ad the player is watching.
/// Survives scene loads; the first object keeps `Instance`.
class RewardedAdsController : public platform::Behaviour {
public:
    static inline platform::Ref<RewardedAdsController> Instance;
    /// The same reference under the lower-case name some callers use.
    static inline platform::Ref<RewardedAdsController>& instance = Instance;

    /// The callback of the latest request while it waits for its reward; emptied once that request is
    /// paid. A callback that captures an object must check that object is still alive.
    static inline std::function<void(bool)> RewardActionResult;

    /// Text of the notice shown when neither network has an ad.
    static constexpr std::string_view kNoAdsText = "No Ads Available";
    /// How long after its ad closed a request still takes a late reward, in real seconds. The SDKs'
    /// reward callback carries no show of its own, so during this window no new ad is shown: its reward
    /// could not be told from the late one.
    static constexpr float kLateRewardSeconds = 2.0f;

    void Awake() override;

    /// The request: primary network if it has a rewarded ad ready, else the second network, else the
    /// "No Ads Available" toast. Refused (logged, nothing else) while a full-screen ad is on screen;
    /// within the late-reward window of an unpaid closed ad it gets the toast.
    void ShowRewardedAd(std::function<void(bool)> Callback, std::string placement);

    /// A network is showing a rewarded ad for the latest request: binds them and returns the show's
    /// number (0 when there is no request to bind).
    static std::uint64_t BindShow(std::string_view sdkName);
    /// The ad of show `show` closed (or failed, or was given up); its request keeps a late reward for
    /// `kLateRewardSeconds`.
    static void ShowClosed(std::uint64_t show);
    /// A network's per-frame step, one frame after its SDK reported the reward of show `show`: pays that
    /// show's request if it is still unpaid; anything else is logged and dropped.
    static void DeliverReward(std::string_view sdkName, std::uint64_t show);
    /// Pays the latest request, if still unpaid, as if its ad had earned the reward.
    static void RewardedCompleteEvent(std::string_view sdkName);

    /// A request is waiting for the ad shown for it.
    static bool AdOnScreen();
    static void ResetStatics();

private:
    struct Request {
        std::uint64_t id = 0;
        std::function<void(bool)> callback;
        std::string placement;
        std::uint64_t show = 0;  // 0 until a network shows an ad for it
        bool closed = false;
        float closedAt = 0.0f;
    };
    static void Pay(std::vector<Request>::iterator request, std::string_view sdkName);
    static void DropExpired();
    static inline std::vector<Request> requests_;  // requests not yet paid, oldest first
    static inline std::uint64_t lastRequest_ = 0;
    static inline std::uint64_t lastShow_ = 0;
};

}  // namespace courier
