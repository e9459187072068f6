#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/vehicle_type.h"
#include "platform/math.h"
#include "platform/object.h"

namespace courier {

class MobilePhonePickUp;
class SkinManager;

/// One roster entry, authored in the scene.
struct Vehicle {
    std::string _name;  // display only
    VehicleType vehicleType = VehicleType::Cycle;
    platform::Ref<platform::GameObject> _vehicleObj;  // may be missing
};

/// The player's vehicle roster: one roster object active at a time, the choice saved under
/// "SelectedVehicle". The vehicle work completes it (pose carry-over, parking, input, car registry).
class VehicleManager : public platform::Behaviour {
public:
    static constexpr std::string_view kSelectedVehicleKey = "SelectedVehicle";
    static inline platform::Ref<VehicleManager> instance;

    // ---- scene references ----
    std::vector<Vehicle> vehicle;
    platform::Ref<SkinManager> skinManager;  // may be missing: then the kind flags are not switched

    // ---- state ----
    platform::Ref<platform::GameObject> currentVehicle;
    platform::Ref<platform::GameObject> selectedVehicle;
    platform::Ref<MobilePhonePickUp> _mobilePhonePickUp;  // the current vehicle's rider phone
    int _currentVehicle = 0;
    int RV_currentVehicle = 0;  // not used
    bool isCycle = false;
    bool isCar = false;
    float Vehicle_yValue = 0.0f;

    void Awake() override;
    void Start() override;

    /// Makes roster entry `vehicleIndex` the current vehicle; a bad index, or the active current one,
    /// is ignored.
    void SelectVehicle(int vehicleIndex);
    /// The roster object at `index`, or null for an index outside the roster or a missing object.
    platform::GameObject* GetVehicleByIndex(int index) const;
    int GetVehicleCount() const { return static_cast<int>(vehicle.size()); }
};

}  // namespace courier
