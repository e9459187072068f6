#pragma once

#include <memory>
#include <string>

#include "platform/object.h"

namespace platform {
class Animator;   // platform/animator.h
struct Material;  // platform/render.h
}  // namespace platform

namespace courier {

/// The rider's look (cyclist or biker: a texture on the rider's body material) and the first-person hands.
class SkinManager : public platform::Behaviour {
public:
    static inline platform::Ref<SkinManager> instance;

    std::shared_ptr<platform::Material> _playerMat;  // the rider's body material; may be missing
    std::string redTexture;                          // the cyclist look (bicycle and car)
    std::string yellowTexture;                       // the biker look (motorbike)
    platform::Ref<platform::GameObject> FpsHandCylist;  // the first-person hands
    platform::Ref<platform::Animator> _playerAnimator;  // not used

    void Awake() override;

    /// Cyclist look (bicycle and car): clears `GlobalConstant::isBikerActive`, body in `redTexture`.
    void SelectCycleCharacter();
    /// Biker look (motorbike): sets `GlobalConstant::isBikerActive`, body in `yellowTexture`.
    void SelectBikeCharacter();
    /// Shows the hands while a parcel is in hand; otherwise leaves them.
    void ActiveFpsHands();
    void HideFpsHandsCam();
    /// Does nothing: called when the parcel leaves the player's hands.
    void HideFpsHands() {}
};

}  // namespace courier
