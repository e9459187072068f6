#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/engine.h"

namespace courier {

/// What the game must keep true at the end of every frame, whatever the player touches:
/// - at most one live level template (the one just delivered, waiting for its delayed destruction, is done);
/// - exactly one active vehicle of the roster;
/// - the saved wallet moves only by the named roads of money (the reward pipeline's credits, the fuel and
///   stamina refills, store purchases), the shown wallet equals the saved one, and neither is negative;
/// - no saved float is NaN or infinite.
/// It listens to the wallet's money moves from construction on.
class InvariantChecks {
public:
    explicit InvariantChecks(platform::Engine& engine);
    ~InvariantChecks();
    InvariantChecks(const InvariantChecks&) = delete;
    InvariantChecks& operator=(const InvariantChecks&) = delete;

    /// Checks the state after a frame; returns every invariant that broke, each said in a sentence.
    std::vector<std::string> Check();

private:
    void CheckLevels(std::vector<std::string>& broken) const;
    void CheckVehicles(std::vector<std::string>& broken) const;
    void CheckWallet(std::vector<std::string>& broken);
    void CheckSavedFloats(std::vector<std::string>& broken) const;

    platform::Engine& engine_;
    int savedMoney_ = 0;       // the saved wallet after the last check
    long long moved_ = 0;      // what the named roads moved it by since then
    std::vector<std::string> strayMoves_;
    bool sceneFresh_ = true;   // a scene loaded in this frame: its behaviours start next frame
    std::uint64_t sceneListener_ = 0;
    std::uint64_t moneyListener_ = 0;
};

/// Random touches over the running game: taps on visible, interactable buttons and drags of the joystick
/// (some toward the route's target, so deliveries, result panels and day ends happen too), with random
/// pauses between them, checking `InvariantChecks` after every frame. Call `BeforeFrame` before each
/// frame and `AfterFrame` after it.
class Monkey {
public:
    Monkey(platform::Engine& engine, int presses, std::uint32_t seed, std::ostream& out);

    /// The monkey the options ask for, or null.
    static std::unique_ptr<Monkey> For(const Options& options, platform::Engine& engine, std::ostream& out);

    /// The next touch, when one is due.
    void BeforeFrame();
    /// Checks the invariants. False when the run should end: an invariant broke (printed with the touches
    /// that led there) or every touch was made and the game settled (a summary printed).
    bool AfterFrame();
    bool broken() const { return broken_; }
    int presses() const { return pressesMade_; }

private:
    void Touch();
    bool TapRandomButton();
    void Drag();
    void Remember(std::string what);
    int Uniform(int lo, int hi);

    platform::Engine& engine_;
    std::ostream& out_;
    InvariantChecks checks_;
    std::mt19937 random_;
    std::uint32_t seed_;
    int pressesWanted_;
    int pressesMade_ = 0;
    int waitFrames_ = 0;
    int dragFrames_ = 0;
    int settleFrames_ = -1;
    bool broken_ = false;
    std::int64_t frames_ = 0;
    std::deque<std::string> recent_;  // the last touches, printed when an invariant breaks
};

}  // namespace courier
