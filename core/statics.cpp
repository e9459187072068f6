/*
 * Returns core's shared state to its start; the bag events are static, so nulling the HUD leaves
 * their listeners and each needs its own Clear.
 */
#include "core/statics.h"

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "core/hud.h"
#include "core/sound_board.h"

namespace courier {

void ResetCoreStatics() {
    GlobalConstant::ResetAll();
    Hud::instance = nullptr;
    Hud::BagPickup.Clear();
    Hud::BagPickupDeliveryBoy.Clear();
    Hud::BagDropOff.Clear();
    SoundBoard::instance = nullptr;
    GameHub::instance = nullptr;
}

}  // namespace courier
