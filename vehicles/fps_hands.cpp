#include "vehicles/fps_hands.h"

#include "core/game_hub.h"
#include "core/global_constant.h"

namespace courier {

namespace {
// The order's pickup kinds: furnitureBox 0 to sofa 6 are carried as boxes, Pizza 7 to GeneralItem 10 as
// parcels; anything else has no pose of its own.
constexpr int kLastBox = 6;
constexpr int kLastParcel = 10;
}  // namespace

void FpsHands::OnEnable() {
    if (!GlobalConstant::isItemInHand || !animator) return;
    const int type = GameHub::instance ? GameHub::instance->CurrentPickupType() : -1;
    if (type >= 0 && type <= kLastBox)
        animator->Play("pickbox");
    else if (type > kLastBox && type <= kLastParcel)
        animator->Play("parcle");
}

}  // namespace courier
