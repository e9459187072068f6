#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace courier {

class VehicleViewConfig;

struct CameraSmoothFollowSettings {
    float distance = 10;
    float height = 5;
    float viewHeightRatio = 0.5f;
    float heightDamping = 2;
    float rotationDamping = 3;
    bool followVelocity = true;
    float velocityDamping = 5;
};

struct CameraOrbitSettings {
    float distance = 10;
    float horizontalSpeed = 5;
    float verticalSpeed = 2.5f;
    float distanceSpeed = 10;
    float minVerticalAngle = -20;
    float maxVerticalAngle = 80;
    float minDistance = 5;
    float maxDistance = 50;
    float orbitDamping = 4;
    float distanceDamping = 4;
};

/// The chase camera while riding: a smooth follow behind the vehicle, or the fixed view from the
/// vehicle's phone anchor. Enabled only while the player rides.
class VehicleCameraController : public platform::Behaviour {
public:
    enum class Mode { Fixed = 0, SmoothFollow = 1 };

    static inline platform::Ref<VehicleCameraController> instance;

    Mode mode = Mode::SmoothFollow;
    Mode m_prevMode = Mode::SmoothFollow;
    platform::Ref<platform::GameObject> target;               // followed point of the current vehicle
    platform::Ref<platform::GameObject> targetFixedPosition;  // fixed-view anchor
    platform::Ref<VehicleViewConfig> vehicleView;
    CameraSmoothFollowSettings smoothFollowSettings;
    CameraOrbitSettings orbitSettings;
    platform::Ref<platform::GameObject> orbitCamPosition;
    platform::Vec3 m_smoothLastPos;
    platform::Vec3 m_smoothVelocity;
    float m_smoothTargetAngle = 0;
    float m_orbitX = 0, m_orbitY = 0, m_orbitDistance = 0;
    bool isDragging = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    /// Takes the roster's current vehicle's view settings and anchors.
    void SetTarger();
    void ChangeCamToFixedView() { mode = Mode::Fixed; }
    void ChangeCamToTPS() { mode = Mode::SmoothFollow; }
    void ChangeCameraView() { mode = mode == Mode::SmoothFollow ? Mode::Fixed : Mode::SmoothFollow; }
    void ResetCamera();
    void OnBeginDrag() { isDragging = true; }
    void OnEndrag() { isDragging = false; }

private:
    void SmoothFollow(float dt);
};

}  // namespace courier
