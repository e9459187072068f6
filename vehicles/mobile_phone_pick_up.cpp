#include "vehicles/mobile_phone_pick_up.h"

#include <memory>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "core/toast_type.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "vehicles/left_hand_ik.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Quat;
using platform::Vec3;

namespace {

bool FirstRun() {
    return PrefsManager::GetTutorialStatus() == 0;
}

}  // namespace

void MobilePhonePickUp::OnEnable() {
    Invoke("ActiveMobile", 1.0f, [this] { ActiveMobile(); });
    ListenForFailedOrders();
}

void MobilePhonePickUp::Start() {
    // The scene's order desk may wake after this vehicle: listen now if the first enable found none.
    ListenForFailedOrders();
}

void MobilePhonePickUp::ListenForFailedOrders() {
    if (!GameHub::instance) return;
    auto* failed = GameHub::instance->OrderFailedEvent();
    if (failed && !failed->Has(this)) failed->Add(this, [this](OrderData* order) { OnOrderFailed(order); });
}

void MobilePhonePickUp::OnDisable() {
    if (GameHub::instance)
        if (auto* failed = GameHub::instance->OrderFailedEvent()) failed->Remove(this);
}

void MobilePhonePickUp::ActiveMobile() {
    if (GameHub::instance && GameHub::instance->_MobilePhone) MobilePhoneModel = GameHub::instance->_MobilePhone;
    platform::GameObject* model = MobilePhoneModel.get();
    if (!model || !_phoneInitPosition) {
        platform::Log::Warning("MobilePhonePickUp on " + gameObject()->name +
                               ": no phone model or mount; the phone stays where it is");
        return;
    }
    platform::Transform& mount = _phoneInitPosition->transform();
    model->transform().SetParent(&mount, false);
    model->transform().localScale = Vec3::One();
    model->transform().localPosition = Vec3::Zero();
    model->transform().localRotation = Quat::Identity();
    model->SetActive(true);
    model->transform().SetParent(mount.parent(), true);
    // On the first run the offer cannot be declined: the tutorial's order is the one to deliver.
    if (FirstRun() && VehicleManager::instance && VehicleManager::instance->_mobilePhonePickUp && Hud::instance &&
        Hud::instance->_DeclineBtn)
        Hud::instance->_DeclineBtn->interactable = false;
}

void MobilePhonePickUp::TogglePhone() {
    if (!GlobalConstant::isPlayerOnVehicle) {
        if (Hud::instance) Hud::instance->ShowToast(ToastType::_sitonVehicleFirst);
        return;
    }
    if (VehicleCameraController::instance) VehicleCameraController::instance->ChangeCamToFixedView();
    if (FirstRun() && !isTut) {
        // The first raise of the first run is what starts the order offers.
        isTut = true;
        if (Hud::instance) Hud::instance->FirstPhoneRaise();
    }
    if (isPickUpPhone)
        DropOffPhone();
    else
        PickUpPhone();
    isPickUpPhone = !isPickUpPhone;
    ++toggleCount;
}

void MobilePhonePickUp::DropOffPhoneOnVehicleExit() {
    DropOffPhone();
    isPickUpPhone = false;
}

void MobilePhonePickUp::KillMotion() {
    // A toggle during the last one's motion takes over from the current weights and pose.
    for (auto* tween : {&gripBlend_, &layerBlend_, &moveTween_, &turnTween_})
        if (*tween) (*tween)->Kill();
}

void MobilePhonePickUp::MoveModelTo(const platform::GameObject& pose) {
    platform::GameObject* model = MobilePhoneModel.get();
    if (!model) return;
    moveTween_ = platform::tweens::LocalMove(model->transform(), pose.transform().localPosition, phoneSpeed);
    // The turn goes the shortest way from wherever the phone points when the tween begins.
    platform::Ref<platform::GameObject> moved(model);
    auto from = std::make_shared<Quat>();
    const Quat to = pose.transform().localRotation;
    turnTween_ = platform::tweens::To(
        model,
        [moved, from] {
            *from = moved->transform().localRotation;
            return 0.0f;
        },
        [moved, from, to](float p) { moved->transform().localRotation = Quat::Slerp(*from, to, p); }, 1.0f,
        phoneSpeed);
}

void MobilePhonePickUp::PickUpPhone() {
    MovePhone(true);
}

void MobilePhonePickUp::DropOffPhone() {
    MovePhone(false);
}

void MobilePhonePickUp::MovePhone(bool raise) {
    KillMotion();
    // Raised, the phone leaves the turning handlebar for the frame it is fixed to; lowered, it rides on it.
    if (MobilePhoneModel && _steer)
        MobilePhoneModel->transform().SetParent(raise ? _steer->transform().parent() : &_steer->transform(), true);
    if (_leftHandIK) {
        if (raise)
            _leftHandIK->EnableIK();
        else
            _leftHandIK->DisableIK();
    }
    if (isCycle && _leftHandIk) {
        platform::Ref<platform::TwoBoneIKConstraint> grip = _leftHandIk;
        gripBlend_ = platform::tweens::To(
            grip.get(), [grip] { return grip->weight; }, [grip](float v) { grip->weight = v; }, raise ? 0.0f : 1.0f,
            0.5f);
    }
    if (_anim) layerBlend_ = platform::tweens::LayerWeight(*_anim, 1, raise ? 1.0f : 0.0f, 0.3f);
    if (const auto& pose = raise ? _phoneHandPosition : _phoneInitPosition) MoveModelTo(*pose);
}

void MobilePhonePickUp::OnOrderFailed(OrderData*) {
    platform::Debug::Log("HideParcleOnOrderFailed.....");
    if (!Hud::instance) return;
    platform::SetActive(Hud::instance->_OrderDetailCanvas, false);
    platform::SetActive(Hud::instance->_EmptyDetailCanvas, true);
    platform::SetActive(Hud::instance->_DeliveringCanvas, false);
}

}  // namespace courier
