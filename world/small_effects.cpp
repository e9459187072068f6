#include "world/small_effects.h"

#include "platform/engine.h"

namespace courier {

using platform::Quat;
using platform::Vec3;

void Door::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (_DoorAnim) _DoorAnim->SetTrigger("OpenDoor");
    // Its trigger goes off with it, so a second walk-in does not open it again.
    if (auto* own = GetComponent<platform::Collider>()) own->SetEnabled(false);
}

void TextureScroller::Update() {
    const float t = engine().time();
    for (auto& ref : meshRenderers) {
        platform::Renderer* r = ref.get();
        if (!r) continue;
        // A renderer drawn with a shared material scrolls a copy of its own: the shared one is drawn in
        // place of the renderer's material, and moving it would move every other renderer of it too.
        if (r->sharedMaterial) {
            r->material = *r->sharedMaterial;
            r->sharedMaterial.reset();
        }
        r->material.mainTextureOffset = {scrollSpeed.x * t, scrollSpeed.y * t, 0};
    }
}

void Rotateobject::Start() {
    platform::Transform& t = transform();
    t.SetRotation(Quat::AngleAxis(platform::Random::Range(0.0f, 359.999f), Vec3::Up()) * t.rotation());
}

void Rotateobject::Update() {
    platform::Transform& t = transform();
    t.SetRotation(Quat::AngleAxis(speed * engine().deltaTime(), Vec3::Up()) * t.rotation());
}

void moveObstacle::Update() {
    platform::Transform& t = transform();
    // Multiplying on the right turns about the object's own axis; on the left, as in Rotateobject,
    // the axis is the world's.
    t.localRotation = t.localRotation * Quat::AngleAxis(speed * engine().deltaTime(), Vec3::Up());
}

}  // namespace courier
