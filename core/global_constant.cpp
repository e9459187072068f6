/*
 * Puts the process-wide flags back to known values at three depths. The two partial resets leave
 * any flag they don't assign at whatever was last written, so a new flag has to be added to each
 * reset that should cover it.
 */
#include "core/global_constant.h"

namespace courier {

void GlobalConstant::ResetForRestart() {
    // Hint gates rest at true, unlike the other flags here, which rest at false.
    showDropoffHand = true;
    showGetinVehicleButton = true;
    showPickupItemHand = true;
    playerOnDropPoint = false;
    isPlayerOnVehicle = false;
    togglePhone = false;
    isItemInHand = false;
    isAnythingInBag = false;
    orderAccpted = false;
}

void GlobalConstant::ResetForHome() {
    isPlayerOnVehicle = false;
    orderAccpted = false;
    playerOnDropPoint = false;
    isItemInHand = false;
    isAnythingInBag = false;
}

// Repeats the header's initialisers by hand, so a default changed there must change here too.
void GlobalConstant::ResetAll() {
    CoinsToAdd = 0;
    isPlayerOnVehicle = false;
    togglePhone = false;
    isItemInHand = false;
    isAnythingInBag = false;
    orderAccpted = false;
    isFrontCameraView = false;
    isBikerActive = false;
    bikeEnteranceKey = "OnBike";
    canActiveTutorialLine = false;
    ShowGiftPanel = false;
    playerOnDropPoint = false;
    showGetinVehicleButton = true;
    showPickupItemHand = true;
    showDropoffHand = true;
    useLogs = false;
    canpickFromBag = true;
    playerOnpickPoint = false;
    RV_VehicleNumber = 0;
    Rv_VehicleActive = false;
}

}  // namespace courier
