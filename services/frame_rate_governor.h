#pragma once

#include "platform/engine.h"
#include "platform/object.h"

namespace courier {

/// Sets the game's target frame rate: at start a rate that divides the display's refresh rate evenly, at
/// most about 60 and never below 30; while the game runs it measures real frame rate over six-second
/// windows and lowers the target when the device cannot keep up. It never raises the target in a run.
/// It lives on the analytics dispatcher's object, which is made once and kept across scene loads.
class FrameRateGovernor : public platform::Behaviour {
public:
    static constexpr int StartFps = 60;
    static constexpr int FloorFps = 30;
    static constexpr float SampleSeconds = 6.0f;
    static constexpr float DropBelowRatio = 0.85f;
    /// A frame longer than this is a hitch, not the device's pace: it restarts the window.
    static constexpr float HitchSeconds = 0.25f;

    int refreshRate = FloorFps;  // whole Hz, at least the floor
    int currentFps = 0;          // the target; 0 until chosen
    float sampleTime = 0.0f;
    int sampleFrames = 0;

    void Awake() override { ApplyFrameRate(); }
    void Start() override { ApplyFrameRate(); }
    void OnApplicationFocus(bool focused) override;
    void Update() override { Measure(platform::Engine::current().unscaledDeltaTime()); }

    /// Chooses the target once (from the display), then hands it to the display with vertical sync off.
    void ApplyFrameRate();
    /// The refresh rate divided by the whole number nearest refreshRate / desired, never below the floor.
    int SnapToRefresh(int desired) const;
    /// One frame of `realSeconds` into the measuring window.
    void Measure(float realSeconds);
};

}  // namespace courier
