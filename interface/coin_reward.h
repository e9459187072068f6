#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/routine.h"

namespace courier {

/// The coin burst: a pile of coin images flies to the cash counter when money is paid. The coins' start
/// poses are stored once, at start, so a burst only resets and re-tweens the existing images.
class coinReward : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> pileOfCoins;  // parent of the coin images
    platform::Ref<platform::GameObject> coinsTarget;  // where the coins fly to
    platform::Ref<platform::ParticleSystem> coinsParticles;  // played at each coin's arrival
    platform::Ref<platform::GameObject> cashIcon;
    int coinsAmount = 0;  // 0 becomes 10: how many coins the pile is built for
    std::vector<platform::Vec3> initialPos;
    std::vector<platform::Quat> initialRotation;
    float timeToHide = 0;   // seconds of real time the pile stays shown after a burst starts
    float moveSpeed = 0.4f;  // each coin's flight, seconds
    float scaleDown = 1.5f;  // delay of each coin's shrink after its own start delay

    void Start() override;
    /// Starts a burst.
    void CountCoins();
    void PlayCoins() { CountCoins(); }
    /// The gated arrival sound, once per coin.
    void PlayCashSound();

private:
    platform::Routine CountDollars();
};

}  // namespace courier
