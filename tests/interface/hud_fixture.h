/*
 * Builds a whole playable HUD scene in memory for each test, so hub code can be driven by button
 * clicks and frame steps and then checked. A test first calls `Build`, which writes the saved
 * values, installs the recording SDK, wires the scene and steps one frame. It can then add a live
 * level or offer an order, and read the results from object flags and recorded analytics. The
 * world owns the scene, and the fixture's plain pointers refer into it, so they are usable only
 * between `Build` and `TearDown`. Interface statics outlive a world, which is why they are reset
 * around every test.
 */
#pragma once

// A gameplay HUD with every reference set to a real object, plus the scene singletons and services the
// hub calls, built headless on the fake clock. Tests pick what to leave out by destroying it.

#include <initializer_list>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/ui.h"
#include "platform/walker.h"
#include "progression/coins_generator.h"
#include "progression/countdown_timer.h"
#include "progression/customer.h"
#include "progression/day_cycle_system.h"
#include "progression/enhanced_store_manager.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_manager.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"
#include "tests/support/world.h"
#include "vehicles/camera_manager.h"
#include "vehicles/game_control.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_props.h"

namespace hud_test {

using courier::GlobalConstant;
using courier::UiManager;
using platform::GameObject;

using ObjectRef = platform::Ref<GameObject> UiManager::*;
using TextRef = platform::Ref<platform::Text> UiManager::*;
using ImageRef = platform::Ref<platform::Image> UiManager::*;
using HintRef = platform::Ref<GameObject> courier::TutorialManager::*;

/// Saved values a run starts from (committed before the engine loads them).
struct Save {
    int tutorial = 0;  // 0: the first run
    int day = 1;
    int money = 0;
    int taskStatus = 0;
    // The negative default means the key is not written at all, so a test can tell a missing key
    // from a stored 0.
    int tempTaskNumber = -1;  // "TempTaskNumber" when 0 or more
    float progressFill = -1;  // "ProgressFill" when 0 or more
};

// `SetUp` builds no world, because the saved values differ from test to test. Until the test calls
// `Build`, every scene pointer below is null and the helpers that use the world or the recorder
// must not be called.
class HudTest : public ::testing::Test {
protected:
    // Clears what an earlier test in the same process may have left in the statics, before this
    // test builds anything.
    void SetUp() override { courier::ResetInterfaceStatics(); }
    void TearDown() override {
        // The world goes first, so anything its destruction still changes in the statics is wiped
        // by the reset that follows.
        world.reset();
        courier::ResetInterfaceStatics();
    }

    /// Makes the world from `save` and builds the scene; the frame that runs every Start is stepped.
    void Build(Save save = {}, const std::function<void()>& beforeStart = {}) {
        // The order here matters: prefs are committed while the world is being made, the recorder
        // is in place before any service exists, and `beforeStart` runs between wiring and the
        // first frame. Use that hook to remove an object or change a field that a Start would
        // otherwise see intact.
        world = std::make_unique<testing_support::World>([&](platform::MemoryPrefsBackend& b) {
            // These four keys are written even when the test keeps the defaults, so a default run
            // loads stored values such as Day = 1 and not absent keys.
            b.committed["tutorial"] = platform::PrefValue::Int(save.tutorial);
            b.committed["Day"] = platform::PrefValue::Int(save.day);
            b.committed["PlayerMoney"] = platform::PrefValue::Int(save.money);
            b.committed["taskStatus"] = platform::PrefValue::Int(save.taskStatus);
            // Zero counts as a value here: 0 is committed, while the default -1 leaves the key
            // out. `progressFill` below follows the same rule.
            if (save.tempTaskNumber >= 0)
                b.committed["TempTaskNumber"] = platform::PrefValue::Int(save.tempTaskNumber);
            if (save.progressFill >= 0)
                b.committed["ProgressFill"] = platform::PrefValue::Float(save.progressFill);
        });
        platform::Debug::SetEnabled(false);
        // Installed ahead of `BuildScene`, so events sent while the services start reach the
        // recorder. It also fills `sdk`, which the reading helpers depend on.
        sdk = platform::sdk::SdkRegistry::InstallRecording();
        // Every interstitial request gets past the ad manager's own gates, so the placement it records is
        // the one the hub asked for.
        courier::GARemoteconfig::ActiveFirstAdAfterLevel = 0;
        courier::GARemoteconfig::inter_Frequency_Value = 0;
        BuildScene();
        // An empty function means no hook. The scene is complete at this point, so the hook can
        // use every fixture pointer.
        if (beforeStart) beforeStart();
        world->Step();
        // Only the analytics records are emptied, and only after the first frame, so a test that
        // lists event names sees just what it caused itself.
        sdk.analytics->records.clear();  // the scene's own start-up events (the analytics "_gameopen")
    }

    // ---- helpers ----
    GameObject* Obj(const std::string& name, GameObject* parent = nullptr) {
        // A null parent means the canvas and not the scene root, so `canvas` has to exist before
        // the first call.
        return world->e().CreateObject(name, parent ? parent : canvas);
    }
    // Makes a new object for each call and returns the component on it. The caller never deletes
    // the result, since the object belongs to the world. A null `parent` falls back to the canvas
    // as in `Obj`, so a panel passed as parent must already have been created.
    template <class T>
    T* With(const std::string& name, GameObject* parent = nullptr) {
        return Obj(name, parent)->AddComponent<T>();
    }
    // Differs from `With` in where the object goes: no parent is passed, so services stay outside
    // the canvas and hiding a panel cannot affect them.
    template <class T>
    T* Singleton(const std::string& name) {
        return world->e().CreateObject(name)->AddComponent<T>();
    }

    // Wires everything in dependency order: canvas, services, tutorial hints, the vehicle, then
    // the hub with its panels, and last the buttons that sit inside those panels.
    void BuildScene() {
        // The scope lasts until the function returns, so all objects and references below are set
        // before it closes.
        platform::BuildScope scope(world->e());
        canvas = world->e().CreateObject("Canvas");

        // Services and singletons the hub calls.
        ads = Singleton<courier::MaxAdsManager>("MaxAdsManager");
        rewarded = Singleton<courier::RewardedAdsController>("RewardedAdsController");
        analytics = Singleton<courier::AnalyticsManager>("AnalyticsManager");
        orders = Singleton<courier::OrderManager>("OrderManager");
        // Tests offer orders themselves through `OfferOrder`, so the manager must not begin one on
        // its own during the first frame.
        orders->autoStartFirstOrder = false;
        wallet = Singleton<courier::EnhancedStoreManager>("Store");
        coins = Singleton<courier::CoinsGenerator>("CoinsGenerator");
        gameManager = Singleton<courier::GameManager>("GameManager");
        player = world->e().CreateObject("Player");
        gameManager->_Player = player;
        bag = world->e().CreateObject("VehicleBag")->AddComponent<courier::VehicleBag>();
        // The game manager holds the bag's object, while the fixture keeps the component, so both
        // names lead to the same bag.
        gameManager->_vhicleBag = bag->gameObject();
        gameControl = Singleton<courier::GameControl>("GameControl");
        fuel = Singleton<courier::SharedFuelManager>("Fuel");
        stamina = Singleton<courier::SimpleCycleStamina>("Stamina");
        sequence = Singleton<courier::LevelSequenceManager>("LevelSequence");
        vehicleCamera = Singleton<courier::VehicleCameraController>("VehicleCamera");
        cameras = Singleton<courier::CameraManager>("CameraManager");
        walkerCamera = world->e().CreateObject("WalkerCamera")->AddComponent<platform::ThirdPersonCamera>();
        cameras->playerCamera = walkerCamera;

        tutorial = Singleton<courier::TutorialManager>("Tutorial");
        // Walks the hint fields by member pointer and gives each one its own hidden object under
        // the tutorial. All of them are named "hint", so a test has to tell them apart by field
        // and not by name. A hint field added to the tutorial stays unset here until it joins this
        // list.
        for (HintRef hint :
             {&courier::TutorialManager::AcceptOrderHand, &courier::TutorialManager::VehicleBagArrow,
              &courier::TutorialManager::EnterVehicleAgainToDeliverOrder,
              &courier::TutorialManager::DeilverOrderToCustomer,
              &courier::TutorialManager::TakeitemFromBagAndDeliver, &courier::TutorialManager::StoreHand,
              &courier::TutorialManager::EnterehicleHand, &courier::TutorialManager::ExitFromVehicleHand,
              &courier::TutorialManager::PickItemHand, &courier::TutorialManager::PutItemInBag,
              &courier::TutorialManager::DropItemInBag, &courier::TutorialManager::BuyBagHand}) {
            GameObject* o = world->e().CreateObject("hint", tutorial->gameObject());
            o->SetActive(false);
            tutorial->*hint = o;
        }

        vehicles = Singleton<courier::VehicleManager>("Vehicles");
        // One object carries the phone pick-up and the vehicle props, so hiding or destroying the
        // bike affects them together.
        bike = world->e().CreateObject("Bike");
        phone = bike->AddComponent<courier::MobilePhonePickUp>();
        props = bike->AddComponent<courier::VehicleProps>();
        props->headLight = world->e().CreateObject("HeadLight", bike);
        // The bike is both the entry added to the list and the current vehicle, so a lookup by
        // list and one by `currentVehicle` agree.
        vehicles->vehicle.push_back({"Bike", courier::VehicleType::Motorcycle, bike});
        vehicles->currentVehicle = bike;
        vehicles->_mobilePhonePickUp = phone;

        // The HUD.
        GameObject* hubObject = world->e().CreateObject("UiManager");
        // Added after the services and the vehicle, so its references can point at objects that
        // already exist.
        hub = hubObject->AddComponent<UiManager>();
        timer = With<courier::CountdownTimer>("CountdownTimer");
        dayCycle = With<courier::DayCycleSystem>("DayCycle");
        hub->_countdownTimer = timer;
        hub->DayCycleSystem = dayCycle;

        // Every field listed gets an object, and the second list then hides most of them. The ones
        // left showing are `_EmptyDetailCanvas`, `CashBar`, `playerControls`, `TouchZone`,
        // `enterBikeTutorialButton`, `StaminaUi`, `FuelUi` and `StartFakeLoading`. A new hub
        // object belongs in this list, and in the second one too if it starts hidden; the second
        // loop dereferences its fields, so a field listed only there would be null.
        for (ObjectRef ref : std::initializer_list<ObjectRef>{&UiManager::_OrderDetailCanvas,
                              &UiManager::_EmptyDetailCanvas,
                              &UiManager::_DeliveringCanvas,
                              &UiManager::mobile_outline,
                              &UiManager::mobile_outlineGreen,
                              &UiManager::CashBar,
                              &UiManager::playerControls,
                              &UiManager::vehicleControls,
                              &UiManager::vehicleButtons,
                              &UiManager::carControls,
                              &UiManager::TouchZone,
                              &UiManager::EnterExitBtn,
                              &UiManager::EnterExitBtnCycle,
                              &UiManager::enterBikeTutorialButton,
                              &UiManager::storeBtn,
                              &UiManager::PickUpHand,
                              &UiManager::DropOffHand,
                              &UiManager::DropOffHandforCustomer,
                              &UiManager::enterBtnOutLine,
                              &UiManager::exitBtnOutLine,
                              &UiManager::pickHandOutLine,
                              &UiManager::dropHandOutLine,
                              &UiManager::dropHandCustomerOutLine,
                              &UiManager::_slowDownToast,
                              &UiManager::_sitonVehicleFirst,
                              &UiManager::_dropItemFirst,
                              &UiManager::_donthaveItemInHand,
                              &UiManager::completeOrderFirst,
                              &UiManager::FailedBar,
                              &UiManager::GetRewardedPanel,
                              &UiManager::storepanel,
                              &UiManager::RatingPanel,
                              &UiManager::IncreaseTime_Panel,
                              &UiManager::NoCashDialouge,
                              &UiManager::GoToHomePanel,
                              &UiManager::OutOffStamina,
                              &UiManager::OutOffFuelDialouge,
                              &UiManager::LowFuelPanel,
                              &UiManager::StaminaUi,
                              &UiManager::FuelUi,
                              &UiManager::RV_VehicleButton,
                              &UiManager::blackFading,
                              &UiManager::whiteFading,
                              &UiManager::startNewDayPanel,
                              &UiManager::whiteEnterExitFading,
                              &UiManager::energyParticles,
                              &UiManager::StartFakeLoading}) {
            // Each pass makes a separate object directly under the canvas. They share the name
            // "panel", so tests must reach them through the hub's fields.
            hub->*ref = Obj("panel");
        }
        // The scene's starting look: panels, toasts, hints and fades hidden; controls and the loading
        // cover shown.
        for (ObjectRef ref : std::initializer_list<ObjectRef>{&UiManager::_OrderDetailCanvas,
                              &UiManager::_DeliveringCanvas,
                              &UiManager::mobile_outline,
                              &UiManager::mobile_outlineGreen,
                              &UiManager::vehicleControls,
                              &UiManager::vehicleButtons,
                              &UiManager::carControls,
                              &UiManager::EnterExitBtn,
                              &UiManager::EnterExitBtnCycle,
                              &UiManager::storeBtn,
                              &UiManager::PickUpHand,
                              &UiManager::DropOffHand,
                              &UiManager::DropOffHandforCustomer,
                              &UiManager::enterBtnOutLine,
                              &UiManager::exitBtnOutLine,
                              &UiManager::pickHandOutLine,
                              &UiManager::dropHandOutLine,
                              &UiManager::dropHandCustomerOutLine,
                              &UiManager::_slowDownToast,
                              &UiManager::_sitonVehicleFirst,
                              &UiManager::_dropItemFirst,
                              &UiManager::_donthaveItemInHand,
                              &UiManager::completeOrderFirst,
                              &UiManager::FailedBar,
                              &UiManager::GetRewardedPanel,
                              &UiManager::storepanel,
                              &UiManager::RatingPanel,
                              &UiManager::IncreaseTime_Panel,
                              &UiManager::NoCashDialouge,
                              &UiManager::GoToHomePanel,
                              &UiManager::OutOffStamina,
                              &UiManager::OutOffFuelDialouge,
                              &UiManager::LowFuelPanel,
                              &UiManager::RV_VehicleButton,
                              &UiManager::blackFading,
                              &UiManager::whiteFading,
                              &UiManager::startNewDayPanel,
                              &UiManager::whiteEnterExitFading,
                              &UiManager::energyParticles}) {
            (hub->*ref)->SetActive(false);
        }
        // The three hands and the energy particles need an animator on the object itself. This has
        // to follow the loop that creates the objects, because it dereferences the fields.
        for (ObjectRef hand : {&UiManager::PickUpHand, &UiManager::DropOffHand,
                               &UiManager::DropOffHandforCustomer, &UiManager::energyParticles})
            (hub->*hand)->AddComponent<platform::Animator>();

        // The order buttons live inside the order detail panel, which starts hidden, so they come
        // and go with it.
        hub->_DeclineBtn = With<platform::Button>("DeclineBtn", hub->_OrderDetailCanvas.get());
        acceptBtn = With<platform::Button>("AcceptBtn", hub->_OrderDetailCanvas.get());
        // Clicks are bound to the hub's public methods here, so a test can press a button and take
        // the same route as a player. Each handler captures the fixture and reads `hub` when
        // clicked, not when bound.
        acceptBtn->onClick.Add(hub, [this] { hub->AcceptOrder(); });
        hub->_DeclineBtn->onClick.Add(hub, [this] { hub->DeclineOrder(); });
        hub->mobileButton = With<platform::Button>("MobileButton");
        hub->mobileButton->enabled = false;  // the tutorial opens it on the first run
        hub->mobileButton->onClick.Add(hub, [this] { hub->TogglePhone(); });
        // The tween sits on the phone button's own object, so it needs the button created first.
        hub->mobile_anim = hub->mobileButton->gameObject()->AddComponent<platform::TweenAnimation>();
        hub->cameraButton = With<platform::Button>("CameraButton");
        // This button starts visible but not clickable, whereas the phone button above has its
        // whole component disabled. A check on one flag says nothing about the other.
        hub->cameraButton->interactable = false;
        hub->joystick = With<platform::Joystick>("Joystick", hub->playerControls.get());

        // The hand object is only the container: the button is a child of it, so showing or hiding
        // the hand decides whether the button is on screen. The drop and deliver buttons are built
        // the same way.
        pickUpBtn = With<platform::Button>("PickUpButton", hub->PickUpHand.get());
        pickUpBtn->onClick.Add(hub, [this] { hub->PickUpItem(); });
        dropBtn = With<platform::Button>("DropButton", hub->DropOffHand.get());
        dropBtn->onClick.Add(hub, [this] { hub->DropItemInBag(); });
        deliverBtn = With<platform::Button>("DeliverButton", hub->DropOffHandforCustomer.get());
        deliverBtn->onClick.Add(hub, [this] { hub->DeliverToCustomer(); });
        // Unlike the hands, the store object carries the button itself, so `storeBtn` and
        // `storeButton` refer to one object.
        storeButton = hub->storeBtn->AddComponent<platform::Button>();
        storeButton->onClick.Add(hub, [this] { hub->OpenStore(); });
        storeClose = With<platform::Button>("StoreClose", hub->storepanel.get());
        storeClose->onClick.Add(hub, [this] { hub->CloseStore(); });
        // This and the double-cash button share a panel and offer two ways to collect the reward,
        // so tests pick the path by choosing which one to click.
        only120 = With<platform::Button>("Only120", hub->GoToHomePanel.get());
        only120->onClick.Add(hub, [this] { hub->GetOnly120Cash(); });
        doubleCash = With<platform::Button>("DoubleCash", hub->GoToHomePanel.get());
        doubleCash->onClick.Add(hub, [this] { hub->WatchAdToDoubleCash(); });
        fuelOnCash = With<platform::Button>("FuelOnCash", hub->OutOffFuelDialouge.get());
        fuelOnCash->onClick.Add(hub, [this] { hub->AddFuelOnCash(); });
        staminaOnCash = With<platform::Button>("StaminaOnCash", hub->OutOffStamina.get());
        staminaOnCash->onClick.Add(hub, [this] { hub->AddStaminaOnCash(); });

        // All text objects share the name "text" and hang from the canvas, not from the panels, so
        // hiding a panel in this scene leaves them active.
        for (TextRef text : std::initializer_list<TextRef>{&UiManager::OrderText, &UiManager::waitingText_mobile, &UiManager::moneyText,
                             &UiManager::day_text, &UiManager::TaskNumberText, &UiManager::cashRewardText})
            hub->*text = With<platform::Text>("text");
        for (ImageRef image :
             {&UiManager::progressBarFill, &UiManager::enter_bike, &UiManager::exit_bike1,
              &UiManager::exit_bike2, &UiManager::detection_pointer, &UiManager::RV_VehicleImg})
            hub->*image = With<platform::Image>("image");
        // Every sprite has a different name, so a check on an image can tell which one the hub
        // chose, for example "enterbike" from "entercar".
        hub->enterbike_spr = {"enterbike"};
        hub->exitbike_Spr = {"exitbike"};
        hub->entercar_spr = {"entercar"};
        hub->exitcar_Spr = {"exitcar"};
        hub->bike_spr = {"bike"};
        hub->car_spr = {"car"};
    }

    /// A live level waiting for its accept: one pick point and a drop point, with a customer on the drop
    /// point unless `withCustomer` is false. The level's first frame has run (its points start hidden).
    struct LiveLevel {
        courier::Level* level = nullptr;
        GameObject* pickPoint = nullptr;
        GameObject* dropPoint = nullptr;
        // Stays null when the level was added without a customer, so check it before use in such
        // tests.
        courier::Customer* customer = nullptr;
    };
    // Needs `Build` first, and moves the world on by one frame, which tests that count frames or
    // time must allow for. The default drop point lies 10 units along z; the pick point is given
    // no position. A further call makes another level current and leaves the earlier one in the
    // world.
    LiveLevel AddLevel(bool withCustomer = true, platform::Vec3 dropAt = {0, 0, 10}) {
        LiveLevel live;
        {
            // The inner block closes this scope before the level is handed to the sequence and
            // stepped, so the level's points are already assigned when its first frame runs.
            platform::BuildScope scope(world->e());
            GameObject* root = world->e().CreateObject("Level_1_Instance");
            live.pickPoint = world->e().CreateObject("PickPoint", root);
            live.dropPoint = world->e().CreateObject("DropPoint", root);
            live.dropPoint->transform().SetPosition(dropAt);
            // The customer is a component on the drop point itself, so moving or hiding that point
            // takes the customer along.
            if (withCustomer) live.customer = live.dropPoint->AddComponent<courier::Customer>();
            live.level = root->AddComponent<courier::Level>();
            live.level->pickPoints = {live.pickPoint};
            live.level->dropPoint = live.dropPoint;
        }
        // The sequence is put straight into the waiting state and no level is loaded. This comes
        // before the step, so the first frame already sees a current level in its pick phase with
        // no order accepted.
        sequence->currentLevel = live.level;
        sequence->waitingForOrderAccept = true;
        sequence->isPickPhase = true;
        world->Step();
        return live;
    }

    /// An order record the order manager offers, `seconds` long.
    void OfferOrder(float seconds) {
        // Only the duration is set; the other fields keep their defaults. The list shares
        // ownership, so the record outlives this call.
        auto record = std::make_shared<courier::OrderData>();
        record->orderDuration = seconds;
        orders->orderDataList_Bike.push_back(record);
        // Index 0 is the front of the bike list, so the new record is the one activated only if
        // the list was empty before the call.
        orders->ActivateSpecificOrder(0);
    }

    // ---- reading what happened ----
    /// The value of `key` in the last record of `kind` named `name`, or "<none>".
    std::string LastParam(std::string_view kind, std::string_view name, std::string_view key) const {
        // Keeps only the records of one kind, in the order the recorder returns them, and the loop
        // then walks them from the end.
        const auto records = sdk.analytics->OfKind(kind);
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            // A record with the right name but without the key does not end the search; the walk
            // goes on to older ones. With {a: 1} followed by {b: 2} under one name, asking for "a"
            // gives "1".
            if (it->name != name) continue;
            for (const auto& [k, v] : it->params)
                if (k == key) return v;
        }
        // The same text stands for no record of that name and for no record holding the key, so a
        // test that needs to know which should also check `Names`.
        return "<none>";
    }
    /// The placement the ad manager last recorded as asked, then cleared for the next check.
    std::string TakeInterstitial() {
        // The value is copied before the static is cleared. A second call therefore returns an
        // empty string unless another placement was recorded in between, which lets a test check
        // that no new request was made.
        std::string p = courier::MaxAdsManager::ad_placement_name_inter;
        courier::MaxAdsManager::ad_placement_name_inter.clear();
        return p;
    }
    std::vector<std::string> Names(std::string_view kind) const { return sdk.analytics->Names(kind); }
    /// Lets the rewarded entry deliver the reward of the last request, as a network does on its next frame.
    void EarnReward() { courier::RewardedAdsController::RewardedCompleteEvent("Max"); }
    // Looks at the object's own flag and not at its parents, so a child of a hidden panel can
    // still count as on. An unset reference gives false, so a test that must tell hidden from
    // missing has to check the reference too.
    static bool On(const platform::Ref<GameObject>& o) { return o && o->activeSelf(); }

    // Null until `Build`. It is the only owner here: resetting it ends the life of the scene that
    // the plain pointers below refer to.
    std::unique_ptr<testing_support::World> world;
    // Filled by `Build`; `LastParam` and `Names` read through its analytics recorder and must not
    // run before that.
    platform::sdk::RecordingSdk sdk;

    // From here on the pointers do not own anything and are not cleared when a test destroys an
    // object. After such a step, ask the hub's own reference and not the pointer kept here.
    GameObject* canvas = nullptr;
    UiManager* hub = nullptr;
    courier::CountdownTimer* timer = nullptr;
    courier::DayCycleSystem* dayCycle = nullptr;
    courier::MaxAdsManager* ads = nullptr;
    courier::RewardedAdsController* rewarded = nullptr;
    courier::AnalyticsManager* analytics = nullptr;
    courier::OrderManager* orders = nullptr;
    courier::EnhancedStoreManager* wallet = nullptr;
    courier::CoinsGenerator* coins = nullptr;
    courier::GameManager* gameManager = nullptr;
    GameObject* player = nullptr;
    courier::VehicleBag* bag = nullptr;
    courier::GameControl* gameControl = nullptr;
    courier::SharedFuelManager* fuel = nullptr;
    courier::SimpleCycleStamina* stamina = nullptr;
    courier::LevelSequenceManager* sequence = nullptr;
    courier::VehicleCameraController* vehicleCamera = nullptr;
    courier::CameraManager* cameras = nullptr;
    // The same camera that `cameras->playerCamera` refers to, kept so tests can reach it directly.
    platform::ThirdPersonCamera* walkerCamera = nullptr;
    courier::TutorialManager* tutorial = nullptr;
    courier::VehicleManager* vehicles = nullptr;
    GameObject* bike = nullptr;
    courier::MobilePhonePickUp* phone = nullptr;
    courier::VehicleProps* props = nullptr;

    // These buttons are kept here because the scene assigns them to no hub field; the hub is tied
    // to them only through the click handlers. The decline, phone and camera buttons are reached
    // through `hub` instead.
    platform::Button* acceptBtn = nullptr;
    platform::Button* pickUpBtn = nullptr;
    platform::Button* dropBtn = nullptr;
    platform::Button* deliverBtn = nullptr;
    platform::Button* storeButton = nullptr;
    platform::Button* storeClose = nullptr;
    platform::Button* only120 = nullptr;
    platform::Button* doubleCash = nullptr;
    platform::Button* fuelOnCash = nullptr;
    platform::Button* staminaOnCash = nullptr;
};

}  // namespace hud_test
