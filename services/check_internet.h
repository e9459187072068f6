#pragma once

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace courier {

/// Connectivity watcher: polls the device's network reachability on real time and shows its
/// no-internet panel while the device is offline; the panel's buttons start polling again. The HUD
/// switches its object on when the remote "internet_check" is 1; a player who removed the ads is never
/// checked. One chain of checks at a time: a button pressed while one waits starts it over rather than
/// adding a second.
class CheckInternet : public platform::Behaviour {
public:
    static inline platform::Ref<CheckInternet> instance;

    /// The no-internet panel; its buttons call Retry and checkagain.
    platform::Ref<platform::GameObject> PanelToShow;
    /// Real seconds before the next check.
    float waitTime = 5.0f;
    /// A check is waiting, or a chain of checks is alive.
    bool Running = false;
    /// Wait between checks while the device is online.
    static constexpr float kOnlineInterval = 10.0f;
    static constexpr float kRetryWait = 0.1f;

    void Awake() override;
    void Start() override;

    /// Called by the HUD each time it is enabled: switches the watcher on when the remote switch says so.
    void InternetPanelActivation();
    /// Button: a check 0.1 s from now, unless one is already under way.
    void Retry();
    /// Button: a check after the current wait, replacing any check under way.
    void checkagain();

    // ---- what happened (tests read) ----
    int activationCalls = 0;
    /// Reachability checks made so far.
    int checksDone = 0;

private:
    void StartCheck();
    platform::Routine CheckChain();
    platform::Coroutine chain_;
};

/// Placed on a scene panel: while the panel is on, the primary network's medium rectangle is shown (if
/// the remote switch allows it and one has loaded).
class MediumBanner : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace courier
