/*
 * Sets up what changes with the time of day: the sun and the clock's labels, the materials and
 * tints the hub holds for day and night, the rain and the place where the day ends. BuildDay works
 * on things built earlier, so the city and the HUD must already exist: it finds the city by name
 * and hangs its labels and buttons on HUD objects. The hub's shop-closing event ties the last part
 * together by switching on the home point and its panel.
 */
#include <memory>
#include <string>

#include "game/gameplay_parts.h"
#include "interface/ui_manager.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "progression/day_cycle_system.h"
#include "progression/game_manager.h"
#include "progression/home_point.h"

namespace courier {

using platform::Color;
using platform::GameObject;

namespace {

// Makes a new material on each call. Parts share one only because the result is kept in the hub
// and handed out from there.
std::shared_ptr<platform::Material> CityMaterial(const char* name) {
    auto m = std::make_shared<platform::Material>();
    m->name = name;
    return m;
}

/// The city's look by day and by night: which textures and tints the materials swap between.
void LookOfDayAndNight(GameManager& hub) {
    hub.BuildingsMat = CityMaterial("BuildingsMat");
    hub.HouseMat = CityMaterial("HouseMat");
    hub.WindowsMat = CityMaterial("WindowsMat");
    hub.BoardsMat = CityMaterial("BoardsMat");
    hub.PavementMat = CityMaterial("PavementMat");
    hub.greyTiles = CityMaterial("greyTiles");
    hub.house_day_texture = "house_day";
    hub.windows_day_texture = "windows_day";
    hub.house_night_texture = "house_night";
    hub.windows_night_texture = "windows_night";
    hub.buildings_night_emission_texture = "buildings_night_emission";
    hub.boards_night_emission = "boards_night_emission";
    hub.PavementDayColor = Color{0.55f, 0.55f, 0.55f};
    hub.PavementNightColor = Color{0.2f, 0.2f, 0.25f};
    hub.buildingDayBaseColor = Color::White();
    hub.buildingNightBaseColor = Color{0.35f, 0.35f, 0.45f};
    hub.buildingNightEmissionColor = Color{0.9f, 0.75f, 0.4f};
    hub.BoardsDayColor = Color::White();
    hub.BoardsNightColor = Color{0.4f, 0.4f, 0.5f};
    hub.BoardsNightEmissionColor = Color{1.0f, 0.9f, 0.6f};
    hub.WindowsNightEmissionColor = Color{1.0f, 0.85f, 0.5f};
}

/// The city's boxes are drawn with the shared materials, so the evening reaches all of them at once.
void ShareMaterials(platform::Engine& e, const GameManager& hub) {
    GameObject* city = e.Find("City");
    // With no city in the scene there is nothing to paint, and the hub's materials stay set for
    // later use.
    if (!city) return;
    // Looking at direct children is enough, because BuildCity parents its boxes straight to City.
    for (int i = 0; i < city->transform().childCount(); ++i) {
        GameObject* part = city->transform().GetChild(i)->gameObject();
        // The boxes are built with a collider and a Shape but no renderer, so one is added here.
        // This is meant to run once per city, as another run would add more.
        auto* renderer = part->AddComponent<platform::Renderer>();
        renderer->sharedMaterial = part->name == "Ground" ? hub.PavementMat : hub.BuildingsMat;
    }
}

}  // namespace

void BuildDay(SceneBuilder& b, const CityData& city, const HudPart& hud, GameManager* hub) {
    // All three are needed, and without one of them nothing is built, not even the sun.
    if (!hud.ui || !hud.clock || !hub) return;
    UiManager* ui = hud.ui;
    GameObject* hudRoot = ui->gameObject();
    DayCycleSystem* clock = hud.clock;

    auto* sun = b.Obj("Sun")->AddComponent<platform::Light>();
    clock->_light = sun;
    GameObject* clockPanel = b.Obj("DayClock", hudRoot);
    clock->DayText = b.Label("DayNumber", clockPanel);
    clock->clockText = b.Label("Time", clockPanel);

    LookOfDayAndNight(*hub);
    ShareMaterials(b.e, *hub);
    // Copied from the clock at this moment, so the clock must hold its cubemaps before BuildDay
    // runs.
    hub->RainCubemap = clock->RainCubemap;
    hub->dayCubemap = clock->dayCubemap;
    // Rain is placed above the player's start at the height RainScript defines, and starts
    // switched off like the night lights and the home point.
    GameObject* rain = b.At("Rain", city.playerStart + platform::Vec3{0, RainScript::kHeight, 0}, nullptr, false);
    rain->AddComponent<platform::ParticleSystem>();
    rain->AddComponent<RainScript>();
    hub->RainParticles = rain;
    hub->NightLights = b.Obj("NightLights", nullptr, false);

    // Switched on when the shop closes; riding the vehicle into it ends the day.
    GameObject* home = b.At("HomePoint", city.homePoint, nullptr, false);
    auto* trigger = home->AddComponent<platform::BoxCollider>();
    // A trigger lets the vehicle ride in instead of stopping it. The zone reaches 3 to either side
    // of the point along x and z.
    trigger->isTrigger = true;
    trigger->size = {6, 4, 6};
    home->AddComponent<homePoint>();

    GameObject* goHome = ui->GoToHomePanel.get();
    if (goHome) {
        b.Label("Message", goHome, "The shop is closed. Ride home, or take the day's pay now");
        b.NewButton("TakePay", goHome, [ui] { ui->GetOnly120Cash(); });
        b.NewButton("DoublePay", goHome, [ui] { ui->WatchAdToDoubleCash(); });
    }
    // The handler runs long after this function has returned, so it keeps its own Refs by value
    // and not the local pointers.
    platform::Ref<GameObject> homeRef(home), panelRef(goHome);
    hub->_CloseShopevent.Add(hub, [homeRef, panelRef] {
        platform::SetActive(homeRef, true);
        platform::SetActive(panelRef, true);
    });
}

}  // namespace courier
