#pragma once

#include <array>
#include <string>
#include <string_view>

namespace courier {

/// The board of run-time flags that many classes read and write in place. Values live for the whole
/// process and survive scene loads; restart and home reset part of it. Nothing here is saved.
class GlobalConstant {
public:
    static inline int CoinsToAdd = 0;
    static inline bool isPlayerOnVehicle = false;
    static inline bool togglePhone = false;
    static inline bool isItemInHand = false;
    static inline bool isAnythingInBag = false;
    static inline bool orderAccpted = false;
    static inline bool isFrontCameraView = false;
    static inline bool isBikerActive = false;
    static inline std::string bikeEnteranceKey = "OnBike";
    static inline bool canActiveTutorialLine = false;
    static inline bool ShowGiftPanel = false;
    static inline bool playerOnDropPoint = false;
    static inline bool showGetinVehicleButton = true;
    static inline bool showPickupItemHand = true;
    static inline bool showDropoffHand = true;
    static inline bool useLogs = false;

    static constexpr std::string_view player = "Player";
    static constexpr std::string_view myVehicle = "MyVehicle";
    static constexpr std::string_view IaCar = "IaCar";

    static inline const std::array<std::string_view, 5> loadingPhrases = {
        "Heroes don\u2019t always fly \u2014 some ride with helmets and heart.",
        "Delivering more than meals \u2014 spreading warmth on wheels.",
        "Through storms or sunshine, your journey inspires every time.",
        "Tips are great, but your hustle deserves a standing ovation.",
        "One hand on the phone, one on the throttle(not recommended).",
    };

    // Written by the rewarded parked vehicle; read by nothing else.
    static inline bool canpickFromBag = true;
    static inline bool playerOnpickPoint = false;
    static inline int RV_VehicleNumber = 0;
    static inline bool Rv_VehicleActive = false;

    /// Restart of the gameplay scene: no order, nothing carried, every hint gate open again.
    static void ResetForRestart();
    /// Return to the menu: no order and nothing carried; hint gates and the phone-toggle gate stay.
    static void ResetForHome();
    /// Every member back to its first value; for tests, which share one process.
    static void ResetAll();
};

}  // namespace courier
