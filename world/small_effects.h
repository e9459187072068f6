#pragma once

#include <vector>

#include "platform/animator.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace courier {

/// A door that opens once, the first time the player walks into its trigger.
class Door : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> _DoorAnim;
    void OnTriggerEnter(platform::Collider* other) override;
};

/// Slides the main texture of its renderers at a steady speed (a flowing sign, water).
class TextureScroller : public platform::Behaviour {
public:
    platform::Vec3 scrollSpeed{0.5f, 0, 0};  // texture widths per second, x and y
    std::vector<platform::Ref<platform::Renderer>> meshRenderers;
    void Update() override;
};

/// Spins about the world's vertical axis from a random start heading.
class Rotateobject : public platform::Behaviour {
public:
    float speed = 0;  // degrees per second
    void Start() override;
    void Update() override;
};

/// Turns about its own vertical axis.
class moveObstacle : public platform::Behaviour {
public:
    float speed = 5;  // degrees per second
    void Update() override;
};

/// Holds the path drawing its scene hands to it; nothing more.
class DrawAndStopInputs : public platform::Behaviour {
public:
    platform::Ref<platform::Behaviour> navmeshDraw;
};

}  // namespace courier
