/*
 * Builds the city's solid scenery from data, a ground box and one box per building, and hangs them
 * directly under a single object named City.
 */
#include <string>

#include "game/gameplay_parts.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace courier {

namespace {

platform::GameObject* Box(SceneBuilder& b, const std::string& name, const CityBox& box, platform::GameObject* parent) {
    platform::GameObject* o = b.At(name, box.center);
    // The collider and the drawn shape take the same size, so the player bumps into exactly what
    // is seen.
    o->AddComponent<platform::BoxCollider>()->size = box.size;
    auto* shape = o->AddComponent<platform::Shape>();
    shape->size = box.size;
    shape->color = box.color;
    o->transform().SetParent(&parent->transform());
    return o;
}

}  // namespace

void BuildCity(SceneBuilder& b, const CityData& city) {
    platform::GameObject* root = b.Obj("City");
    // The names City and Ground are looked up again by ShareMaterials when it hands out the day
    // and night materials, so renaming either one here changes what gets them.
    Box(b, "Ground", city.ground, root);
    for (std::size_t i = 0; i < city.buildings.size(); ++i)
        Box(b, "Building_" + std::to_string(i + 1), city.buildings[i], root);
}

}  // namespace courier
