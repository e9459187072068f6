/*
 * Builds the on-screen interface as a tree of objects under one HUD root, stores the pieces in the
 * UiManager on that root, and ties button presses to methods of the hub, the input manager, the
 * vehicle control and the progression components. The builders hand results to each other through
 * the UiManager: later ones read back objects that earlier ones stored there, so their order in
 * BuildHud matters. Several gameplay managers that need HUD labels or images are also created
 * here, under the managers root. The hub, the gifts and the clock go back in a HudPart, whose
 * gifts the level builder passes to the GameManager.
 */
#include <functional>
#include <string>

#include "core/prefs_manager.h"
#include "game/gameplay_parts.h"
#include "game/hud_panels.h"
#include "game/store_catalogue.h"
#include "game/store_screen_scene.h"
#include "interface/ui_manager.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "progression/bag_manager.h"
#include "progression/coins_generator.h"
#include "progression/countdown_timer.h"
#include "progression/day_complete_panels.h"
#include "progression/day_cycle_system.h"
#include "progression/enhanced_store_manager.h"
#include "progression/get_rewarded.h"
#include "progression/order_delivered_panel.h"
#include "progression/order_manager.h"
#include "progression/player_stats_manager.h"
#include "progression/tutorial_manager.h"
#include "services/check_internet.h"
#include "platform/ride_controllers.h"
#include "vehicles/camera_manager.h"
#include "vehicles/game_control.h"
#include "vehicles/input_manager.h"

namespace courier {

using platform::GameObject;

namespace {

/// The HUD's builders share the hub, its root and the managers root.
struct HudBuild {
    // The struct owns nothing and lives on BuildHud's stack, while the button handlers run long
    // after it is gone. A handler must therefore capture `ui` or another long-lived pointer by
    // value, not the HudBuild itself.
    SceneBuilder& b;
    UiManager* ui;
    GameObject* root;
    GameObject* managers;

    /// A hidden panel under the HUD, with its message when it has one.
    GameObject* Panel(const std::string& name, const char* text = nullptr) {
        GameObject* p = b.Obj(name, root, false);
        // The test is for null, not for emptiness: leaving the argument out gives a panel with no
        // Text component, while an empty string would still add one. RewardPanel is bare in this
        // sense and shows its amount through a child label.
        if (text) p->AddComponent<platform::Text>()->text = text;
        return p;
    }
};

/// The phone with its offer, empty and delivering screens, the order card the order desk fills, and the
/// offer countdown.
void BuildPhoneAndOrders(HudBuild& h, const GameData& data) {
    SceneBuilder& b = h.b;
    UiManager* ui = h.ui;
    // The three screens are siblings that overlay one another, and the empty one alone starts
    // active, matching a phone with no offer yet. Whoever activates another screen has to hide the
    // current one, since nothing in the tree does so.
    GameObject* phoneCanvas = b.Obj("Phone", h.root);
    GameObject* offer = b.Obj("OrderDetailCanvas", phoneCanvas, false);
    GameObject* empty = b.Obj("EmptyDetailCanvas", phoneCanvas);
    GameObject* delivering = b.Obj("DeliveringCanvas", phoneCanvas, false);
    ui->_OrderDetailCanvas = offer;
    ui->_EmptyDetailCanvas = empty;
    ui->_DeliveringCanvas = delivering;
    b.NewButton("AcceptButton", offer, [ui] { ui->AcceptOrder(); });
    // Kept in the hub, unlike AcceptButton, because its lock changes during play: with a
    // tutorialStatus of 0 it is built locked, with 1 it can be pressed at once.
    ui->_DeclineBtn = b.NewButton("DeclineButton", offer, [ui] { ui->DeclineOrder(); });
    // Decline stays locked on the first run until the first delivery unlocks it.
    ui->_DeclineBtn->interactable = PrefsManager::tutorialStatus() == 1;
    // The button hangs under the HUD root and not under the phone canvas, so hiding the phone does
    // not take away the button that toggles it. Its two outlines are children and disappear with
    // it.
    GameObject* phoneButton = b.Obj("PhoneButton", h.root);
    ui->mobileButton = b.ButtonOn(phoneButton, [ui] { ui->TogglePhone(); });
    ui->mobile_anim = phoneButton->AddComponent<platform::TweenAnimation>();
    ui->mobile_outline = b.Obj("PhoneOutline", phoneButton, false);
    ui->mobile_outlineGreen = b.Obj("PhoneOutlineGreen", phoneButton, false);
    ui->OrderText = b.Label("OrderText", h.root);
    ui->waitingText_mobile = b.Label("PhoneStatus", phoneCanvas);

    // The countdown sits on the phone canvas, which starts active, and not on the offer screen,
    // which starts hidden. It is given a label and a bar inside the offer, plus a clock label that
    // remains on the phone when the offer screen is off.
    auto* timer = phoneCanvas->AddComponent<CountdownTimer>();
    timer->timerText = b.Label("OfferCountdown", offer);
    timer->timerText2 = b.Label("PhoneClock", phoneCanvas);
    timer->timerBar = b.Obj("OfferBar", offer);
    ui->_countdownTimer = timer;

    auto* orders = b.Obj("OrderManager", h.managers)->AddComponent<OrderManager>();
    GameObject* card = b.Obj("OrderCard", offer);
    orders->foodImage = b.Obj("FoodImage", card)->AddComponent<platform::Image>();
    // The second food picture hangs under the delivering screen because the card belongs to the
    // offer screen and vanishes with it. The deadline label is placed there for the same reason.
    orders->foodImage2 = b.Obj("FoodImage2", delivering)->AddComponent<platform::Image>();
    orders->backgroundImage = card->AddComponent<platform::Image>();
    orders->foodNameText = b.Label("FoodName", card);
    orders->priceText = b.Label("Price", card);
    orders->distanceText = b.Label("Distance", card);
    orders->timerText = b.Label("Deadline", delivering);
    orders->pointsText = b.Label("Points", h.root, "", false);
    orders->orderDataList_Bike = data.orders;
}

/// A press-and-hold button: `down` while a finger is on it, `up` when it lifts or the button is hidden.
platform::Button* HoldButton(SceneBuilder& b, const std::string& name, GameObject* parent, std::function<void()> down,
                             std::function<void()> up) {
    GameObject* o = b.Obj(name, parent);
    auto* button = o->AddComponent<platform::Button>();
    // Both callables were taken by value and are moved into the events, so `down` and `up` must
    // not be used after these two lines.
    button->onPointerDown.Add(std::move(down));
    button->onPointerUp.Add(std::move(up));
    // Covers the button being hidden in the middle of a press, when no finger lift would reach it.
    // Without this component, whatever `down` started could keep running with nothing left on
    // screen to stop it.
    o->AddComponent<platform::HoldRelease>();
    return button;
}

/// The get-in button, and the riding controls: the drive buttons and stick of the bicycle and the
/// motorbike with the brake and the get-out button, and the car's pedals, wheel and get-out button.
void BuildRidingControls(HudBuild& h, const VehiclePart& vehicles) {
    SceneBuilder& b = h.b;
    UiManager* ui = h.ui;
    GameControl* control = vehicles.control;
    InputManager* input = vehicles.input;
    // The parents come from the hub, so BuildControls must have stored vehicleControls,
    // vehicleButtons and carControls before this builder runs; otherwise the buttons would be
    // created without their groups.
    GameObject* drive = ui->vehicleControls.get();
    // Each direction has its own release method, and the pairs are not interchangeable: letting go
    // of Forward calls StopVehicle, of Reverse StopVehicleOnReverse, of Left StopTurn and of Right
    // StopTurnRight.
    HoldButton(b, "Forward", drive, [input] { input->StartMoveForward(); }, [input] { input->StopVehicle(); });
    HoldButton(b, "Reverse", drive, [input] { input->StartMoveReverse(); }, [input] { input->StopVehicleOnReverse(); });
    HoldButton(b, "Left", drive, [input] { input->StartTurnLeft(); }, [input] { input->StopTurn(); });
    HoldButton(b, "Right", drive, [input] { input->StartTurnRight(); }, [input] { input->StopTurnRight(); });
    // The component that does the braking lives on its own object next to the button the player
    // presses; the button merely forwards press and release to it.
    auto* brake = b.Obj("BrakeButton", drive)->AddComponent<BrakeButton>();
    HoldButton(b, "Brake", drive, [brake] { brake->OnBrakePressed(); }, [brake] { brake->OnBrakeReleased(); });
    auto* stick = b.Obj("DriveStick", drive);
    // The stick is a second way to steer beside the four buttons: DriveStick is given the joystick
    // on its own object and the same input manager the buttons call.
    auto* driveStick = stick->AddComponent<DriveStick>();
    driveStick->stick = stick->AddComponent<platform::Joystick>();
    driveStick->input = input;
    b.NewButton("GetOutButton", drive, [control] { control->GetOutVehicle(); });
    // Held, the hop charges; let go, the bicycle hops. Hidden with the riding controls, the button counts
    // as let go, so a charge never outlives the ride.
    ui->bHopButton = HoldButton(b, "HopButton", drive, [input] { input->OnBhop(); }, [input] { input->OnBhopRelease(); })
                         ->gameObject();
    // Sprint and wheelie sit in a separate group from the drive controls, so the two can be shown
    // independently. They are single clicks with no release step, unlike the hold buttons above.
    GameObject* buttons = ui->vehicleButtons.get();
    b.NewButton("Sprint", buttons, [input] { input->OnSprint(); });
    b.NewButton("Wheelie", buttons, [input] { input->OnWheelie(); });

    GameObject* car = ui->carControls.get();
    // The handlers do nothing because the cars receive the button objects themselves, below. They
    // are empty lambdas and not null functions, since calling an empty std::function throws.
    platform::Button* gas = HoldButton(b, "Gas", car, [] {}, [] {});
    platform::Button* carBrake = HoldButton(b, "CarBrake", car, [] {}, [] {});
    auto* wheel = b.Obj("Wheel", car)->AddComponent<platform::Joystick>();
    b.NewButton("GetOutButton", car, [control] { control->GetOutVehicle(); });
    // One set of pedals and one wheel serves every car in the list. A car added to the list after
    // this loop has run would have no controls until it is given these three pointers.
    for (platform::CarController* c : vehicles.cars) {
        c->gasPedal = gas;
        c->brakePedal = carBrake;
        c->wheel = wheel;
    }
}

/// The counters, the cash bar, the walking and riding controls, the camera and vehicle buttons, the
/// action hands with their outlines, and the toasts.
void BuildControls(HudBuild& h, const PlayerPart& player, const VehiclePart& vehicles) {
    SceneBuilder& b = h.b;
    UiManager* ui = h.ui;
    GameObject* counters = b.Obj("Counters", h.root);
    ui->moneyText = b.Label("Money", counters);
    ui->day_text = b.Label("Day", counters);
    ui->TaskNumberText = b.Label("Deliveries", counters);
    ui->progressBarFill = b.Obj("DayProgress", counters)->AddComponent<platform::Image>();
    ui->CashBar = b.Obj("CashBar", h.root);

    GameObject* controls = b.Obj("PlayerControls", h.root);
    ui->playerControls = controls;
    // The hub and the walking controller share this one joystick. `player.walker` is dereferenced
    // right here, so the player must be built before the HUD.
    auto* joystick = b.Obj("Joystick", controls)->AddComponent<platform::Joystick>();
    ui->joystick = joystick;
    player.walker->joystick = joystick;
    // All three groups start hidden and must exist before BuildRidingControls, which reads them
    // back from the hub as parents for its buttons.
    ui->vehicleControls = b.Obj("VehicleControls", h.root, false);
    ui->vehicleButtons = b.Obj("VehicleButtons", h.root, false);
    ui->carControls = b.Obj("CarControls", h.root, false);
    BuildRidingControls(h, vehicles);
    CameraManager* cameras = vehicles.cameras;
    ui->cameraButton = b.NewButton("CameraButton", h.root, [cameras] { cameras->ChangeCameraView(); });
    ui->TouchZone = b.Obj("TouchZone", h.root);
    ui->EnterExitBtn = b.Obj("EnterExitButton", h.root, false);
    GameControl* control = vehicles.control;
    // ButtonOn puts a button on an object that already exists, where NewButton creates the object
    // too. That lets the hub keep the object itself and show or hide it as a whole.
    b.ButtonOn(ui->EnterExitBtn.get(), [control] { control->GetInVehicle(); });
    // The first run's own get-out button, at a parking point where the vehicle is held.
    ui->EnterExitBtnCycle = b.Obj("EnterExitButtonCycle", h.root, false);
    b.ButtonOn(ui->EnterExitBtnCycle.get(), [control] { control->GetOutVehicle(); });
    ui->enterBikeTutorialButton = b.Obj("EnterBikeTutorialButton", h.root, false);
    ui->storeBtn = b.Obj("StoreButton", h.root, false);
    b.ButtonOn(ui->storeBtn.get(), [ui] { ui->OpenStore(); });
    ui->enter_bike = b.Obj("EnterImage", ui->EnterExitBtn.get())->AddComponent<platform::Image>();
    ui->exit_bike1 = b.Obj("ExitImage1", ui->EnterExitBtn.get())->AddComponent<platform::Image>();
    ui->exit_bike2 = b.Obj("ExitImage2", ui->EnterExitBtn.get())->AddComponent<platform::Image>();
    ui->enterbike_spr.name = "enter_bike";
    ui->exitbike_Spr.name = "exit_bike";
    ui->entercar_spr.name = "enter_car";
    ui->exitcar_Spr.name = "exit_car";

    // Builds a hidden hand with an animator and a press handler. The lambda captures this
    // function's locals by reference, so it must not be stored or called later; the handlers
    // passed to it capture `ui` by value and may outlive this call.
    auto hand = [&](const char* name, std::function<void()> onPress) {
        GameObject* o = b.Obj(name, h.root, false);
        o->AddComponent<platform::Animator>();
        b.ButtonOn(o, std::move(onPress));
        return o;
    };
    ui->PickUpHand = hand("PickUpHand", [ui] { ui->PickUpItem(); });
    ui->DropOffHand = hand("DropOffHand", [ui] { ui->DropItemInBag(); });
    ui->DropOffHandforCustomer = hand("DeliverHand", [ui] { ui->DeliverToCustomer(); });
    // The outlines are siblings of the hands and buttons they belong to, not children, so hiding a
    // hand does not hide its outline; each has to be switched off separately.
    ui->enterBtnOutLine = b.Obj("EnterOutline", h.root, false);
    ui->exitBtnOutLine = b.Obj("ExitOutline", h.root, false);
    ui->pickHandOutLine = b.Obj("PickOutline", h.root, false);
    ui->dropHandOutLine = b.Obj("DropOutline", h.root, false);
    ui->dropHandCustomerOutLine = b.Obj("DeliverOutline", h.root, false);
    ui->detection_pointer = b.Obj("DetectionPointer", h.root, false)->AddComponent<platform::Image>();

    // Toasts are panels with their message, shown for a moment.
    ui->_slowDownToast = h.Panel("SlowDownToast", "Slow down first!");
    ui->_sitonVehicleFirst = h.Panel("SitOnVehicleToast", "Sit on your vehicle first!");
    ui->_dropItemFirst = h.Panel("DropItemToast", "Put the parcel away first!");
    ui->_donthaveItemInHand = h.Panel("NothingInHandToast", "You have nothing in hand!");
    ui->completeOrderFirst = h.Panel("CompleteOrderFirst", "Complete the order first!");
}

/// The dialogs, bars and fades, the reward panel with the coin pipeline, and the store with its screen.
void BuildPanelsAndStore(HudBuild& h, const GameData& data, const VehiclePart& vehicles) {
    SceneBuilder& b = h.b;
    UiManager* ui = h.ui;
    ui->FailedBar = h.Panel("FailedBar", "Order failed!");
    ui->storepanel = h.Panel("StorePanel");
    ui->RatingPanel = h.Panel("RatingPanel", "Enjoying the ride? Rate us!");
    ui->IncreaseTime_Panel = h.Panel("IncreaseTimePanel", "Watch an ad for 60 more seconds?");
    ui->NoCashDialouge = h.Panel("NoCashDialog", "Not enough cash");
    ui->GoToHomePanel = h.Panel("GoToHomePanel");
    ui->OutOffStamina = h.Panel("OutOfStaminaDialog", "Out of stamina");
    ui->OutOffFuelDialouge = h.Panel("OutOfFuelDialog", "Out of fuel");
    // Both dialogs use the names PayButton and WatchButton, which are unique only within their own
    // panel. A search by name from the HUD root would be ambiguous.
    b.NewButton("PayButton", ui->OutOffStamina.get(), [ui] { ui->AddStaminaOnCash(); });
    b.NewButton("WatchButton", ui->OutOffStamina.get(), [ui] { ui->AddStaminaOnVideo(); });
    b.NewButton("PayButton", ui->OutOffFuelDialouge.get(), [ui] { ui->AddFuelOnCash(); });
    b.NewButton("WatchButton", ui->OutOffFuelDialouge.get(), [ui] { ui->AddFuelOnVideo(); });
    ui->LowFuelPanel = h.Panel("LowFuelPanel", "Running low");
    ui->StaminaUi = h.Panel("StaminaBar");
    ui->FuelUi = h.Panel("FuelBar");
    ui->RV_VehicleButton = h.Panel("RewardedVehicleButton");
    ui->RV_VehicleImg =
        b.Obj("RewardedVehicleImage", ui->RV_VehicleButton.get())->AddComponent<platform::Image>();
    ui->bike_spr.name = "bike";
    ui->car_spr.name = "car";
    ui->blackFading = h.Panel("BlackFade");
    ui->whiteFading = h.Panel("WhiteFade");
    ui->startNewDayPanel = h.Panel("NewDayPanel", "A new day begins");
    ui->whiteEnterExitFading = h.Panel("EnterExitFade");
    ui->energyParticles = h.Panel("EnergyParticles");
    ui->energyParticles->AddComponent<platform::Animator>();
    // Created active, unlike the panels around it, so it is present as soon as the HUD is.
    ui->StartFakeLoading = b.Obj("FakeLoading", h.root);

    // The reward panel pays the pending cash into the wallet through the coin pipeline.
    GameObject* reward = h.Panel("RewardPanel");
    ui->GetRewardedPanel = reward;
    ui->cashRewardText = b.Label("RewardAmount", reward);
    reward->AddComponent<GetRewarded>();
    reward->AddComponent<MediumBanner>();
    GameObject* cashBar = ui->CashBar.get();
    // The generator goes on the cash bar that BuildControls created. BuildHud fetches it from
    // there again for BuildHudPanels, so moving it to another object would leave those panels with
    // a null generator.
    auto* coins = cashBar->AddComponent<CoinsGenerator>();
    coins->Cashtext = b.Label("Cash", cashBar);
    GameObject* storeObject = b.Obj("Store", h.managers);
    auto* store = storeObject->AddComponent<EnhancedStoreManager>();
    // The store writes to the same money label and opens the same no-cash dialog as the HUD. Both
    // must already be stored in the hub at this point, or the store would be given nulls.
    store->moneyText = ui->moneyText;
    store->vehicleManager = vehicles.roster;
    store->bagManager = vehicles.bagLook;
    store->NoCashDialouge = ui->NoCashDialouge;
    store->audioSource = storeObject->AddComponent<StoreAudioSource>();
    store->storeCloseHand = b.Obj("StoreCloseHand", h.root, false);
    GameObject* congrats = h.Panel("CongratulationPanel", "New vehicle unlocked!");
    store->congratulation_panel = congrats;
    store->vehicleImg = b.Obj("VehicleImage", congrats)->AddComponent<platform::Image>();
    // The handler tests this Ref before using it, so a panel that has since been destroyed is
    // skipped. ContinueVehicleCongrats stands outside the test and runs either way, after the
    // panel is hidden.
    platform::Ref<GameObject> congratsRef(congrats);
    b.NewButton("Continue", congrats, [ui, congratsRef] {
        if (congratsRef) congratsRef->SetActive(false);
        ui->ContinueVehicleCongrats();
    });
    // The catalogue is applied once the store has its roster, bag look and labels, and the screen
    // is built from the filled store. The close button is looked up last, and a store without one
    // simply gets no extra handler.
    ApplyStoreCatalogue(data.store, *store, vehicles.bagLook);
    BuildStoreScreen(b.e, h.root, store);
    // The store hides its own panel; the HUD brings the cash bar back and counts the closing for its ad.
    if (store->closeButton) store->closeButton->onClick.Add(ui, [ui] { ui->CloseStore(); });
    b.Obj("AdManager", h.managers)->AddComponent<SimpleAdManager>();
    b.Obj("PlayerStats", h.managers)->AddComponent<PlayerStatsManager>();
}

/// The panel that shows a delivery's pay, with the double and continue buttons and the rating stars.
void BuildResultPanel(HudBuild& h) {
    SceneBuilder& b = h.b;
    // The component sits on the outer object and controls the inner one through panelObject.
    // Hiding the inner panel leaves the component's own object active, so it can show the panel
    // again for the next delivery.
    GameObject* resultRoot = b.Obj("ResultPanel", h.root);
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
    // Each of the two buttons has its own CanvasGroup, so one can be faded without affecting the
    // other.
    result->_canvasGroupDoubleBtn = doubleButton->AddComponent<platform::CanvasGroup>();
    GameObject* continueButton = b.Obj("ContinueButton", resultPanel);
    result->continueIncomeText = b.Label("ContinueAmount", continueButton);
    result->continueButton = continueButton->AddComponent<platform::Button>();
    result->_canvasGroupMissoutBtn = continueButton->AddComponent<platform::CanvasGroup>();
    // Stars are named from 1 but indexed from 0: Star_1 is ratingStars[0] and Star_5 is
    // ratingStars[4]. The push order is therefore the left-to-right filling order for code that
    // walks the list.
    for (int i = 0; i < 5; ++i)
        result->ratingStars.push_back(
            b.Obj("Star_" + std::to_string(i + 1), resultPanel)->AddComponent<platform::Image>());
}

/// The first-run hints, the day clock, the day gifts and the connectivity check.
DayCompletePanels* BuildHintsAndDays(HudBuild& h, const VehiclePart& vehicles) {
    SceneBuilder& b = h.b;
    // Step panels are numbered from the list's size before the push: with an empty list the first
    // becomes TutorialStep1 at index 0, and the fifth TutorialStep5 at index 4. Reordering the
    // texts changes both name and index.
    auto* tutorial = b.Obj("Tutorial", h.root)->AddComponent<TutorialManager>();
    // One panel per step of the first run, in the order the player meets them.
    for (const char* text : {"Push the joystick forward to walk",
                             "Walk to your bicycle's handlebar",
                             "Press the get-in button to get on",
                             "Tap the phone button to raise your phone",
                             "Accept the order on your phone"})
        tutorial->tutorialPanels.push_back(h.Panel("TutorialStep" + std::to_string(tutorial->tutorialPanels.size() + 1), text));
    auto hint = [&](const char* name) { return b.Obj(name, h.root, false); };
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
    // As a trigger, the box reports overlaps without blocking anything, so it does not disturb the
    // physics around the bag. The tutorial keeps the pointer to switch it on later.
    auto* bagTrigger = vehicles.bag->AddComponent<platform::BoxCollider>();
    bagTrigger->isTrigger = true;
    bagTrigger->size = {1.2f, 1.2f, 1.2f};
    // Shut on the first run until the delivery boy hands the parcel over; a returning player's opens at start.
    bagTrigger->SetEnabled(false);
    tutorial->vehicleBagCollider = bagTrigger;
    auto* clock = b.Obj("DayCycle", h.managers)->AddComponent<DayCycleSystem>();
    h.ui->DayCycleSystem = clock;
    auto* gifts = b.Obj("DayGifts", h.root)->AddComponent<DayCompletePanels>();
    // Day numbers run from 1 to 7 while the list starts at 0, so GiftDay3 ends up in
    // day_panels[2]. The handlers receive the 1-based number, captured by value, so each button
    // keeps its own day.
    for (int day = 1; day <= 7; ++day) {
        GameObject* gift = h.Panel("GiftDay" + std::to_string(day), "A gift for your day");
        b.NewButton("TakeGift", gift, [gifts, day] { gifts->WatchVideoToUnlockReward(day); });
        platform::Ref<GameObject> giftRef(gift);
        // Passing on the gift hides the panel here, after MissOutGift has run. The TakeGift
        // handler does no hiding of its own and leaves that to WatchVideoToUnlockReward.
        b.NewButton("PassGift", gift, [gifts, giftRef] {
            gifts->MissOutGift();
            if (giftRef) giftRef->SetActive(false);
        });
        gifts->day_panels.push_back(gift);
    }
    // The watcher waits switched off until the HUD's remote switch turns it on; the HUD reaches it
    // through its instance, set here since an object never switched on never wakes.
    auto* watcher = b.Obj("CheckInternet", h.managers, false)->AddComponent<CheckInternet>();
    CheckInternet::instance = watcher;
    GameObject* offline = h.Panel("NoInternetPanel", "No internet connection. Connect and try again.");
    // The offline panel belongs to the HUD root and not to the watcher, whose own object starts
    // switched off; as a child of it, the panel could not be shown until the watcher was active.
    watcher->PanelToShow = offline;
    b.Label("Label", b.NewButton("RetryButton", offline, [watcher] { watcher->Retry(); })->gameObject(), "Retry");
    b.Label("Label", b.NewButton("CheckAgainButton", offline, [watcher] { watcher->checkagain(); })->gameObject(),
            "Check again");
    return gifts;
}

}  // namespace

// The player and the vehicles must be built first, because their pointers are used during
// construction, and `vehicles.managers` becomes the parent of the managers created here. The
// caller gets plain pointers to components that live on the object tree.
HudPart BuildHud(SceneBuilder& b, const GameData& data, const PlayerPart& player, const VehiclePart& vehicles) {
    GameObject* root = b.Obj("HUD");
    auto* ui = root->AddComponent<UiManager>();
    ui->privacyPolicyUrl = data.privacyPolicyUrl;
    HudBuild h{b, ui, root, vehicles.managers};
    BuildPhoneAndOrders(h, data);
    BuildControls(h, player, vehicles);
    BuildPanelsAndStore(h, data, vehicles);
    BuildResultPanel(h);
    // Runs after BuildControls, which creates the cash bar, and after BuildPanelsAndStore, which
    // puts the generator on it. With no cash bar the panels are given null instead.
    BuildHudPanels(b, ui, root, ui->CashBar ? ui->CashBar->GetComponent<CoinsGenerator>() : nullptr);
    HudPart part;
    part.ui = ui;
    // This call also stores the day clock in the hub, so it has to come before the next line reads
    // the clock back; swapped, `part.clock` would not hold the new clock.
    part.gifts = BuildHintsAndDays(h, vehicles);
    part.clock = ui->DayCycleSystem.get();
    return part;
}

}  // namespace courier
