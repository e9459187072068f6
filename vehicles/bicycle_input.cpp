// The bicycle's per-frame half: the input axes the physics step reads, the bunny hop, and the ride
// recorder that can store a ride and play it back.

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "vehicles/bicycle_controller.h"

namespace courier {

using platform::Quat;
using platform::Vec3;
namespace mathf = platform::mathf;
using Mode = WayPointSystem::RecordingState;

namespace {

// One ramp rule for every axis: toward a held command at `sensitivity` per second, back to 0 at
// `gravity` per second once released.
float Ramp(float axis, float command, float sensitivity, float gravity, float dt) {
    if (command != 0) return mathf::Clamp(axis + command * sensitivity * dt, -1.0f, 1.0f);
    float sign = axis > 0 ? 1.0f : (axis < 0 ? -1.0f : 0.0f);
    return sign * mathf::Clamp01(std::fabs(axis) - dt * gravity);
}

// A recorded input: the command cut to a whole -1, 0 or 1.
int Whole(float command) {
    if (std::isnan(command)) return 0;  // a cast of NaN to int is undefined
    return static_cast<int>(mathf::Clamp(std::trunc(command), -1.0f, 1.0f));
}

float RoundCentimetre(float metres) {
    return std::nearbyint(metres * 100.0f) * 0.01f;  // the default rounding mode: ties to even
}

}  // namespace

std::size_t WayPointSystem::Entries() const {
    return std::min({bicyclePositionTransform.size(), bicycleRotationTransform.size(),
                     movementInstructionSet.size(), sprintInstructionSet.size(), bHopInstructionSet.size()});
}

void BicycleController::StartRecording() {
    WayPointSystem& w = wayPointSystem;
    if (w.frameIncrement < 1) {
        // Every n-th frame with n below 1 means nothing, and the frame arithmetic would divide by it.
        platform::Log::Error("BicycleController on '" + name() + "': frameIncrement " +
                             std::to_string(w.frameIncrement) + " is below 1; 1 is used");
        w.frameIncrement = 1;
    }
    if (w.recordingState != Mode::Playback) {
        w.bicyclePositionTransform.clear();
        w.bicycleRotationTransform.clear();
        w.movementInstructionSet.clear();
        w.sprintInstructionSet.clear();
        w.bHopInstructionSet.clear();
    }
    inputFrames_ = 0;
}

void BicycleController::Update() {
    // The axes ramp in unscaled time, so they answer while the game is paused; the hop runs in game time.
    InputLayer(platform::Time::unscaledDeltaTime());
    BunnyHop(platform::Time::deltaTime());
}

void BicycleController::InputLayer(float u) {
    WayPointSystem& w = wayPointSystem;
    if (w.frameIncrement < 1) w.frameIncrement = 1;  // set in code after start: the same guard
    const std::int64_t frame = inputFrames_++;
    if (w.recordingState == Mode::Playback) {
        PlaybackFrame(platform::Time::deltaTime());
        return;
    }
    if (useMobileInput) {
        customAccelerationAxis = Ramp(customAccelerationAxis, 2 * race_, 1, 1, u);
        rawCustomAccelerationAxis = 2 * race_;
        customSteerAxis = Ramp(customSteerAxis, 2 * steer, 5, 5, u);
        customLeanAxis = Ramp(customLeanAxis, 2 * steer, 1, 1, u);
    } else {
        const float h = platform::Input::GetAxisRaw("Horizontal"), v = platform::Input::GetAxisRaw("Vertical");
        customSteerAxis = Ramp(customSteerAxis, h, 5, 5, u);
        customAccelerationAxis = Ramp(customAccelerationAxis, v, 1, 1, u);
        customLeanAxis = Ramp(customLeanAxis, h, 1, 1, u);
        rawCustomAccelerationAxis = v;
    }
    wheelieInput = useWheelie;
    if (w.recordingState == Mode::Record && frame % w.frameIncrement == 0) RecordFrame();
}

void BicycleController::RecordFrame() {
    WayPointSystem& w = wayPointSystem;
    const Vec3 p = transform().position();
    w.bicyclePositionTransform.push_back({RoundCentimetre(p.x), RoundCentimetre(p.y), RoundCentimetre(p.z)});
    w.bicycleRotationTransform.push_back(transform().rotation());
    // What drove this frame: the on-screen commands when they feed the axes, else the desktop axes.
    // Recording the desktop axes under touch control would store a ride of nothing but zeros.
    if (useMobileInput)
        w.movementInstructionSet.push_back({Whole(steer), Whole(race_)});
    else
        w.movementInstructionSet.push_back(
            {Whole(platform::Input::GetAxisRaw("Horizontal")), Whole(platform::Input::GetAxisRaw("Vertical"))});
    w.sprintInstructionSet.push_back(sprint_);
    w.bHopInstructionSet.push_back(bunnyHopInputState);
}

void BicycleController::PlaybackFrame(float dt) {
    WayPointSystem& w = wayPointSystem;
    // Counted from the bicycle's own start, not the engine's running frame count: a ride played in a
    // scene that opened late would otherwise begin part-way through, or past its end.
    const std::int64_t i = (inputFrames_ - 1) / w.frameIncrement;
    const std::size_t entries = w.Entries();
    if (entries < 1 || i >= static_cast<std::int64_t>(entries) - 1) return;
    const std::size_t at = static_cast<std::size_t>(i);
    const float u = platform::Time::unscaledDeltaTime();
    const float k = mathf::Clamp01(dt * static_cast<float>(w.frameIncrement));
    transform().SetPosition(Vec3::Lerp(transform().position(), w.bicyclePositionTransform[at], k));
    transform().SetRotation(Quat::Nlerp(transform().rotation(), w.bicycleRotationTransform[at], k));
    const WayPointSystem::Int2 m = w.movementInstructionSet[at];
    customSteerAxis = Ramp(customSteerAxis, static_cast<float>(m.x), 5, 5, u);
    customAccelerationAxis = Ramp(customAccelerationAxis, static_cast<float>(m.y), 1, 1, u);
    customLeanAxis = Ramp(customLeanAxis, static_cast<float>(m.x), 1, 1, u);
    rawCustomAccelerationAxis = static_cast<float>(m.y);
    sprint_ = w.sprintInstructionSet[at];
    bunnyHopInputState = w.bHopInstructionSet[at];
}

void BicycleController::BunnyHop(float dt) {
    // A release is one frame long: the frame after it was taken, the input is idle again, whoever set it.
    if (releaseShown_ && bunnyHopInputState == -1) bunnyHopInputState = 0;
    releaseShown_ = false;
    if (bunnyHopInputState == 1) {
        isBunnyHopping_ = true;
        bunnyHopAmount += 8 * dt;
        hopCharged_ = true;
    } else if (bunnyHopInputState == -1 && !hopCharged_) {
        // A release with no charge before it (a tap quicker than a frame) lets nothing go, but it is idle
        // again next frame all the same: left standing, it would hold the rider in the hop's crouch.
        releaseShown_ = true;
    } else if (bunnyHopInputState == -1) {
        // One push per charge: a release held on for frames must not push the bicycle up every frame.
        hopCharged_ = false;
        releaseShown_ = true;
        StartCoroutine(EndBunnyHop());
        if (!isAirborne) {
            if (rb) rb->AddForce(Vec3::Up() * (bunnyHopAmount * bunnyHopStrength),
                                 platform::Rigidbody::ForceMode::VelocityChange);
            bunnyHopAmount = mathf::Clamp01(bunnyHopAmount);
            return;
        }
    }
    bunnyHopAmount = mathf::Clamp01(mathf::Lerp(bunnyHopAmount, 0, mathf::Clamp01(8 * dt)));
}

platform::Routine BicycleController::EndBunnyHop() {
    co_await platform::WaitForSeconds{0.5f};
    isBunnyHopping_ = false;
    co_await platform::NextFrame{};
}

}  // namespace courier
