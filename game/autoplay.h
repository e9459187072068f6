#pragma once

#include <functional>
#include <string>

#include "platform/object.h"

namespace courier {

/// Plays the order loop by itself, as a player would: it reads only what the screen shows (the phone
/// card, the hands, the panels, the route target) and acts only through the buttons and the joystick a
/// touch would use. It accepts every offer, walks to the pick point, presses pick-up, walks to the
/// customer, delivers and takes the result.
class AutoPlayer : public platform::Behaviour {
public:
    /// Deliveries after which `onDone` is called once the last result has been paid; negative: never.
    int deliveriesWanted = -1;
    /// Seconds to wait, after the last result was taken, for the payout to reach the wallet.
    float settleSeconds = 4.0f;
    std::function<void()> onDone;
    std::function<void(const std::string&)> note;

    int deliveries() const { return deliveries_; }
    int resultsTaken() const { return resultsTaken_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void WalkTowards(const platform::Vec3& target, float stopDistance);
    void StopWalking();
    void Note(const std::string& line);
    /// Presses a hand or button and then waits `seconds` before doing anything else.
    bool PressAndWait(platform::GameObject* object, float seconds, const std::string& what);

    int deliveries_ = 0;
    int resultsTaken_ = 0;
    float doneAt_ = -1.0f;
    float busyUntil_ = -1.0f;  // after a press the player waits for the screen to answer
    bool doneCalled_ = false;
};

}  // namespace courier
