#include "services/frame_rate_governor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/format.h"
#include "platform/log.h"

namespace courier {

namespace {

// Round half to even, as the rule is stated (1.5 -> 2, 2.5 -> 2), whatever rounding mode is set.
float RoundHalfEven(float v) {
    const float down = std::floor(v);
    const float diff = v - down;
    if (diff > 0.5f) return down + 1.0f;
    if (diff < 0.5f) return down;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

}  // namespace

int FrameRateGovernor::SnapToRefresh(int desired) const {
    int k = static_cast<int>(RoundHalfEven(static_cast<float>(refreshRate) / static_cast<float>(desired)));
    if (k < 2) k = 1;
    // Rounding the divisor up can land under the floor (45 Hz / 2 = 22, 144 Hz / 5 = 28): take the next
    // smaller divisor then; a divisor of 1 always holds, the refresh rate being at least the floor.
    while (k > 1 && refreshRate / k < FloorFps) --k;
    return refreshRate / k;
}

void FrameRateGovernor::ApplyFrameRate() {
    if (currentFps == 0) {
        const platform::Screen::RefreshRate mode = platform::Screen::currentRefreshRate();
        float hz = 0.0f;
        if (mode.denominator == 0) {
            // Some devices report their mode with no denominator; dividing would give infinity.
            platform::Log::Error(platform::Format(
                "display refresh rate {0}/0 Hz cannot be read; taking it as {1} Hz", mode.numerator, StartFps));
            hz = static_cast<float>(StartFps);
        } else {
            hz = RoundHalfEven(static_cast<float>(static_cast<double>(mode.numerator) / mode.denominator));
        }
        refreshRate = static_cast<int>(std::clamp(hz, static_cast<float>(FloorFps), 100000.0f));
        currentFps = SnapToRefresh(std::min(refreshRate, StartFps));
        platform::Debug::Log(
            platform::Format("frame rate: target {0} fps on a {1} Hz display", currentFps, refreshRate));
    }
    platform::FramePacing::SetVSyncCount(0);
    platform::FramePacing::SetTargetFrameRate(currentFps);
}

void FrameRateGovernor::OnApplicationFocus(bool focused) {
    if (!focused) return;
    sampleTime = 0.0f;
    sampleFrames = 0;
    ApplyFrameRate();
}

void FrameRateGovernor::Measure(float realSeconds) {
    if (realSeconds > HitchSeconds) {
        sampleTime = 0.0f;
        sampleFrames = 0;
        return;
    }
    sampleTime += realSeconds;
    ++sampleFrames;
    if (sampleTime < SampleSeconds) return;
    const float time = sampleTime;
    const int frames = sampleFrames;
    sampleTime = 0.0f;
    sampleFrames = 0;
    if (currentFps <= FloorFps) return;
    const float fps = static_cast<float>(frames) / time;
    if (fps >= DropBelowRatio * static_cast<float>(currentFps)) return;
    currentFps = SnapToRefresh(std::max(FloorFps, static_cast<int>(RoundHalfEven(fps))));
    if (currentFps > FloorFps && fps < DropBelowRatio * static_cast<float>(currentFps))
        currentFps = SnapToRefresh(FloorFps);
    platform::FramePacing::SetTargetFrameRate(currentFps);
    platform::Debug::Log(platform::Format("frame rate: {0} fps measured; target lowered to {1} fps",
                                          platform::ToText(fps), currentFps));
}

}  // namespace courier
