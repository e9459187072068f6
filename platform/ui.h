#pragma once

#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace platform {

/// A picture by asset name; an empty name is "no sprite".
struct Sprite {
    std::string name;
    bool valid() const { return !name.empty(); }
    explicit operator bool() const { return valid(); }
    bool operator==(const Sprite&) const = default;
};

/// A UI text label: what it shows and in which colour. The desktop window draws it; tests read it.
class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    bool enabled = true;
};

/// A UI image: sprite, tint, radial or linear fill amount (0..1).
class Image : public Component {
public:
    Sprite sprite;
    Color color = Color::White();
    bool enabled = true;
    float fillAmount = 1.0f;
};

}  // namespace platform
