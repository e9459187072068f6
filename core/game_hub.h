#pragma once

#include "platform/object.h"

namespace platform {
class MinimapRoute;  // platform/minimap.h
}  // namespace platform

namespace courier {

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
};

}  // namespace courier
