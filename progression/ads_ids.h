#pragma once

#include <string>

#include "platform/object.h"

namespace courier {

/// Writes the first-run defaults when its object is created. Its ad settings come from scene data and
/// are read by nothing in the game.
class AdsIds : public platform::Behaviour {
public:
    static inline int choice_type = 0;

    std::string bannerPosition;
    std::string bannerSize;
    std::string appId;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string deviceModel;
    bool AdsOn = true;
    std::string StaticAds = "off";
    bool startAd = false;
    bool bannerTestAds = false;
    int adsCount = 0;
    int ChoiceType = 1;

    void Awake() override;
};

}  // namespace courier
