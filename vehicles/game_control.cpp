#include "vehicles/game_control.h"

namespace courier {

void GameControl::Awake() {
    manager = this;
}

}  // namespace courier
