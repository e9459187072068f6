/*
 * Turns the city's boxes into navigation geometry, builds the shared navigation mesh from it, and
 * draws the streets and the guide lines. The mesh is fed from plain data, so it depends on no
 * scene object. The guide lines come from a separate call that attaches to the player, vehicle and
 * guidance objects, which must exist by then.
 */
#include <string>

#include "core/prefs_manager.h"
#include "game/gameplay_parts.h"
#include "platform/navigation.h"
#include "platform/render.h"
#include "progression/tutorial_manager.h"
#include "world/draw_map_path.h"
#include "world/guide_lines.h"

namespace courier {

namespace {
// Streets and footprints mark what lies within a metre of the ground's top.
constexpr float kMarkHeight = 2.0f;
}  // namespace

const platform::NavBuildSettings kCityNavigation = [] {
    platform::NavBuildSettings s;
    s.cellSize = 0.5f;  // streets are metres wide; finer cells cost build time at every scene load
    return s;
}();

platform::NavGeometry NavigationGeometry(const CityData& city, const std::vector<CityBox>& parked) {
    platform::NavGeometry g;
    const CityBox& ground = city.ground;
    // The centre of the ground's upper face: a ground centred at y = -0.5 and 1 high gives y = 0.
    // The marks below take their height from here, so a box's own y and height play no part.
    const platform::Vec3 top{ground.center.x, ground.center.y + ground.size.y * 0.5f, ground.center.z};
    g.AddSurface(top, ground.size, platform::NavMesh::kWalkable);
    // Only x and z come from the road. The volume is 2 high and centred on the ground's top, so
    // with the top at 0 it spans -1 to 1 and cuts the surface even if the street is drawn slightly
    // above it.
    for (const CityBox& road : city.roads)
        g.AddVolume({road.center.x, top.y, road.center.z}, {road.size.x, kMarkHeight, road.size.z}, kRoadArea);
    for (const CityBox& building : city.buildings)
        g.AddVolume({building.center.x, top.y, building.center.z},
                    {building.size.x, kMarkHeight, building.size.z}, platform::NavMesh::kNotWalkable);
    for (const CityBox& car : parked)
        g.AddVolume({car.center.x, top.y, car.center.z}, {car.size.x, kMarkHeight, car.size.z},
                    platform::NavMesh::kNotWalkable);
    return g;
}

void BuildNavigation(SceneBuilder& b, const CityData& city, const std::vector<CityBox>& parked) {
    platform::GameObject* roads = b.Obj("Roads");
    for (std::size_t i = 0; i < city.roads.size(); ++i) {
        const CityBox& road = city.roads[i];
        platform::GameObject* o = b.At("Road_" + std::to_string(i + 1), road.center, roads);
        auto* shape = o->AddComponent<platform::Shape>();
        shape->size = road.size;
        shape->color = road.color;
    }
    // "Road" is the first area named after the built-in ones, which is what makes its index
    // kRoadArea; a name put ahead of it would shift that index away from the one the road volumes
    // carry.
    platform::Navigation::mesh().Build(NavigationGeometry(city, parked), {"Road"}, kCityNavigation);
}

namespace {
// Reuses a Shape already on the object, so it never ends up with two. The line is left disabled
// and stays undrawn until other code enables it; its width travels in size.x.
platform::Shape* LineShape(platform::GameObject* o, const GuidanceSettings& s, platform::Color color) {
    auto* line = o->GetComponent<platform::Shape>();
    if (!line) line = o->AddComponent<platform::Shape>();
    line->kind = platform::Shape::Kind::Line;
    line->size = {s.lineWidth, 0, 0};
    line->color = color;
    line->enabled = false;
    return line;
}
}  // namespace

void BuildGuideLines(SceneBuilder& b, const CityData& city, const PlayerPart& player, const VehiclePart& vehicles,
                     const GuidancePart& guidance) {
    const GuidanceSettings& s = city.guidance;
    // Without a route line, both it and the on-foot line are skipped, but the first-run line below
    // is still made.
    if (DrawMapPath* route = guidance.line) {
        platform::GameObject* o = route->gameObject();
        if (vehicles.bag) {
            o->transform().SetParent(&vehicles.bag->transform());
            // Cleared after the parenting, so the route's origin coincides with the bag's instead
            // of keeping an offset from its former place.
            o->transform().localPosition = {};
        }
        route->line = LineShape(o, s, s.routeColor);
        route->agent = b.Obj("Agent", o);
        route->maxDistance = s.routeHideDistance;
        route->waitTime = s.routeRebuildSeconds;
        route->lineYOffset = s.routeHeight;
        if (route->_playerLine) {
            auto* toVehicle = route->_playerLine->AddComponent<DrawLineToTarget>();
            toVehicle->player = player.player;
            toVehicle->player_yValue = s.playerLineHeight;
            toVehicle->lineRenderer = LineShape(route->_playerLine.get(), s, platform::Color{1, 1, 1});
        }
    }
    // The first run's line to the customer, shown while riding; a returning player finds his way.
    platform::GameObject* tutorial = b.Obj("TutorialLine", vehicles.managers, PrefsManager::tutorialStatus() == 0);
    // The components are added even when the object starts switched off, which happens for any
    // tutorialStatus other than 0.
    tutorial->AddComponent<ActiveTutorialLine>();
    auto* toCustomer = tutorial->AddComponent<DrawLineTutorial>();
    toCustomer->tutorial_line = true;
    toCustomer->player_yValue = s.playerLineHeight;
    toCustomer->maxDistance = s.routeHideDistance;
    LineShape(tutorial, s, platform::Color{1.0f, 0.85f, 0.2f});
}

}  // namespace courier
