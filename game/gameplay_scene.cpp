#include "game/gameplay_scene.h"

#include "game/level_factory.h"
#include "game/scene_builder.h"

#include <algorithm>

#include "game/store_screen_scene.h"
#include "interface/sound_manager.h"
#include "interface/ui_manager.h"
#include "platform/animator.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/walker.h"
#include "progression/ads_ids.h"
#include "progression/bag_manager.h"
#include "progression/coins_generator.h"
#include "progression/countdown_timer.h"
#include "progression/day_complete_panels.h"
#include "progression/day_cycle_system.h"
#include "progression/enhanced_store_manager.h"
#include "progression/game_manager.h"
#include "progression/get_rewarded.h"
#include "core/global_constant.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_delivered_panel.h"
#include "progression/order_manager.h"
#include "progression/pickup_bag.h"
#include "progression/player_pickup_controller.h"
#include "progression/player_stats_manager.h"
#include "core/prefs_manager.h"
#include "progression/task_controller.h"
#include "progression/tutorial_manager.h"
#include "services/analytics_manager.h"
#include "services/check_internet.h"
#include "services/max_ads_manager.h"
#include "services/rewarded_ads_controller.h"
#include "vehicles/camera_manager.h"
#include "vehicles/game_control.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/skin_manager.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_props.h"
#include "world/draw_map_path.h"

namespace courier {

using platform::Engine;
using platform::GameObject;
using platform::Vec3;

namespace {

platform::GameObject* Box(SceneBuilder& b, const char* name, const CityBox& box) {
    platform::GameObject* o = b.At(name, box.center);
    o->AddComponent<platform::BoxCollider>()->size = box.size;
    return o;
}

}  // namespace

void BuildGameplayScene(Engine& engine, const GameData& data) {
    SceneBuilder b{engine};
    b.Obj("AdsIds")->AddComponent<AdsIds>();

    // ---- managers kept across scene loads: made once ----
    if (!AnalyticsManager::instance) b.Obj("AnalyticsManager")->AddComponent<AnalyticsManager>();
    if (!MaxAdsManager::Insatance) b.Obj("MaxAdsManager")->AddComponent<MaxAdsManager>();
    if (!RewardedAdsController::Instance)
        b.Obj("RewardedAdsController")->AddComponent<RewardedAdsController>();
    if (!SoundManager::instance) b.Obj("SoundManager")->AddComponent<SoundManager>();

    // ---- the city ----
    GameObject* city = b.Obj("City");
    Box(b, "Ground", data.city.ground)->transform().SetParent(&city->transform());
    for (std::size_t i = 0; i < data.city.buildings.size(); ++i)
        Box(b, ("Building_" + std::to_string(i + 1)).c_str(), data.city.buildings[i])
            ->transform()
            .SetParent(&city->transform());

    // ---- the on-foot player and the walker camera ----
    GameObject* player = b.At("Player", data.city.playerStart);
    player->tag = "Player";
    auto* capsule = player->AddComponent<platform::CapsuleCollider>();
    capsule->center = {0, 1, 0};
    player->AddComponent<platform::Rigidbody>()->SetKinematic(true);
    auto* playerAnimator = player->AddComponent<platform::Animator>();
    GameObject* cameraRig = b.Obj("PlayerCamera");
    auto* walkerCamera = cameraRig->AddComponent<platform::ThirdPersonCamera>();
    walkerCamera->target = player;
    auto* walker = player->AddComponent<platform::ThirdPersonWalker>();
    walker->cameraRig = walkerCamera;
    walker->carrying = [] { return GlobalConstant::isItemInHand; };

    auto* carry = player->AddComponent<PlayerPickupController>();
    carry->animator = playerAnimator;
    GameObject* parcel = b.Obj("CarriedParcel", player, false);
    carry->_parcle = parcel;
    carry->_cycleHandPosition = b.At("CycleHand", data.city.playerStart + Vec3{0.3f, 1.1f, 0.3f}, player);
    carry->_bikerHandPosition = b.At("BikerHand", data.city.playerStart + Vec3{0.3f, 1.2f, 0.3f}, player);
    carry->furniturePickPoint = b.At("FurniturePoint", data.city.playerStart + Vec3{0, 1.0f, 0.6f}, player);
    auto* bagModels = parcel->AddComponent<PickupBag>();
    auto model = [&](const char* name) { return b.Obj(name, parcel, false); };
    bagModels->furnitureBox = model("furnitureBox");
    bagModels->Rack1 = model("Rack1");
    bagModels->fish = model("fish");
    bagModels->bottlerack = model("bottlerack");
    bagModels->chair = model("chair");
    bagModels->fridge = model("fridge");
    bagModels->sofa = model("sofa");
    bagModels->PizzaBox = model("PizzaBox");
    bagModels->IceCreamBox = model("IceCreamBox");
    bagModels->PremiumBox = model("PremiumBox");
    bagModels->foodBox = model("foodBox");

    GameObject* mainCamera = b.Obj("Main Camera");
    auto* camera = mainCamera->AddComponent<platform::Camera>();
    platform::Camera::main = camera;

    // ---- the vehicle roster: one parked vehicle per store vehicle, in roster order; one is shown ----
    std::vector<StoreItemDataPtr> rosterOrder = data.store.vehicles;
    std::sort(rosterOrder.begin(), rosterOrder.end(),
              [](const StoreItemDataPtr& x, const StoreItemDataPtr& y) {
                  return x->vehicleManagerIndex < y->vehicleManagerIndex;
              });
    GameObject* managers = b.Obj("Managers");
    auto* skin = b.Obj("SkinManager", managers)->AddComponent<SkinManager>();
    auto* roster = b.Obj("VehicleManager", managers)->AddComponent<VehicleManager>();
    roster->skinManager = skin;
    GameObject* bike = nullptr;
    GameObject* bag = nullptr;
    for (const auto& record : rosterOrder) {
        GameObject* v = b.At(record->itemName.c_str(), data.city.vehicleStart, nullptr, bike == nullptr);
        v->tag = "MyVehicle";
        auto* props = v->AddComponent<VehicleProps>();
        props->_bag = b.Obj("BagAnchor", v);
        props->headLight = b.Obj("HeadLight", v, false);
        auto* riderPhone = v->AddComponent<MobilePhonePickUp>();
        riderPhone->MobilePhoneModel = b.Obj("Phone", v);
        riderPhone->isCycle = record->vehicleType() == VehicleType::Cycle;
        roster->vehicle.push_back(Vehicle{record->itemName, record->vehicleType(), v});
        if (!bike) {
            bike = v;
            // The one delivery bag rides on whichever vehicle is selected; it starts on the first.
            bag = b.Obj("VehicleBag", props->_bag.get());
        }
    }
    if (!bike) {  // a catalogue without vehicles is refused when loading; keep the scene whole regardless
        bike = b.At("Bicycle", data.city.vehicleStart);
        bike->tag = "MyVehicle";
        bag = b.Obj("VehicleBag", bike);
        roster->vehicle.push_back(Vehicle{"Bicycle", VehicleType::Cycle, bike});
    }
    auto* vehicleBag = bag->AddComponent<VehicleBag>();
    vehicleBag->_parcle = b.Obj("BagParcel", bag, false);
    auto* bagLook = bag->AddComponent<BagManager>();
    bagLook->_bag = bag;
    bagLook->_bagMaterial = bag->AddComponent<platform::Renderer>();
    auto* phone = bike->GetComponent<MobilePhonePickUp>();

    auto* vehicleCamera = b.Obj("VehicleCamera", managers)->AddComponent<VehicleCameraController>();
    vehicleCamera->target = bike;
    auto* cameras = b.Obj("CameraManager", managers)->AddComponent<CameraManager>();
    cameras->cam = camera;
    cameras->playerCamera = walkerCamera;
    cameras->vehicleCamera = vehicleCamera;
    b.Obj("GameControl", managers)->AddComponent<GameControl>();

    // ---- guidance: task target, route line, minimap ----
    b.Obj("TaskController", managers)->AddComponent<TaskController>();
    GameObject* minimap = b.Obj("Minimap");
    auto* route = minimap->AddComponent<platform::MinimapRoute>();
    auto* minimapRenderer = minimap->AddComponent<platform::MinimapRenderer>();
    auto* line = b.Obj("RouteLine", managers)->AddComponent<DrawMapPath>();
    line->_playerLine = b.Obj("PlayerLine", managers, false);

    // ---- the HUD ----
    GameObject* hud = b.Obj("HUD");
    auto* ui = hud->AddComponent<UiManager>();
    ui->privacyPolicyUrl = data.privacyPolicyUrl;
    GameObject* phoneCanvas = b.Obj("Phone", hud);
    GameObject* offer = b.Obj("OrderDetailCanvas", phoneCanvas, false);
    GameObject* empty = b.Obj("EmptyDetailCanvas", phoneCanvas);
    GameObject* delivering = b.Obj("DeliveringCanvas", phoneCanvas, false);
    ui->_OrderDetailCanvas = offer;
    ui->_EmptyDetailCanvas = empty;
    ui->_DeliveringCanvas = delivering;
    b.NewButton("AcceptButton", offer, [ui] { ui->AcceptOrder(); });
    ui->_DeclineBtn = b.NewButton("DeclineButton", offer, [ui] { ui->DeclineOrder(); });
    // Decline stays locked on the first run until the first delivery unlocks it.
    ui->_DeclineBtn->interactable = PrefsManager::tutorialStatus() == 1;
    GameObject* phoneButton = b.Obj("PhoneButton", hud);
    ui->mobileButton = b.ButtonOn(phoneButton, [ui] { ui->TogglePhone(); });
    ui->mobile_anim = phoneButton->AddComponent<platform::TweenAnimation>();
    ui->mobile_outline = b.Obj("PhoneOutline", phoneButton, false);
    ui->mobile_outlineGreen = b.Obj("PhoneOutlineGreen", phoneButton, false);
    ui->OrderText = b.Label("OrderText", hud);
    ui->waitingText_mobile = b.Label("PhoneStatus", phoneCanvas);

    auto* timer = phoneCanvas->AddComponent<CountdownTimer>();
    timer->timerText = b.Label("OfferCountdown", offer);
    timer->timerText2 = b.Label("PhoneClock", phoneCanvas);
    timer->timerBar = b.Obj("OfferBar", offer);
    ui->_countdownTimer = timer;

    auto* orders = b.Obj("OrderManager", managers)->AddComponent<OrderManager>();
    GameObject* card = b.Obj("OrderCard", offer);
    orders->foodImage = b.Obj("FoodImage", card)->AddComponent<platform::Image>();
    orders->foodImage2 = b.Obj("FoodImage2", delivering)->AddComponent<platform::Image>();
    orders->backgroundImage = card->AddComponent<platform::Image>();
    orders->foodNameText = b.Label("FoodName", card);
    orders->priceText = b.Label("Price", card);
    orders->distanceText = b.Label("Distance", card);
    orders->timerText = b.Label("Deadline", delivering);
    orders->pointsText = b.Label("Points", hud, "", false);
    orders->orderDataList_Bike = data.orders;

    GameObject* counters = b.Obj("Counters", hud);
    ui->moneyText = b.Label("Money", counters);
    ui->day_text = b.Label("Day", counters);
    ui->TaskNumberText = b.Label("Deliveries", counters);
    ui->progressBarFill = b.Obj("DayProgress", counters)->AddComponent<platform::Image>();
    GameObject* cashBar = b.Obj("CashBar", hud);
    ui->CashBar = cashBar;

    GameObject* controls = b.Obj("PlayerControls", hud);
    ui->playerControls = controls;
    auto* joystick = b.Obj("Joystick", controls)->AddComponent<platform::Joystick>();
    ui->joystick = joystick;
    walker->joystick = joystick;
    ui->vehicleControls = b.Obj("VehicleControls", hud, false);
    ui->vehicleButtons = b.Obj("VehicleButtons", hud, false);
    ui->carControls = b.Obj("CarControls", hud, false);
    ui->cameraButton = b.NewButton("CameraButton", hud, [cameras] {
        if (cameras->playerCamera)
            cameras->playerCamera->SetFirstPerson(!cameras->playerCamera->firstPerson());
    });
    ui->TouchZone = b.Obj("TouchZone", hud);
    ui->EnterExitBtn = b.Obj("EnterExitButton", hud, false);
    ui->EnterExitBtnCycle = b.Obj("EnterExitButtonCycle", hud, false);
    ui->enterBikeTutorialButton = b.Obj("EnterBikeTutorialButton", hud, false);
    ui->storeBtn = b.Obj("StoreButton", hud, false);
    ui->enter_bike = b.Obj("EnterImage", ui->EnterExitBtn.get())->AddComponent<platform::Image>();
    ui->exit_bike1 = b.Obj("ExitImage1", ui->EnterExitBtn.get())->AddComponent<platform::Image>();
    ui->exit_bike2 = b.Obj("ExitImage2", ui->EnterExitBtn.get())->AddComponent<platform::Image>();
    ui->enterbike_spr.name = "enter_bike";
    ui->exitbike_Spr.name = "exit_bike";
    ui->entercar_spr.name = "enter_car";
    ui->exitcar_Spr.name = "exit_car";

    auto hand = [&](const char* name, std::function<void()> onPress) {
        GameObject* h = b.Obj(name, hud, false);
        h->AddComponent<platform::Animator>();
        b.ButtonOn(h, std::move(onPress));
        return h;
    };
    ui->PickUpHand = hand("PickUpHand", [ui] { ui->PickUpItem(); });
    ui->DropOffHand = hand("DropOffHand", [ui] { ui->DropItemInBag(); });
    ui->DropOffHandforCustomer = hand("DeliverHand", [ui] { ui->DeliverToCustomer(); });
    ui->enterBtnOutLine = b.Obj("EnterOutline", hud, false);
    ui->exitBtnOutLine = b.Obj("ExitOutline", hud, false);
    ui->pickHandOutLine = b.Obj("PickOutline", hud, false);
    ui->dropHandOutLine = b.Obj("DropOutline", hud, false);
    ui->dropHandCustomerOutLine = b.Obj("DeliverOutline", hud, false);
    ui->detection_pointer = b.Obj("DetectionPointer", hud, false)->AddComponent<platform::Image>();

    auto toast = [&](const char* name, const char* text) {
        GameObject* t = b.Obj(name, hud, false);
        t->AddComponent<platform::Text>()->text = text;
        return t;
    };
    ui->_slowDownToast = toast("SlowDownToast", "Slow down first!");
    ui->_sitonVehicleFirst = toast("SitOnVehicleToast", "Sit on your vehicle first!");
    ui->_dropItemFirst = toast("DropItemToast", "Put the parcel away first!");
    ui->_donthaveItemInHand = toast("NothingInHandToast", "You have nothing in hand!");
    ui->completeOrderFirst = toast("CompleteOrderFirst", "Complete the order first!");

    auto panel = [&](const char* name, const char* text = nullptr) {
        GameObject* p = b.Obj(name, hud, false);
        if (text) p->AddComponent<platform::Text>()->text = text;
        return p;
    };
    ui->FailedBar = panel("FailedBar", "Order failed!");
    ui->storepanel = panel("StorePanel");
    ui->RatingPanel = panel("RatingPanel", "Enjoying the ride? Rate us!");
    ui->IncreaseTime_Panel = panel("IncreaseTimePanel", "Watch an ad for 60 more seconds?");
    ui->NoCashDialouge = panel("NoCashDialog", "Not enough cash");
    ui->GoToHomePanel = panel("GoToHomePanel");
    ui->OutOffStamina = panel("OutOfStaminaDialog", "Out of stamina");
    ui->OutOffFuelDialouge = panel("OutOfFuelDialog", "Out of fuel");
    ui->LowFuelPanel = panel("LowFuelPanel", "Running low");
    ui->StaminaUi = panel("StaminaBar");
    ui->FuelUi = panel("FuelBar");
    ui->RV_VehicleButton = panel("RewardedVehicleButton");
    ui->RV_VehicleImg =
        b.Obj("RewardedVehicleImage", ui->RV_VehicleButton.get())->AddComponent<platform::Image>();
    ui->bike_spr.name = "bike";
    ui->car_spr.name = "car";
    ui->blackFading = panel("BlackFade");
    ui->whiteFading = panel("WhiteFade");
    ui->startNewDayPanel = panel("NewDayPanel", "A new day begins");
    ui->whiteEnterExitFading = panel("EnterExitFade");
    ui->energyParticles = panel("EnergyParticles");
    ui->energyParticles->AddComponent<platform::Animator>();
    ui->StartFakeLoading = b.Obj("FakeLoading", hud);

    // The reward panel pays the pending cash into the wallet through the coin pipeline.
    GameObject* reward = panel("RewardPanel");
    ui->GetRewardedPanel = reward;
    ui->cashRewardText = b.Label("RewardAmount", reward);
    reward->AddComponent<GetRewarded>();
    auto* coins = cashBar->AddComponent<CoinsGenerator>();
    coins->Cashtext = b.Label("Cash", cashBar);
    GameObject* storeObject = b.Obj("Store", managers);
    auto* store = storeObject->AddComponent<EnhancedStoreManager>();
    store->moneyText = ui->moneyText;
    store->vehicleManager = roster;
    store->bagManager = bagLook;
    store->NoCashDialouge = ui->NoCashDialouge;
    store->audioSource = storeObject->AddComponent<StoreAudioSource>();
    store->storeCloseHand = b.Obj("StoreCloseHand", hud, false);
    GameObject* congrats = panel("CongratulationPanel", "New vehicle unlocked!");
    store->congratulation_panel = congrats;
    store->vehicleImg = b.Obj("VehicleImage", congrats)->AddComponent<platform::Image>();
    platform::Ref<GameObject> congratsRef(congrats);
    b.NewButton("Continue", congrats, [ui, congratsRef] {
        if (congratsRef) congratsRef->SetActive(false);
        ui->ContinueVehicleCongrats();
    });
    ApplyStoreCatalogue(data.store, *store, bagLook);
    BuildStoreScreen(engine, hud, store);
    b.Obj("AdManager", managers)->AddComponent<SimpleAdManager>();
    b.Obj("PlayerStats", managers)->AddComponent<PlayerStatsManager>();

    // ---- the result panel ----
    GameObject* resultRoot = b.Obj("ResultPanel", hud);
    auto* result = resultRoot->AddComponent<OrderDeliveredPanel>();
    GameObject* resultPanel = b.Obj("OrderDelivered", resultRoot);
    result->panelObject = resultPanel;
    result->incomeText = b.Label("Income", resultPanel);
    result->timeBonusText = b.Label("TimeBonus", resultPanel);
    result->ratingBonusText = b.Label("Rating", resultPanel);
    result->totalIncomeText = b.Label("Total", resultPanel);
    GameObject* doubleButton = b.Obj("DoubleButton", resultPanel);
    result->doubleIncomeText = b.Label("DoubleAmount", doubleButton);
    result->doubleIncomeButton = doubleButton->AddComponent<platform::Button>();
    result->_canvasGroupDoubleBtn = doubleButton->AddComponent<platform::CanvasGroup>();
    GameObject* continueButton = b.Obj("ContinueButton", resultPanel);
    result->continueIncomeText = b.Label("ContinueAmount", continueButton);
    result->continueButton = continueButton->AddComponent<platform::Button>();
    result->_canvasGroupMissoutBtn = continueButton->AddComponent<platform::CanvasGroup>();
    for (int i = 0; i < 5; ++i)
        result->ratingStars.push_back(
            b.Obj(("Star_" + std::to_string(i + 1)).c_str(), resultPanel)->AddComponent<platform::Image>());

    // ---- first-run hints, the day clock, gifts, connectivity ----
    auto* tutorial = b.Obj("Tutorial", hud)->AddComponent<TutorialManager>();
    auto hint = [&](const char* name) { return b.Obj(name, hud, false); };
    tutorial->AcceptOrderHand = hint("AcceptOrderHand");
    tutorial->VehicleBagArrow = hint("VehicleBagArrow");
    tutorial->EnterVehicleAgainToDeliverOrder = hint("EnterVehicleAgainHint");
    tutorial->DeilverOrderToCustomer = hint("DeliverToCustomerHint");
    tutorial->TakeitemFromBagAndDeliver = hint("TakeFromBagHint");
    tutorial->StoreHand = hint("StoreHand");
    tutorial->EnterehicleHand = hint("EnterVehicleHand");
    tutorial->ExitFromVehicleHand = hint("ExitVehicleHand");
    tutorial->PickItemHand = hint("PickItemHand");
    tutorial->PutItemInBag = hint("PutItemInBagHint");
    tutorial->DropItemInBag = hint("DropItemInBagHint");
    tutorial->BuyBagHand = hint("BuyBagHand");
    auto* bagTrigger = bag->AddComponent<platform::BoxCollider>();
    bagTrigger->isTrigger = true;
    bagTrigger->size = {1.2f, 1.2f, 1.2f};
    tutorial->vehicleBagCollider = bagTrigger;
    auto* clock = b.Obj("DayCycle", managers)->AddComponent<DayCycleSystem>();
    ui->DayCycleSystem = clock;
    auto* gifts = b.Obj("DayGifts", hud)->AddComponent<DayCompletePanels>();
    for (int day = 1; day <= 7; ++day) {
        GameObject* gift = panel(("GiftDay" + std::to_string(day)).c_str(), "A gift for your day");
        b.NewButton("TakeGift", gift, [gifts, day] { gifts->WatchVideoToUnlockReward(day); });
        platform::Ref<GameObject> giftRef(gift);
        b.NewButton("PassGift", gift, [gifts, giftRef] {
            gifts->MissOutGift();
            if (giftRef) giftRef->SetActive(false);
        });
        gifts->day_panels.push_back(gift);
    }
    b.Obj("CheckInternet", managers)->AddComponent<CheckInternet>();

    // ---- the scene hub ----
    auto* hub = b.Obj("GameManager", managers)->AddComponent<GameManager>();
    hub->_Player = player;
    hub->_vhicleBag = bag;
    if (phone) hub->_MobilePhone = phone->MobilePhoneModel;
    hub->routes = route;
    hub->minimapItem = minimapRenderer;
    hub->day_completePanels = gifts;
    hub->_PlayerLine = line->_playerLine;

    // ---- the level sequence: one factory per template ----
    auto* levels = b.Obj("LevelSequence", managers)->AddComponent<LevelSequenceManager>();
    for (std::size_t i = 0; i < data.levels.size(); ++i) {
        LevelData entry;
        entry.levelName = data.levels[i].levelName;
        LevelTemplateData templ = data.levels[i];
        int index = static_cast<int>(i);
        entry.levelPrefab = [templ, index](Engine& e) { return BuildLevelTemplate(e, templ, index); };
        levels->levelData.push_back(std::move(entry));
    }
}

}  // namespace courier
