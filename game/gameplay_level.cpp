#include <memory>

#include "game/gameplay_parts.h"
#include "game/level_factory.h"
#include "interface/object_selector.h"
#include "progression/day_complete_panels.h"
#include "progression/game_manager.h"
#include "progression/level_sequence_manager.h"
#include "progression/task_controller.h"
#include "platform/physics.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "world/draw_map_path.h"

namespace courier {

using platform::GameObject;

GuidancePart BuildGuidance(SceneBuilder& b, GameObject* managers) {
    GuidancePart part;
    b.Obj("TaskController", managers)->AddComponent<TaskController>();
    GameObject* minimap = b.Obj("Minimap");
    part.route = minimap->AddComponent<platform::MinimapRoute>();
    part.minimap = minimap->AddComponent<platform::MinimapRenderer>();
    part.line = b.Obj("RouteLine", managers)->AddComponent<DrawMapPath>();
    part.line->_playerLine = b.Obj("PlayerLine", managers, false);
    return part;
}

GameManager* BuildLevel(SceneBuilder& b, const GameData& data, const PlayerPart& player, const VehiclePart& vehicles,
                const GuidancePart& guidance, const HudPart& hud) {
    auto* hub = b.Obj("GameManager", vehicles.managers)->AddComponent<GameManager>();
    hub->_Player = player.player;
    hub->_vhicleBag = vehicles.bag;
    // One phone for every vehicle: the active one moves it onto its handlebar.
    hub->_MobilePhone = b.Obj("RiderPhone", vehicles.managers, false);
    // A tap on the phone in the world toggles it: a trigger, so it rides along without touching the
    // vehicle's physics, and tagged for the selector's ray.
    hub->_MobilePhone->tag = "mobile";
    auto* phoneBox = hub->_MobilePhone->AddComponent<platform::BoxCollider>();
    phoneBox->isTrigger = true;
    phoneBox->size = {0.12f, 0.2f, 0.05f};
    b.Obj("ObjectSelector", vehicles.managers)->AddComponent<ObjectSelector>();
    hub->routes = guidance.route;
    hub->minimapItem = guidance.minimap;
    hub->day_completePanels = hud.gifts;
    hub->_PlayerLine = guidance.line->_playerLine;

    // One factory per template: the sequence builds a level when it starts it.
    auto* levels = b.Obj("LevelSequence", vehicles.managers)->AddComponent<LevelSequenceManager>();
    auto look = std::make_shared<const LookData>(data.look);
    for (std::size_t i = 0; i < data.levels.size(); ++i) {
        LevelData entry;
        entry.levelName = data.levels[i].levelName;
        LevelTemplateData templ = data.levels[i];
        int index = static_cast<int>(i);
        entry.levelPrefab = [templ, index, look, parking = data.city.parking](platform::Engine& e) {
            GameObject* root = BuildLevelTemplate(e, templ, index, parking);
            ApplyLook(*root, *look);
            return root;
        };
        levels->levelData.push_back(std::move(entry));
    }
    return hub;
}

}  // namespace courier
