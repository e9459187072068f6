#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace courier {

/// Where a UI element sits on the screen (see platform::ScreenRect), in pixels.
struct ScreenPlacement {
    platform::Anchor anchor = platform::Anchor::Center;
    float x = 0, y = 0, width = 0, height = 0;
};

/// What an object is drawn as (see platform::Shape).
struct ShapeLook {
    platform::Shape::Kind kind = platform::Shape::Kind::Box;
    platform::Vec3 size{1, 1, 1};
    platform::Vec3 offset;
    platform::Color color = platform::Color::White();
    std::vector<platform::Vec3> points;
};

/// How the scene looks to a renderer, from data/look.json: the screen place of UI elements and the
/// shape of objects. A key names objects by the end of their path from the root: "Marker" is every
/// object called Marker, "Customer/Marker" only those under a Customer; the longest key that fits wins.
struct LookData {
    std::map<std::string, ScreenPlacement> screen;
    std::map<std::string, ShapeLook> shapes;
};

/// Reads the look; nothing (with file, key and field logged) when an entry is malformed: an unknown
/// anchor or shape, an offset or side out of bounds, a box, capsule or cylinder side that is not
/// positive, a line with fewer than two points.
std::optional<LookData> LoadLook(const std::filesystem::path& file);

/// Gives `root` and every object below it the screen place and the shape their paths name, replacing
/// any set before. Objects no key names are left as they are.
void ApplyLook(platform::GameObject& root, const LookData& look);

}  // namespace courier
