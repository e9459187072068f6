#pragma once

// Small helpers the autoplayer's files share: what a player reads off the screen and the map.

#include <cmath>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace courier::autoplay {

/// Distance over the ground, heights left out: the map's distance.
inline float Planar(const platform::Vec3& a, const platform::Vec3& b) {
    return platform::Vec3{a.x - b.x, 0, a.z - b.z}.Magnitude();
}

/// Shown on screen (or in the world) now.
inline bool Shown(const platform::Ref<platform::GameObject>& o) {
    return o && o->activeInHierarchy();
}

/// A place in whole metres, for the transcript: "(12, 0, -40)".
inline std::string Where(const platform::Vec3& p) {
    auto n = [](float v) { return std::to_string(static_cast<long long>(std::lround(v))); };
    return "(" + n(p.x) + ", " + n(p.y) + ", " + n(p.z) + ")";
}

}  // namespace courier::autoplay
