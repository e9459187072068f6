#pragma once

namespace courier {

/// The HUD's short notices; each value picks one toast object of the HUD, whose wording is scene data.
enum class ToastType : int {
    slowDownVehicle = 0,     // get-out pressed while the vehicle still moves
    _sitonVehicleFirst = 1,  // the phone toggled on foot
    dropItemFirst = 2,       // get-in pressed with a parcel in hand
    donthaveiteminhand = 3,  // deliver or take pressed with nothing to hand over
};

}  // namespace courier
