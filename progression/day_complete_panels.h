#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace courier {

/// The seven day-gift panels, reached through `GameManager::day_completePanels`. The result panel opens the
/// day's panel; its take button asks for the rewarded ad "dayReward" + day, and the reward grants the
/// gift: a vehicle on days 1-4 and 6, a vehicle and 1000 cash on day 5, and on day 7 every store item, no
/// more ads and 2000 cash. Nothing records a taken gift: the day counter simply moves on.
class DayCompletePanels : public platform::Behaviour {
public:
    /// Store vehicle-list positions given on days 1-6 (0: day 7 gives no single vehicle).
    static constexpr int kGiftVehicle[7] = {4, 1, 7, 3, 9, 8, 0};
    static constexpr int kDay5Cash = 1000;
    static constexpr int kDay7Cash = 2000;

    std::vector<platform::Ref<platform::GameObject>> day_panels;  // panel n at position n - 1 (scene)
    int temprewardNum = 0;                                        // the day whose gift was last asked for

    /// Shows the gift panel of day `panelNum` (1..7); another number is logged and shows nothing.
    void ActiveGiftPanel(int panelNum);
    /// The take button of day `rewardNum`: the rewarded ad, then `UnlockReward` when it pays. Without an
    /// ad the panel stays open.
    void WatchVideoToUnlockReward(int rewardNum);
    /// The pass button; it changes nothing (the scene closes the panel).
    void MissOutGift() {}
    /// Grants the gift of day `temprewardNum` and hides its panel; a day outside 1..7 grants and hides
    /// nothing.
    void UnlockReward();
    /// Store vehicle `vehicleNum` owned, equipped and ridden in the roster. Past the end of the store's
    /// list (logged) the highest vehicle not owned yet is given instead, or the last when all are owned.
    void UnlockVehicle(int vehicleNum);
    /// `newCash` through the coin pipeline (burst and count-up), without the reward panel.
    void AddExtraCash(int newCash);
    /// Saves "RemoveAdsPurchased" = 1, hides the banner and flushes.
    void RemoveAds();

    std::vector<int> shownPanels;  // panels shown, for tests

private:
    platform::GameObject* Panel(int day) const;
};

}  // namespace courier
