#pragma once

#include "platform/object.h"
#include "platform/routine.h"

namespace courier {

/// On the reward panel: each time the panel becomes active it pays the pending cash through the coin
/// pipeline (one credit per activation) and hides the panel again.
class GetRewarded : public platform::Behaviour {
public:
    int cashActiveTime = 1000;  // ms from activation to the coin pipeline
    int paneloffTime = 1000;    // ms from then to hiding the panel

    void OnEnable() override;

private:
    platform::Routine PayAsync();
};

}  // namespace courier
