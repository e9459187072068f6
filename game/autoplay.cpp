#include "game/autoplay.h"

#include <cmath>
#include <string>

#include "game/autoplay_util.h"
#include "game/scenes.h"
#include "game/stick.h"
#include "interface/intro_video_player.h"
#include "interface/main_menu_script.h"
#include "interface/splash.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/walker.h"
#include "progression/customer.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_delivered_panel.h"
#include "progression/order_manager.h"
#include "progression/task_controller.h"
#include "progression/tutorial_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Button;
using platform::GameObject;
using autoplay::Planar;
using autoplay::Shown;
using autoplay::Where;
using platform::Vec3;

namespace {

/// Presses the button on `object` if a finger could: shown and interactable.
bool Tap(GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    auto* button = object->GetComponent<Button>();
    return button && button->Press();
}

}  // namespace

void AutoPlayer::Start() {
    // It is kept across scene loads, or made in the scene it plays: look now and at every later load.
    resultPanel_ = engine().FindObjectOfType<OrderDeliveredPanel>(true);
    FindRefuelPoints();
    engine().sceneLoaded.Add(this, [this](int) {
        resultPanel_ = engine().FindObjectOfType<OrderDeliveredPanel>(true);
        FindRefuelPoints();
    });
}

void AutoPlayer::OnEnable() {
    lastStepAt_ = platform::Time::unscaledTime();
    FollowOrders();
}

void AutoPlayer::FollowOrders() {
    if (OrderManager::instance && !OrderManager::instance->OnOrderCompleted.Has(this)) {
        OrderManager::instance->OnOrderCompleted.Add(this, [this](OrderData*) {
            ++deliveries_;
            failedInARow_ = 0;
            Stepped();
            Note("delivered order " + std::to_string(deliveries_));
        });
        // A ride goes a little differently each time (the bicycle's physics), so an order that ran out
        // once is tried again when it comes back; one that runs out again and again will not be made.
        OrderManager::instance->OnOrderFailed.Add(this, [this](OrderData*) {
            const std::string why = "the order ran out of time" +
                                    (walkingTo_.empty() ? std::string() : " on the way to " + WalkingTo());
            // On foot it plays the same way every time: an order it let run out once it will again.
            if (!rode_) {
                GiveUp(why);
                return;
            }
            // One order that runs out can be reported again as it comes back: counted once.
            const float now = platform::Time::unscaledTime();
            if (lastFailureAt_ >= 0 && now - lastFailureAt_ < kSameFailureSeconds) return;
            lastFailureAt_ = now;
            if (++failedInARow_ >= kFailuresToGiveUp) {
                GiveUp(why + ", " + std::to_string(failedInARow_) + " orders in a row");
                return;
            }
            Stepped();
            Note(why + "; tries the next one");
        });
    }
}

void AutoPlayer::OnDisable() {
    if (OrderManager::instance) {
        OrderManager::instance->OnOrderCompleted.Remove(this);
        OrderManager::instance->OnOrderFailed.Remove(this);
    }
}

std::string AutoPlayer::WalkingTo() const {
    // Measured in all three axes: a player standing on a roof above the place is not there.
    float away = nearest_;
    if (GameManager::instance && GameManager::instance->_Player)
        away = Vec3::Distance(walkTarget_, GameManager::instance->_Player->transform().position());
    return walkingTo_ + " at " + Where(walkTarget_) + ", " + std::to_string(std::lround(away)) + " m away";
}

void AutoPlayer::Stepped() {
    lastStepAt_ = platform::Time::unscaledTime();
}

void AutoPlayer::GiveUp(const std::string& why) {
    if (gaveUp_) return;
    gaveUp_ = true;
    StopWalking();
    Note("cannot reach its goal: " + why + "; giving up");
    if (onGiveUp) onGiveUp(why);
}

void AutoPlayer::Note(const std::string& line) {
    if (note) note("autoplay: " + line);
}

void AutoPlayer::StopWalking() {
    if (UiManager::instance && UiManager::instance->joystick) UiManager::instance->joystick->Recenter();
}

float AutoPlayer::Track(const Vec3& target, const Vec3& from, const char* what) {
    const float distance = Vec3{target.x - from.x, 0, target.z - from.z}.Magnitude();
    if (nearest_ < 0 || Vec3::Distance(target, walkTarget_) > 0.5f || walkingTo_ != what) {
        walkTarget_ = target;
        walkingTo_ = what;
        nearest_ = distance;
        Stepped();
    } else if (distance < nearest_ - 1.0f) {
        nearest_ = distance;
        Stepped();
    }
    return distance;
}

void AutoPlayer::WalkTowards(const Vec3& target, float stopDistance, const char* what) {
    UiManager* ui = UiManager::instance.get();
    GameManager* hub = GameManager::instance.get();
    if (!ui || !ui->joystick || !hub || !hub->_Player) return;
    Vec3 from = hub->_Player->transform().position();
    const float distance = Track(target, from, what);
    if (distance <= stopDistance) {
        StopWalking();
        return;
    }
    const Vec3 stick = StickToward(from, target);
    ui->joystick->SetInput(stick.x, stick.y);
}

bool AutoPlayer::PressAndWait(GameObject* object, float seconds, const std::string& what) {
    if (!Tap(object)) return false;
    StopWalking();
    busyUntil_ = platform::Time::unscaledTime() + seconds;
    Stepped();
    Note(what);
    return true;
}

void AutoPlayer::BeforePlay() {
    if (auto* splash = engine().FindObjectOfType<Splash>()) {
        if (Shown(splash->privacyPolicyPanel)) {
            // A player reads the panel before accepting, so it is on screen for a moment.
            if (!Looked(splash->privacyPolicyPanel.get())) return;
            if (auto* accept = splash->privacyPolicyPanel->transform().Find("AcceptButton"))
                PressAndWait(accept->gameObject(), 1.0f, "accepted the privacy policy");
            return;
        }
        if (auto* bar = engine().FindObjectOfType<Splash_Loading>()) {
            const int tenth = static_cast<int>(bar->fill() * 10.0f);
            if (tenth > loadingNoted_ && tenth % 3 == 0) {
                loadingNoted_ = tenth;
                Stepped();
                Note("the loading bar is at " + std::to_string(tenth * 10) + "%");
            }
        }
        return;
    }
    auto* menu = engine().FindObjectOfType<MainMenuScript>();
    if (!menu) return;
    if (auto* intro = engine().FindObjectOfType<IntroVideoPlayer>()) {
        if (Shown(intro->loadingUI) || Shown(intro->videoUI)) {
            if (!introNoted_ && Shown(intro->videoUI)) {
                introNoted_ = true;
                Note("watching the intro video");
            }
            Stepped();  // a video holds the screen for as long as it runs
            return;
        }
        if (introNoted_) {
            introNoted_ = false;
            Note("the intro video ended");
        }
    }
    if (!Looked(menu->gameObject())) return;
    // Each menu is a new one (home and restart lead back to it): its play button is pressed once.
    platform::Transform* play = menu->gameObject()->transform().Find("PlayButton");
    if (pressedMenu_.get() != menu && play && Tap(play->gameObject())) {
        pressedMenu_ = menu;
        Stepped();
        Note("pressed play in the menu");
    }
}

bool AutoPlayer::PlayFirstRunSteps(UiManager& ui) {
    // Only until the first offer shows: from then on the first run plays as any other.
    if (PrefsManager::tutorialStatus() != 0 || GlobalConstant::orderAccpted || GlobalConstant::togglePhone ||
        Shown(ui._OrderDetailCanvas))
        return false;
    NoteRiding();
    TutorialManager* tutorial = TutorialManager::instance.get();
    const bool askedToPush = tutorial && !tutorial->tutorialPanels.empty() && Shown(tutorial->tutorialPanels.front());
    if (askedToPush && ui.joystick) {
        // Straight ahead for a moment, as the first panel asks; the panel moves on a second later.
        const float now = platform::Time::unscaledTime();
        if (pushingSince_ < 0) {
            pushingSince_ = now;
            Stepped();
            Note("pushed the joystick forward");
        }
        ui.joystick->SetInput(0.0f, now - pushingSince_ < 0.5f ? 1.0f : 0.0f);
        return true;
    }
    pushingSince_ = -1;
    if (!GlobalConstant::isPlayerOnVehicle) {
        GetOn();
        return true;
    }
    if (ui.mobileButton && ui.mobileButton->enabled)
        PressAndWait(ui.mobileButton->gameObject(), 1.0f, "raised the phone");
    return true;
}

bool AutoPlayer::Looked(GameObject* screen) {
    const float now = platform::Time::unscaledTime();
    if (lookingAt_.get() != screen) {
        lookingAt_ = screen;
        lookingSince_ = now;
    }
    return now - lookingSince_ >= kLookSeconds;
}

void AutoPlayer::Update() {
    if (gaveUp_) return;
    FollowOrders();
    if (engine().activeSceneIndex() != kGameplayScene) {
        BeforePlay();
        if (platform::Time::unscaledTime() - lastStepAt_ > stallSeconds)
            GiveUp("nothing moved on before play in " + std::to_string(std::lround(stallSeconds)) +
                   " s of game time");
        return;
    }
    const bool finishing = deliveriesWanted >= 0 && resultsTaken_ >= deliveriesWanted;
    if (!finishing && platform::Time::unscaledTime() - lastStepAt_ > stallSeconds) {
        const std::string stall = std::to_string(std::lround(stallSeconds)) + " s of game time";
        GiveUp(walkingTo_.empty() ? "nothing moved on in " + stall
                                  : "no nearer to " + WalkingTo() + " in " + stall);
        return;
    }
    UiManager* ui = UiManager::instance.get();
    if (!ui) return;
    if (platform::Time::unscaledTime() < busyUntil_) {
        // Waiting on a button pressed in the car, the foot leaves the brake once the car stands: held
        // on, the car's brake pedal backs it up, out of the station whose dialog was just answered.
        if (GlobalConstant::isPlayerOnVehicle && VehicleManager::instance && VehicleManager::instance->isCar)
            BrakeToRest();
        return;
    }

    if (deliveriesWanted >= 0 && resultsTaken_ >= deliveriesWanted) {
        StopWalking();
        if (doneAt_ < 0) doneAt_ = platform::Time::unscaledTime() + settleSeconds;
        if (!doneCalled_ && platform::Time::unscaledTime() >= doneAt_) {
            doneCalled_ = true;
            if (onDone) onDone();
        }
        return;
    }

    // The result panel: take the money.
    if (OrderDeliveredPanel* panel = resultPanel_.get(); panel && panel->gameObject()->activeInHierarchy()) {
        if (panel->panelObject && panel->panelObject->activeInHierarchy() && panel->continueButton &&
            panel->continueButton->interactable) {
            StopWalking();
            if (panel->continueButton->Press()) {
                ++resultsTaken_;
                Stepped();
                Note("took the result (" + std::to_string(resultsTaken_) + ")");
            }
            return;
        }
    }

    // The shop has closed for the day: once no order is under way (the pay builds the level again), take
    // the day's pay, which starts the next day.
    const bool orderUnderWay = OrderManager::instance && OrderManager::instance->isOrderActive;
    if (Shown(ui->GoToHomePanel) && !orderUnderWay) {
        if (auto* pay = ui->GoToHomePanel->transform().Find("TakePay")) {
            StopWalking();
            PressAndWait(pay->gameObject(), 0.5f, "took the day's pay; a new day starts");
            return;
        }
    }

    // An offer on the phone: accept it.
    if (Shown(ui->_OrderDetailCanvas)) {
        if (auto* accept = ui->_OrderDetailCanvas->transform().Find("AcceptButton")) {
            StopWalking();
            PressAndWait(accept->gameObject(), 0.5f, "accepted the offer");
            return;
        }
    }

    if (PlayFirstRunSteps(*ui)) return;

    LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    if (!levels || !levels->currentLevel || levels->waitingForOrderAccept) {
        StopWalking();
        return;
    }
    Level* level = levels->currentLevel.get();
    NoteRiding();
    if (RefillIfAsked()) return;
    const bool riding = GlobalConstant::isPlayerOnVehicle;

    // Hands on screen mean the player stands where they matter; the hand-overs take about 1.5 s.
    if (!riding) {
        if (Shown(ui->DropOffHandforCustomer) &&
            PressAndWait(ui->DropOffHandforCustomer.get(), 2.0f, "handed the parcel to the customer"))
            return;
        if (levels->isPickPhase && Shown(ui->PickUpHand) &&
            PressAndWait(ui->PickUpHand.get(), 2.0f, "pressed pick-up at the delivery boy"))
            return;
        if (!levels->isPickPhase && GlobalConstant::isAnythingInBag && !GlobalConstant::isItemInHand &&
            Shown(ui->PickUpHand) && PressAndWait(ui->PickUpHand.get(), 2.0f, "took the parcel out of the bag"))
            return;
        if (GlobalConstant::isItemInHand && Shown(ui->DropOffHand) &&
            PressAndWait(ui->DropOffHand.get(), 2.0f, "put the parcel in the bag"))
            return;
    }

    Vec3 goal;
    const char* what = nullptr;
    // The pick point is the level's own: on a level with a detour the route's target moves on to the
    // customer once the detour point is passed, which may be the pick point's own parking.
    if (GameObject* pick = levels->isPickPhase ? level->GetCurrentPickPoint() : nullptr) {
        goal = pick->transform().position();
        what = "the pick point";
    } else if (levels->isPickPhase && TaskController::instance && TaskController::instance->currentTarget) {
        goal = TaskController::instance->currentTarget->transform().position();
        what = "the pick point";
    } else if (!levels->isPickPhase && level->customer) {
        goal = level->customer->transform().position();
        what = "the customer";
    }
    if (!what) {
        StopWalking();
        ReleaseDrive();
        return;
    }
    // A vehicle is left at the place's parking point, where the bag can be opened.
    const Vec3 park = ParkingNear(goal);
    // On the first run a parking point holds the vehicle and offers the tutorial's own get-out button.
    if (riding && Shown(ui->EnterExitBtnCycle) &&
        PressAndWait(ui->EnterExitBtnCycle.get(), 1.5f, std::string("pressed get-out at ") + what))
        return;
    if (riding) {
        if (RefuelAtStation(what) || RideOverPickUp(park, what)) return;
        RideTowards(park, what);
        return;
    }
    ReleaseDrive();
    GameObject* vehicle = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    GameManager* hub = GameManager::instance.get();
    if (!vehicle || !hub || !hub->_Player) {
        WalkTowards(goal, levels->isPickPhase ? 0.6f : 0.8f, what);
        return;
    }
    const float playerToGoal = Planar(hub->_Player->transform().position(), goal);
    // On the first run a parking point holds the vehicle where it rolled in, at the edge of the spot.
    auto* body = vehicle->GetComponent<platform::Rigidbody>();
    const bool heldByTheSpot = PrefsManager::tutorialStatus() == 0 && body && body->isKinematic() &&
                               Planar(vehicle->transform().position(), park) <= 2.0f * kParkedWithin;
    const bool parkedThere =
        Planar(vehicle->transform().position(), park) <= kParkedWithin || heldByTheSpot || ParkedIn(park);
    if (GlobalConstant::isItemInHand) {
        // A parcel carried a short walk goes by hand; farther it rides in the bag.
        if (!levels->isPickPhase && playerToGoal <= kRideFrom) {
            WalkTowards(goal, 0.8f, what);
        } else {
            GoToBag();
        }
        return;
    }
    if (!levels->isPickPhase && GlobalConstant::isAnythingInBag) {
        if (parkedThere)
            GoToBag();
        else
            GetOn();
        return;
    }
    // Only a place with ground under it is ridden to: off the city's edge a vehicle would fall.
    if (playerToGoal > kRideFrom && !parkedThere && platform::Physics::Raycast(goal + Vec3{0, 50, 0}, Vec3{0, -1, 0}, 100.0f))
        GetOn();
    else
        WalkTowards(goal, 0.6f, what);
}

}  // namespace courier
