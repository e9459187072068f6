#pragma once

#include "platform/math.h"

namespace courier {

/// The joystick deflection (x right, y up, unit length; zero when `to` is straight above or below `from`)
/// that walks the player from `from` toward `to`: the stick moves the walker relative to the player
/// camera's heading, as a thumb on the screen does.
platform::Vec3 StickToward(const platform::Vec3& from, const platform::Vec3& to);

}  // namespace courier
