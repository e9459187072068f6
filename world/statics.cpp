/*
 * Resets the vehicles' statics, drops both map path instances and empties the registered meshes,
 * so none carries over.
 */
#include "world/statics.h"

#include "vehicles/statics.h"
#include "world/draw_map_path.h"
#include "world/highlight_effect.h"

namespace courier {

void ResetWorldStatics() {
    ResetVehiclesStatics();
    DrawMapPath::_instance = nullptr;
    DrawMapPathWithArrows::_instance = nullptr;
    HighlightEffect::registeredMeshes.clear();
}

}  // namespace courier
