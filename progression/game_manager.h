#pragma once

#include "core/game_hub.h"
#include "platform/event.h"
#include "platform/object.h"

namespace platform {
class MinimapRenderer;  // platform/minimap.h
}  // namespace platform

namespace courier {

class DayCompletePanels;

/// The gameplay scene's reference hub. The progression work completes it (staged start, rain cycle,
/// day and night materials, memory pressure).
class GameManager : public GameHub {
public:
    static inline platform::Ref<GameManager> instance;
    /// The day clock runs while it is set; outlives a scene load.
    static inline bool activeClockTime = false;

    // ---- references other classes read ----
    platform::Ref<platform::GameObject> _Player;       // the on-foot player
    platform::Ref<platform::GameObject> _vhicleBag;    // the one delivery bag (carries a VehicleBag)
    platform::Ref<platform::GameObject> _MobilePhone;  // the shared phone model
    // Outline highlights: any behaviour switched with SetEnabled (the world work's highlight).
    platform::Ref<platform::Behaviour> _mobileOutline;
    platform::Ref<platform::Behaviour> _vehicleBagOutline;
    platform::Ref<platform::MinimapRenderer> minimapItem;  // highlights the target's map item
    platform::Ref<DayCompletePanels> day_completePanels;
    platform::Ref<platform::GameObject> _PlayerLine;  // guide line from the on-foot player
    /// Raised by the day clock at 20:00; scene data binds the listeners.
    platform::Event<> _CloseShopevent;

    void Awake() override;
    void Start() override;

    /// A new day at once: the clock's new day, the current level built again, the route reset.
    void ActiveHomePoint();
    /// The minimap route's destination back to the on-foot player.
    void ResetTarget();
    int activeHomePointCalls = 0;  // for tests
};

}  // namespace courier
