/*
 * Applies a bag's texture and scale after a delay, and asks for currentBag again on each enable.
 */
#include "progression/bag_manager.h"

#include <cstddef>

namespace courier {

void BagManager::OnEnable() {
    ActiveNewBag(currentBag);
}

void BagManager::ActiveNewBag(int index) {
    StartAsync(ActiveNewBagAsync(index));
}

platform::Routine BagManager::ActiveNewBagAsync(int index) {
    co_await platform::Delay{1000};
    // Checked after the wait, against the lists as they are by then. The scale list may be
    // shorter, so it has its own check.
    if (index < 0 || static_cast<std::size_t>(index) >= _bagTextures.size()) co_return;
    const auto i = static_cast<std::size_t>(index);
    if (_bagMaterial) _bagMaterial->material.SetTexture(kMainTexture, _bagTextures[i]);
    if (i < _bagSize.size() && _bag) _bag->transform().localScale = platform::Vec3::One() * _bagSize[i];
}

}  // namespace courier
