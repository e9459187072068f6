/*
 * Plays the game by random touches and checks after each frame that its rules still hold. Before a
 * frame, a countdown for the current drag and then one for the pause decide whether a new touch is
 * due; after it the checks run, and a broken rule or the end of the settling time stops the run.
 * The wallet check compares the save with the sum of the money events heard since the previous
 * check, so it relies on running every frame. Random choices all draw from one seeded generator.
 */
#include "app/monkey.h"

#include <cmath>

#include "core/hud.h"
#include "core/prefs_manager.h"
#include "game/scenes.h"
#include "game/stick.h"
#include "game/transcript.h"
#include "interface/main_menu_script.h"
#include "platform/format.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/ui.h"
#include "progression/customer.h"
#include "progression/enhanced_store_manager.h"
#include "progression/game_manager.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/task_controller.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Format;

namespace {

// Names are compared exactly, so a payer that uses a new or differently spelled road is reported
// as a stray move until it is added here.
bool KnownRoad(const std::string& road) {
    return road == "reward" || road == "fuel refill" || road == "stamina refill" || road == "store purchase";
}

/// A full-screen ad covers the game: no finger reaches its buttons.
bool AdOnScreen() {
    // Only a simulated network can tell whether its ad is showing; with another kind the cast
    // gives null and the ad counts as absent.
    for (platform::sdk::AdNetwork* network :
         {&platform::sdk::SdkRegistry::primaryAds(), &platform::sdk::SdkRegistry::secondAds()})
        if (auto* simulated = dynamic_cast<platform::sdk::SimulatedAdNetwork*>(network);
            simulated && simulated->showing())
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Invariants

InvariantChecks::InvariantChecks(platform::Engine& engine) : engine_(engine) {
    savedMoney_ = PrefsManager::GetCash();
    // Both listeners capture this object, so the destructor has to remove them before it dies.
    sceneListener_ = engine_.sceneLoaded.Add([this](int) { sceneFresh_ = true; });
    moneyListener_ = EnhancedStoreManager::OnMoneyMoved.Add([this](const EnhancedStoreManager::MoneyMove& m) {
        if (KnownRoad(m.road)) {
            moved_ += m.delta;
            const bool credit = m.road == "reward";
            // A reward may only add and the other roads may only take; a delta of zero passes
            // either way.
            if (credit ? m.delta < 0 : m.delta > 0)
                strayMoves_.push_back(Format("the road \"{0}\" moved the wallet the wrong way, by {1}", m.road,
                                             m.delta));
        } else {
            strayMoves_.push_back(Format("the wallet moved by {0} through a road nobody named (\"{1}\")",
                                         m.delta, m.road));
            // A stray move still counts toward the sum, or CheckWallet would report the same move
            // a second time as a mismatch.
            moved_ += m.delta;
        }
    });
}

InvariantChecks::~InvariantChecks() {
    engine_.sceneLoaded.Remove(sceneListener_);
    EnhancedStoreManager::OnMoneyMoved.Remove(moneyListener_);
}

std::vector<std::string> InvariantChecks::Check() {
    std::vector<std::string> broken;
    CheckLevels(broken);
    // Behaviours of a scene built in this frame start in the next one; the wallet is loaded then.
    if (!sceneFresh_) {
        CheckVehicles(broken);
        CheckWallet(broken);
    } else {
        // The baseline starts again from the save and the sum from zero. Stray moves are not
        // dropped here; they wait in their list for the next CheckWallet.
        savedMoney_ = PrefsManager::GetCash();
        moved_ = 0;
    }
    sceneFresh_ = false;
    CheckSavedFloats(broken);
    return broken;
}

void InvariantChecks::CheckLevels(std::vector<std::string>& broken) const {
    std::vector<std::string> live;
    // A template is built as a root with its Level on top; looking only at roots keeps this check cheap.
    engine_.ForEachObject([&](const platform::GameObject& object) {
        // An object already asked to be destroyed may still be walked this frame, so it is passed
        // over.
        if (object.destroyRequested() || object.transform().parent()) return;
        if (const Level* level = object.GetComponent<Level>(); level && !level->isCompleted)
            live.push_back(PathOf(&object));
    });
    // No live level is allowed; only a second one breaks the rule.
    if (live.size() <= 1) return;
    std::string names;
    for (const std::string& name : live) names += (names.empty() ? "" : ", ") + name;
    broken.push_back(Format("{0} live level templates ({1}); at most one may be live", live.size(), names));
}

void InvariantChecks::CheckVehicles(std::vector<std::string>& broken) const {
    const VehicleManager* roster = VehicleManager::instance.get();
    // Without a roster, or with one on its way out, there is nothing to count and the check
    // passes.
    if (!roster || roster->gameObject()->destroyRequested()) return;
    std::vector<std::string> active;
    for (const Vehicle& v : roster->vehicle)
        if (v._vehicleObj && v._vehicleObj->activeInHierarchy()) active.push_back(PathOf(v._vehicleObj.get()));
    // Zero breaks the rule as much as two do; with zero the message simply carries no list of
    // names.
    if (active.size() == 1) return;
    std::string names;
    for (const std::string& name : active) names += (names.empty() ? "" : ", ") + name;
    broken.push_back(Format("{0} active vehicles{1}; exactly one must be active", active.size(),
                            names.empty() ? std::string() : " (" + names + ")"));
}

// Settles the account since the last check and opens the next one. With 100 saved before, a reward
// of 50 and a purchase of 20, moved_ is 30 and the save must now hold 130.
void InvariantChecks::CheckWallet(std::vector<std::string>& broken) {
    const int saved = PrefsManager::GetCash();
    for (std::string& stray : strayMoves_) broken.push_back(std::move(stray));
    strayMoves_.clear();
    // The sum is made in long long, so a large wallet plus a large move cannot overflow int.
    if (static_cast<long long>(savedMoney_) + moved_ != saved)
        broken.push_back(Format("the saved wallet went from {0} to {1}, but the named payers and purchases "
                                "moved it by {2}",
                                savedMoney_, saved, moved_));
    if (saved < 0) broken.push_back(Format("the saved wallet is negative: {0}", saved));
    const EnhancedStoreManager* store = EnhancedStoreManager::instance.get();
    // The shown wallet is compared only once the store has loaded it; before that a difference
    // from the save means nothing.
    if (store && store->walletLoaded() && !store->gameObject()->destroyRequested()) {
        if (store->playerMoney != saved)
            broken.push_back(
                Format("the wallet holds {0} but the save holds {1}", store->playerMoney, saved));
        // When the save is negative too, that has been reported above, so the shown wallet is not
        // blamed again.
        if (store->playerMoney < 0 && saved >= 0)
            broken.push_back(Format("the wallet is negative: {0}", store->playerMoney));
    }
    // The baseline moves on even after a mismatch, so one bad move is not reported again by each
    // later check.
    savedMoney_ = saved;
    moved_ = 0;
}

void InvariantChecks::CheckSavedFloats(std::vector<std::string>& broken) const {
    engine_.prefs().ForEach([&broken](const std::string& key, const platform::PrefValue& value) {
        if (value.type == platform::PrefType::Float && !std::isfinite(value.f))
            broken.push_back(Format("the saved float \"{0}\" is {1}", key,
                                    std::isnan(value.f) ? std::string("NaN") : std::to_string(value.f)));
    });
}

// ---------------------------------------------------------------------------------------------------------
// Touches

namespace {
constexpr int kRecentTouches = 12;
constexpr int kSettleFrames = 360;  // after the last touch, long enough for a count-up to credit
}  // namespace

// Building checks_ here starts its listening, so money moved before the first touch is accounted
// for as well.
Monkey::Monkey(platform::Engine& engine, int presses, std::uint32_t seed, std::ostream& out)
    : engine_(engine), out_(out), checks_(engine), random_(seed), seed_(seed), pressesWanted_(presses) {}

std::unique_ptr<Monkey> Monkey::For(const Options& options, platform::Engine& engine, std::ostream& out) {
    if (options.monkeyPresses <= 0) return nullptr;
    return std::make_unique<Monkey>(engine, options.monkeyPresses, options.seed, out);
}

// Both ends are included, and lo must not exceed hi. Each call advances the shared generator, so
// adding or reordering a draw changes the touches that follow for the same seed.
int Monkey::Uniform(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random_);
}

void Monkey::Remember(std::string what) {
    // The text carries the touch number, so pressesMade_ has to be raised before this is called.
    // Past twelve entries the oldest is dropped.
    recent_.push_back(Format("[{0:F2}] touch {1}: ", engine_.unscaledTime(), pressesMade_) + what);
    if (recent_.size() > kRecentTouches) recent_.pop_front();
}

void Monkey::BeforeFrame() {
    // The count runs down even when the joystick is gone, so a drag cut off by a scene change
    // still ends. A drag of 10 frames is released by the tenth call after the one that began it.
    if (dragFrames_ > 0 && --dragFrames_ == 0 && Hud::instance && Hud::instance->joystick)
        Hud::instance->joystick->Recenter();
    // The pause does not run during a drag; it begins in the very call that releases the stick.
    if (dragFrames_ > 0) return;
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (pressesMade_ >= pressesWanted_) {
        // Set once, when the last touch with its drag and pause is over; AfterFrame counts it down
        // from there.
        if (settleFrames_ < 0) settleFrames_ = kSettleFrames;
        return;
    }
    Touch();
}

void Monkey::Touch() {
    if (engine_.activeSceneIndex() != kGameplayScene) {
        // Home and restart lead to the menu; its play button brings the player back (its other buttons
        // would open links or quit, which is not play).
        ++pressesMade_;
        Remember("play, from scene " + engine_.activeSceneName());
        const MainMenuScript* menu = engine_.FindObjectOfType<MainMenuScript>();
        platform::Transform* play = menu ? menu->gameObject()->transform().Find("PlayButton") : nullptr;
        platform::Button* button = play ? play->gameObject()->GetComponent<platform::Button>() : nullptr;
        // The lookup may fail at any step, and the button may refuse the press; loading the scene
        // directly keeps the run from getting stuck outside play.
        if (!button || !button->Press()) engine_.LoadScene(kGameplayScene);
        waitFrames_ = Uniform(1, 30);
        return;
    }
    if (AdOnScreen()) {
        // Waiting for an ad is not a touch: pressesMade_ stays as it is, and the screen is looked
        // at again after ten frames.
        waitFrames_ = 10;
        return;
    }
    ++pressesMade_;
    // Draws 0 to 29 drag and 30 to 99 tap, so about three touches in ten are drags, plus those
    // where no button could be reached.
    if (Uniform(0, 99) < 30 || !TapRandomButton()) Drag();
    waitFrames_ = Uniform(0, 2) == 0 ? 0 : Uniform(1, 40);
}

bool Monkey::TapRandomButton() {
    // The buttons are gathered first and one is pressed after the walk, so whatever a press
    // creates or destroys cannot disturb the walk.
    std::vector<platform::Button*> reachable;
    engine_.ForEachObject([&](const platform::GameObject& object) {
        for (platform::Button* button : object.GetComponents<platform::Button>())
            if (button->IsReachable()) reachable.push_back(button);
    });
    // Also keeps the draw below from being asked for the empty range 0 to -1.
    if (reachable.empty()) return false;
    platform::Button* button = reachable[static_cast<std::size_t>(Uniform(0, static_cast<int>(reachable.size()) - 1))];
    // Noted before the press, while the button and its path surely still exist.
    Remember("tap " + PathOf(button->gameObject()));
    button->Press();
    return true;
}

void Monkey::Drag() {
    platform::Joystick* stick = Hud::instance ? Hud::instance->joystick.get() : nullptr;
    // With no joystick nothing moves and no line is remembered, but Touch has already counted the
    // touch.
    if (!stick) return;
    platform::Vec3 input;
    const GameManager* hub = GameManager::instance.get();
    const LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    platform::GameObject* target = nullptr;
    // The pick phase aims at the current target of the task controller, and the later phase at the
    // level's customer. Either may be missing, which leaves only the random direction.
    if (levels && levels->currentLevel) {
        if (levels->isPickPhase && TaskController::instance)
            target = TaskController::instance->currentTarget.get();
        else if (levels->currentLevel->customer)
            target = levels->currentLevel->customer->gameObject();
    }
    if (Uniform(0, 1) == 0 && target && hub && hub->_Player) {
        input = StickToward(hub->_Player->transform().position(), target->transform().position());
        Remember("drag toward " + target->name);
    } else {
        // An angle over the full turn and a push of 0.2 to 1 keep the input within the unit
        // circle: angle 0 with push 0.5 gives (0.5, 0).
        const float angle = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(random_);
        const float push = std::uniform_real_distribution<float>(0.2f, 1.0f)(random_);
        input = platform::Vec3{push * std::cos(angle), push * std::sin(angle), 0};
        Remember(Format("drag ({0:F2}, {1:F2})", input.x, input.y));
    }
    stick->SetInput(input.x, input.y);
    dragFrames_ = Uniform(10, 240);
}

bool Monkey::AfterFrame() {
    ++frames_;
    // Runs before the settling test, so a rule broken in the very last frame is reported as broken
    // and not as a clean end.
    std::vector<std::string> failures = checks_.Check();
    if (!failures.empty()) {
        broken_ = true;
        out_ << "monkey: INVARIANT BROKEN after touch " << pressesMade_ << " of " << pressesWanted_ << " (seed "
             << seed_ << ", frame " << frames_ << Format(", game time {0:F2} s):\n", engine_.unscaledTime());
        for (const std::string& f : failures) out_ << "  " << f << "\n";
        out_ << "monkey: the last touches:\n";
        for (const std::string& t : recent_) out_ << "  " << t << "\n";
        out_.flush();
        return false;
    }
    // The old value is tested and then lowered: from 360, the call that finds 0 is the 361st,
    // counting the frame that set it. While it is -1 the first test fails and nothing is lowered.
    if (settleFrames_ >= 0 && settleFrames_-- == 0) {
        out_ << "monkey: " << pressesMade_ << " touches, " << frames_ << " frames"
             << Format(" ({0:F0} s of game time)", engine_.unscaledTime()) << ", seed " << seed_
             << ": every invariant held\n";
        return false;
    }
    return true;
}

}  // namespace courier
