#include "game/autoplay.h"

#include "game/stick.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/walker.h"
#include "progression/customer.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_delivered_panel.h"
#include "progression/order_manager.h"
#include "progression/task_controller.h"

namespace courier {

using platform::Button;
using platform::GameObject;
using platform::Vec3;

namespace {

/// Presses the button on `object` if a finger could: shown and interactable.
bool Tap(GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    auto* button = object->GetComponent<Button>();
    return button && button->Press();
}

bool Shown(const platform::Ref<GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace

void AutoPlayer::OnEnable() {
    if (OrderManager::instance)
        OrderManager::instance->OnOrderCompleted.Add(this, [this](OrderData*) {
            ++deliveries_;
            Note("delivered order " + std::to_string(deliveries_));
        });
}

void AutoPlayer::OnDisable() {
    if (OrderManager::instance) OrderManager::instance->OnOrderCompleted.Remove(this);
}

void AutoPlayer::Note(const std::string& line) {
    if (note) note("autoplay: " + line);
}

void AutoPlayer::StopWalking() {
    if (UiManager::instance && UiManager::instance->joystick) UiManager::instance->joystick->Recenter();
}

void AutoPlayer::WalkTowards(const Vec3& target, float stopDistance) {
    UiManager* ui = UiManager::instance.get();
    GameManager* hub = GameManager::instance.get();
    if (!ui || !ui->joystick || !hub || !hub->_Player) return;
    Vec3 from = hub->_Player->transform().position();
    Vec3 d{target.x - from.x, 0, target.z - from.z};
    if (d.Magnitude() <= stopDistance) {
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
    Note(what);
    return true;
}

void AutoPlayer::Update() {
    UiManager* ui = UiManager::instance.get();
    if (!ui) return;
    if (platform::Time::unscaledTime() < busyUntil_) return;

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
    if (auto* panel = engine().FindObjectOfType<OrderDeliveredPanel>()) {
        if (panel->panelObject && panel->panelObject->activeInHierarchy() && panel->continueButton &&
            panel->continueButton->interactable) {
            StopWalking();
            if (panel->continueButton->Press()) {
                ++resultsTaken_;
                Note("took the result (" + std::to_string(resultsTaken_) + ")");
            }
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

    LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    if (!levels || !levels->currentLevel || levels->waitingForOrderAccept) {
        StopWalking();
        return;
    }
    Level* level = levels->currentLevel.get();

    // Hands on screen mean the player stands where they matter; the hand-overs take about 1.5 s.
    if (Shown(ui->DropOffHandforCustomer) &&
        PressAndWait(ui->DropOffHandforCustomer.get(), 2.0f, "handed the parcel to the customer"))
        return;
    if (levels->isPickPhase && Shown(ui->PickUpHand) &&
        PressAndWait(ui->PickUpHand.get(), 2.0f, "pressed pick-up at the delivery boy"))
        return;

    if (levels->isPickPhase) {
        if (TaskController::instance && TaskController::instance->currentTarget)
            WalkTowards(TaskController::instance->currentTarget->transform().position(), 0.6f);
        return;
    }
    if (GlobalConstant::isItemInHand && level->customer) {
        WalkTowards(level->customer->transform().position(), 0.8f);
        return;
    }
    StopWalking();
}

}  // namespace courier
