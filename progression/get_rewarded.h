#pragma once

#include "platform/object.h"
#include "platform/routine.h"
#include "progression/pending_credits.h"

namespace courier {

/// On the reward panel (the HUD's `GetRewardedPanel`). The payer writes `GlobalConstant::CoinsToAdd` and
/// shows the panel; each activation takes that amount at once and, in real time, hands it to the coin
/// pipeline 1000 ms later and hides the panel another 1000 ms later. An activation while an earlier one
/// runs starts its own sequence. A payment not yet handed over when the panel is destroyed (scene change)
/// goes straight into the wallet, so the "+x" the panel showed is never lost; one still waiting when the
/// app goes to the background or quits is credited at once, and its later hand-over only shows it.
class GetRewarded : public platform::Behaviour {
public:
    int cashActiveTime = 1000;  // ms from activation to the coin pipeline
    int paneloffTime = 1000;    // ms from then to hiding the panel

    /// Each activation pays the pending amount as it stands now (`Pay(GlobalConstant::CoinsToAdd)`).
    void OnEnable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// One more payment of `amount` on this panel's timeline: handed to the coin pipeline 1000 ms from
    /// now, the panel hidden 1000 ms later. For a payer that finds the panel already showing, where
    /// showing it again starts nothing.
    void Pay(int amount);

    /// Payments taken from activations and not yet handed to the coin pipeline.
    int pendingPayments() const { return pending_.count(); }

private:
    platform::Routine PayAsync(PendingCredits::Id id);

    PendingCredits pending_{"GetRewarded", "the hand-over"};
};

}  // namespace courier
