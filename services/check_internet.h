#pragma once

#include "platform/object.h"

namespace courier {

/// Connectivity watcher: shows its no-internet panel while the device is offline. The services work
/// completes it (remote switch, real-time polling, retry buttons).
class CheckInternet : public platform::Behaviour {
public:
    static inline platform::Ref<CheckInternet> instance;

    platform::Ref<platform::GameObject> PanelToShow;
    float waitTime = 5.0f;
    bool Running = false;

    void Awake() override;

    /// Called by the HUD each time it is enabled; counts the calls for tests.
    void InternetPanelActivation() { ++activationCalls; }
    int activationCalls = 0;
};

}  // namespace courier
