#pragma once

#include <functional>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"

namespace platform {
class MinimapRoute;  // platform/minimap.h
}  // namespace platform

namespace courier {

struct OrderData;  // progression/order_data.h

/// The first-run hints the delivery bag switches.
enum class BagHint { VehicleBagArrow, PutItemInBag, DropItemInBag };

/// The gameplay hub's state that the vehicles and the route line read from below the order code: the
/// headlight switch and the minimap route. The game manager (progression) is the one implementation and
/// registers itself as `instance` when it wakes.
class GameHub : public platform::Behaviour {
public:
    static inline platform::Ref<GameHub> instance;

    bool headlightStatus = false;
    platform::Ref<platform::MinimapRoute> routes;  // destination = current navigation target
    /// True while the player has an order under way (the route line shows only then).
    virtual bool OrderActive() const { return false; }
    platform::Ref<platform::GameObject> _Player;       // the on-foot player
    platform::Ref<platform::GameObject> _vhicleBag;    // the one delivery bag (carries a VehicleBag)
    platform::Ref<platform::GameObject> _MobilePhone;  // the one phone model, moved to the active vehicle
    platform::Ref<platform::Behaviour> _vehicleBagOutline;
    /// The sad-emoji templates a bumped or knocked-down pedestrian shows (scene data).
    std::vector<std::function<platform::GameObject*(platform::Engine&)>> SadEmojies;
    /// The on-foot player; null when the scene has none.
    virtual platform::GameObject* OnFootPlayer() const { return nullptr; }
    /// The live level's customer, read anew each time (a delivered level takes its customer with it);
    /// null between levels.
    virtual platform::GameObject* CurrentCustomer() const { return nullptr; }

    // ---- what the delivery bag asks of the order code above it ----
    /// The pickup kind of the current order (the values of `PickupType`), or -1 without one.
    virtual int CurrentPickupType() const { return -1; }
    /// The order desk's failure event, or null while the scene has no order desk.
    virtual platform::Event<OrderData*>* OrderFailedEvent() { return nullptr; }
    /// Switches the bag's outline highlight, when the scene has one.
    virtual void SetBagOutline(bool on) {}
    /// Shows or hides one of the tutorial's bag hints, when the scene has them.
    virtual void SetBagHint(BagHint hint, bool on) {}
};

}  // namespace courier
