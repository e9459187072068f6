#pragma once

#include "platform/object.h"
#include "platform/ui.h"

namespace courier {

/// The in-game clock from 9:00 to 20:00 and the sky it drives. The progression work completes it
/// (clock, sky, saving, the end-of-day event).
class DayCycleSystem : public platform::Behaviour {
public:
    float currentTime = 0.0f;  // game minutes since 9:00
    float rotationSpeed = 0.0f;
    bool isNewdayStarted = false;
    float TimeSpeed = 1.714286f;
    platform::Ref<platform::Text> DayText;
    platform::Ref<platform::Text> clockText;

    /// A new day at 9:00 from any state: clears "dayendstatus"; counts the calls for tests.
    void StartNewDayButtonClicked();
    int newDayCalls = 0;
};

}  // namespace courier
