#pragma once

#include "platform/engine.h"

namespace courier {

class EnhancedStoreManager;

/// Assembles the store screen for `store` under `hudParent` and sets every screen reference of the store:
/// the store panel (the HUD's existing child "StorePanel" when there is one, else a new hidden one) with
/// its three tabs, tab buttons and close button, one tile per catalogue record already on the store (more
/// are made from the tile template when the catalogue grows), the equipped-item outline, the store's
/// second money label when unset, the self-hiding message panel and the notifier of bought, equipped and
/// tried items (both directly under `hudParent`, so they show while the store is closed). Call it during
/// the scene build, before the store starts: the store wires the tabs, close and OK buttons and the tiles'
/// action buttons itself when it starts. A null parent or store is logged and builds nothing.
void BuildStoreScreen(platform::Engine& engine, platform::GameObject* hudParent, EnhancedStoreManager* store);

/// The store's tile template: one tile (a StoreItemUI with every label, slider and button picture set)
/// under `parent`. Returns the tile's object.
platform::GameObject* MakeStoreTile(platform::Engine& engine, platform::GameObject* parent);

/// The notifier's notice template: a text label and a canvas group for the fade. Returns its object.
platform::GameObject* MakeStoreNotice(platform::Engine& engine, platform::GameObject* parent);

}  // namespace courier
