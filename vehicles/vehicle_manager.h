#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/vehicle_type.h"
#include "platform/math.h"
#include "platform/object.h"

namespace courier {

class InputManager;
class MobilePhonePickUp;
class SkinManager;

/// One roster entry, authored in the scene.
struct Vehicle {
    std::string _name;  // display only
    VehicleType vehicleType = VehicleType::Cycle;
    platform::Ref<platform::GameObject> _vehicleObj;  // may be missing
};

/// The player's vehicle roster: one roster object active at a time, placed where the last one stood,
/// the choice saved under "SelectedVehicle"; every selection retargets the input router, the chase
/// camera, the rider's look, the HUD's fuel or stamina bar and, for a car, the car registry.
class VehicleManager : public platform::Behaviour {
public:
    static constexpr std::string_view kSelectedVehicleKey = "SelectedVehicle";
    /// A newly selected vehicle drops and settles for this long, then stands parked.
    static constexpr float kParkDelay = 2.0f;
    static inline platform::Ref<VehicleManager> instance;

    // ---- scene references ----
    std::vector<Vehicle> vehicle;
    platform::Ref<InputManager> controller;  // may be missing: then input is not retargeted
    platform::Ref<SkinManager> skinManager;  // may be missing: then the rider's look is not switched

    // ---- state ----
    platform::Ref<platform::GameObject> currentVehicle;
    platform::Ref<platform::GameObject> selectedVehicle;
    platform::Ref<MobilePhonePickUp> _mobilePhonePickUp;  // the current vehicle's rider phone
    int _currentVehicle = 0;
    int RV_currentVehicle = 0;  // not used
    platform::Vec3 _previousPosition;
    platform::Vec3 _previousRotation;  // Euler angles, degrees
    bool _isInitialized = false;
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
    platform::Vec3 GetCurrentVehiclePosition() const;
    platform::Vec3 GetCurrentVehicleRotation() const;
    void UpdateStoredPosition();
    void SetVehiclePosition(platform::Vec3 position, platform::Vec3 rotation);
    void ActiveVehicleSound() {}
    /// Parks the vehicle chosen by the selection that scheduled it (kinematic), unless a rider sits on it.
    void ActiveRigidBody();

private:
    void StorePose(const platform::GameObject& v);
    void SwitchKind(VehicleType kind);
    platform::Ref<platform::GameObject> parkTarget_;
};

}  // namespace courier
