#pragma once

#include "platform/object.h"

namespace courier {

/// The rider's look (cyclist or biker) and the first-person hands. The vehicle work completes it
/// (body material textures).
class SkinManager : public platform::Behaviour {
public:
    static inline platform::Ref<SkinManager> instance;

    platform::Ref<platform::GameObject> FpsHandCylist;  // the first-person hands

    void Awake() override;

    /// Cyclist look (bicycle and car): clears `GlobalConstant::isBikerActive`.
    void SelectCycleCharacter();
    /// Biker look (motorbike): sets `GlobalConstant::isBikerActive`.
    void SelectBikeCharacter();
    /// Shows the hands while a parcel is in hand; otherwise leaves them.
    void ActiveFpsHands();
    void HideFpsHandsCam();
    /// Does nothing: called when the parcel leaves the player's hands.
    void HideFpsHands() {}
};

}  // namespace courier
