#pragma once

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace courier {

/// The cash reward pipeline: coin burst, count-up of a cash label and the wallet credit of
/// `GlobalConstant::CoinsToAdd`. The progression work completes it (coin burst, flying icons, count-up
/// tween).
class CoinsGenerator : public platform::Behaviour {
public:
    static inline platform::Ref<CoinsGenerator> instance;  // set each time it is enabled

    platform::Ref<platform::Text> Cashtext;
    int textTime = 1150;  // ms before the count-up starts
    int cashCount = 2;    // not read

    void OnEnable() override;

    /// Coin burst, then `AnimateCashText`.
    void AddCash();
    /// Coin burst only.
    void ActiveCashParticles() { ++cashBursts; }
    /// After `textTime` ms of real time reads the saved balance and `CoinsToAdd`, counts the label up
    /// over 0.2 s of game time and credits the wallet once at the end. Returns at once.
    void AnimateCashText();

    int cashBursts = 0;  // coin bursts played, for tests

private:
    platform::Routine AnimateCashTextAsync();
};

}  // namespace courier
