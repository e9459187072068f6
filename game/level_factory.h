#pragma once

#include "game/level_templates.h"
#include "platform/engine.h"

namespace courier {

/// Builds one level template from its data: the pick points with their delivery boys, the drop point
/// with its customer, a parking point beside each as the city lays them out, and the optional detour
/// target and bus. Returns the template's root object. Call inside a build scope (the level sequence's
/// template factory does).
platform::GameObject* BuildLevelTemplate(platform::Engine& engine, const LevelTemplateData& data, int index,
                                         const ParkingData& parking = {});

}  // namespace courier
