/*
 * Builds a whole delivery scene in code and gives tests short calls to act in it and read the
 * result. Build keeps the options, writes the saved values, creates the objects inside one build
 * scope, runs two frames and then accepts the order. The level sequence calls BuildTemplate back
 * for its templates, and the first one built fills level, boys and customer, which the movement
 * helpers use for their positions. Build therefore has to come before those helpers, and EnterBoy,
 * EnterCustomer and HandOver need a scene with a level sequence. Pointers to pieces left out stay
 * null.
 */
#pragma once

// A small gameplay scene for the delivery characters, the carrying controller and the result panel,
// built in code on the fake clock: the order desk with one record, the HUD, the on-foot player (tagged
// "Player", capsule collider, carrying controller), a vehicle with its bag, the walker camera, the level
// sequence with one template (delivery boys at their pick points, the customer at the drop point) and the
// result panel. Each piece can be left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interface/sound_manager.h"
#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/ui.h"
#include "platform/walker.h"
#include "progression/customer.h"
#include "progression/day_complete_panels.h"
#include "progression/delivery_boy.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_delivered_panel.h"
#include "progression/order_manager.h"
#include "progression/pick_point.h"
#include "progression/pickup_bag.h"
#include "progression/player_pickup_controller.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"
#include "tests/support/world.h"
#include "vehicles/camera_manager.h"
#include "vehicles/skin_manager.h"
#include "vehicles/vehicle_manager.h"
#include "world/draw_map_path.h"

namespace courier::characters_test {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

/// What the scene holds.
struct Options {
    PickupType type = PickupType::Pizza;
    int pickPoints = 1;  // delivery boys in the template, all visited (the order's pick count)
    GenderType gender = GenderType::male;
    int tutorial = 1;    // saved "tutorial"; 0 is the first run
    int taskStatus = 4;  // saved "taskStatus", the order number in "received_order_"
    int day = 1;         // saved "Day"
    bool carrier = true;
    // When false no template is built: level stays null, boys stays empty, and accept has no
    // effect.
    bool sequence = true;
    bool analytics = true;
    bool sound = true;
    bool rewarded = true;
    bool accept = true;  // accept the order after the first frame (the first pick point switches on)
};

/// One pick point and its delivery boy.
struct BoySet {
    Ref<GameObject> pickPoint;  // carries the PickPoint and the minimap marker
    Ref<DeliveryBoy> boy;
    Ref<platform::Animator> animator;
    Ref<platform::BoxCollider> trigger;
    Ref<GameObject> parcel, hand, marker, endPoint, person, zone;
    // Local to the template root, yet used by MovePlayer as a world position, so the root has to
    // stay at the origin.
    Vec3 position;
};

/// The drop point and its customer.
struct CustomerSet {
    Ref<GameObject> dropPoint;  // carries the minimap marker
    Ref<Customer> customer;
    Ref<platform::Animator> animator;
    // The customer's own trigger and the separate one at the parking point, six units away along
    // z.
    Ref<platform::BoxCollider> trigger, parking;
    Ref<GameObject> parcel, hand, marker, arrow, endPoint, person, zone;
    Vec3 position;
};

// A test calls Build once: BuildTemplate recognises the first template by level still being null,
// so a second call in the same test would leave level, boys and customer on the old scene. The
// objects belong to the engine in w, and the pointers here are only borrowed.
class CharactersScene : public ::testing::Test {
public:
    static constexpr Vec3 kVehiclePosition{-5, 0, 0};
    static constexpr Vec3 kBagPosition{-4, 0, 0};

    void SetUp() override {
        ResetStatics();
        // Installed before Build creates the service objects, so the recording that Design reads
        // is in place by then.
        sdk = platform::sdk::SdkRegistry::InstallRecording();
    }
    void TearDown() override {
        platform::sdk::SdkRegistry::Reset();
        ResetStatics();
    }

    static void ResetStatics() { ResetInterfaceStatics(); }

    /// Builds the scene, runs its first frame (every Start) and accepts the order.
    void Build(Options o = {}) {
        // Kept in the member because BuildTemplate is called back by the sequence and cannot take
        // the parameter.
        options = o;
        // Written before the first component exists, so that whatever reads these values at its
        // start finds the test's.
        platform::PlayerPrefs::SetInt("tutorial", o.tutorial);
        platform::PlayerPrefs::SetInt("taskStatus", o.taskStatus);
        platform::PlayerPrefs::SetInt("Day", o.day);
        platform::Engine& e = w.e();
        {
            // The braces close this scope before the first frame runs, with the references between
            // the objects already set.
            platform::BuildScope scope(e);
            orders = e.CreateObject("OrderManager")->AddComponent<OrderManager>();
            auto record = std::make_shared<OrderData>();
            record->foodName = "Parcel";
            record->_pickupType = o.type;
            record->rewardPoints = 10;
            orders->orderDataList_Bike.push_back(record);
            orders->timeBetweenOrders = 2.0f;

            // The player has to exist before the GameManager and the camera below, which store the
            // pointer.
            BuildHud(e);
            BuildPlayer(e, o);

            vehicle = e.CreateObject("Vehicle");
            vehicle->tag = "MyVehicle";
            vehicle->transform().localPosition = kVehiclePosition;
            vehicles = e.CreateObject("VehicleManager")->AddComponent<VehicleManager>();
            vehicles->vehicle.push_back(Vehicle{"Bike", VehicleType::Cycle, vehicle});
            bag = e.CreateObject("VehicleBag");
            bag->transform().localPosition = kBagPosition;
            bagTrigger = bag->AddComponent<platform::BoxCollider>();
            bagTrigger->isTrigger = true;
            // Off at first and given to the tutorial below as its vehicleBagCollider, so a test
            // can see it being switched on.
            bagTrigger->SetEnabled(false);

            hub = e.CreateObject("GameManager")->AddComponent<GameManager>();
            hub->_Player = player;
            hub->_vhicleBag = bag;
            hub->routes = e.CreateObject("MinimapRoute")->AddComponent<platform::MinimapRoute>();
            gifts = e.CreateObject("DayCompletePanels")->AddComponent<DayCompletePanels>();
            for (int day = 1; day <= 7; ++day)
                gifts->day_panels.emplace_back(Hidden("GiftDay" + std::to_string(day)));
            hub->day_completePanels = gifts;

            cameras = e.CreateObject("CameraManager")->AddComponent<CameraManager>();
            camera = e.CreateObject("PlayerCamera")->AddComponent<platform::ThirdPersonCamera>();
            camera->target = player;
            cameras->playerCamera = camera;
            skins = e.CreateObject("SkinManager")->AddComponent<SkinManager>();
            route = e.CreateObject("DrawMapPath")->AddComponent<DrawMapPath>();

            tutorial = e.CreateObject("Tutorial")->AddComponent<TutorialManager>();
            tutorial->PickItemHand = Hidden("PickItemHand");
            tutorial->ExitFromVehicleHand = Hidden("ExitFromVehicleHand");
            tutorial->DeilverOrderToCustomer = Hidden("DeilverOrderToCustomer");
            tutorial->VehicleBagArrow = Hidden("VehicleBagArrow");
            tutorial->vehicleBagCollider = bagTrigger;

            if (o.sound) sound = e.CreateObject("Sound")->AddComponent<SoundManager>();
            if (o.analytics) analytics = e.CreateObject("Analytics")->AddComponent<AnalyticsManager>();
            if (o.rewarded) rewarded = e.CreateObject("Rewarded")->AddComponent<RewardedAdsController>();
            if (o.sequence) {
                sequence = e.CreateObject("LevelSequenceManager")->AddComponent<LevelSequenceManager>();
                // Two entries, so a delivery builds the next template at once and the served one stays.
                for (const char* name : {"Template0", "Template1"})
                    sequence->levelData.push_back(
                        LevelData{name, [this](platform::Engine& engine) { return BuildTemplate(engine); }});
            }
            BuildPanel(e);
        }
        // The template's own Start initialises it once more on the second frame; accept after that.
        w.Frames(2);
        if (o.accept && sequence) {
            // ASSERT leaves Build only, so a refused order is reported while the calling test runs
            // on; it also requires Build to return void.
            ASSERT_TRUE(sequence->OnOrderAccepted());
            // Gives the accepted order one frame to take effect before the test acts.
            w.Step();
        }
    }

    // ---- the scene's pieces ----

    GameObject* Hidden(const std::string& name, GameObject* parent = nullptr) {
        // For objects a test expects to be switched on later. It uses the fixture's own engine and
        // so needs no engine argument, even inside a template.
        GameObject* object = w.e().CreateObject(name, parent);
        object->SetActive(false);
        return object;
    }

    void BuildHud(platform::Engine& e) {
        ui = e.CreateObject("HUD")->AddComponent<UiManager>();
        GameObject* root = ui->gameObject();
        ui->cameraButton = e.CreateObject("CameraButton", root)->AddComponent<platform::Button>();
        ui->PickUpHand = Hidden("PickUpHand", root);
        ui->pickHandOutLine = Hidden("PickHandOutline", root);
        ui->DropOffHand = Hidden("DropOffHand", root);
        ui->DropOffHandforCustomer = Hidden("DropOffHandCustomer", root);
        ui->dropHandCustomerOutLine = Hidden("DropHandCustomerOutline", root);
        ui->joystick = e.CreateObject("Joystick", root)->AddComponent<platform::Joystick>();
        ui->waitingText_mobile = e.CreateObject("WaitingText", root)->AddComponent<platform::Text>();
        ui->OrderText = e.CreateObject("OrderText", root)->AddComponent<platform::Text>();
        ui->day_text = e.CreateObject("DayText", root)->AddComponent<platform::Text>();
        ui->_donthaveItemInHand = Hidden("NothingInHandToast", root);
        ui->GetRewardedPanel = Hidden("RewardPanel", root);
        ui->cashRewardText = e.CreateObject("CashRewardText", root)->AddComponent<platform::Text>();
        ui->FailedBar = Hidden("FailedBar", root);
    }

    void BuildPlayer(platform::Engine& e, const Options& o) {
        player = e.CreateObject("Player");
        player->tag = "Player";
        playerCollider = player->AddComponent<platform::CapsuleCollider>();
        playerAnimator = player->AddComponent<platform::Animator>();
        cycleHand = e.CreateObject("CycleHand", player);
        bikerHand = e.CreateObject("BikerHand", player);
        furniturePoint = e.CreateObject("FurniturePoint", player);
        // Raised and forward, unlike the two hand points, which keep their default place; a parcel
        // put here can be told by position from one in a hand.
        furniturePoint->transform().localPosition = {0, 1, 0.6f};
        carried = Hidden("CarriedParcel", player);
        // Away from the hands and the furniture point, so that a move to one of them changes the
        // position measurably.
        carried->transform().localPosition = {3, 3, 3};
        // Returning here leaves carrier null but keeps the player's other parts, which the
        // remaining scene refers to.
        if (!o.carrier) return;
        carrier = player->AddComponent<PlayerPickupController>();
        carrier->animator = playerAnimator;
        carrier->_parcle = carried;
        carrier->_cycleHandPosition = cycleHand;
        carrier->_bikerHandPosition = bikerHand;
        carrier->furniturePickPoint = furniturePoint;
    }

    void BuildPanel(platform::Engine& e) {
        GameObject* root = e.CreateObject("OrderDeliveredPanel");
        panel = root->AddComponent<OrderDeliveredPanel>();
        // A child holds the visible part, so the component's own object can stay active while the
        // panel is off.
        panel->panelObject = e.CreateObject("Panel", root);
        GameObject* body = panel->panelObject.get();
        auto text = [&](const char* name) {
            return e.CreateObject(name, body)->AddComponent<platform::Text>();
        };
        panel->incomeText = text("Income");
        panel->timeBonusText = text("TimeBonus");
        panel->ratingBonusText = text("Rating");
        panel->totalIncomeText = text("Total");
        panel->doubleIncomeText = text("Double");
        panel->continueIncomeText = text("Continue");
        GameObject* doubleObject = e.CreateObject("DoubleButton", body);
        // Button and CanvasGroup sit on one object, so each of the two buttons can be faded by
        // itself.
        panel->doubleIncomeButton = doubleObject->AddComponent<platform::Button>();
        panel->_canvasGroupDoubleBtn = doubleObject->AddComponent<platform::CanvasGroup>();
        GameObject* continueObject = e.CreateObject("ContinueButton", body);
        panel->continueButton = continueObject->AddComponent<platform::Button>();
        panel->_canvasGroupMissoutBtn = continueObject->AddComponent<platform::CanvasGroup>();
        for (int i = 0; i < 5; ++i)
            panel->ratingStars.emplace_back(
                e.CreateObject("Star" + std::to_string(i), body)->AddComponent<platform::Image>());
    }

    /// A template; the sets of the first one built are kept in `level`, `boys` and `customer`.
    GameObject* BuildTemplate(platform::Engine& e) {
        // Read before anything is built; level is set only at the end, so later templates leave
        // the stored sets as they are.
        const bool first = level == nullptr;
        GameObject* root = e.CreateObject("Template");
        Level* built = root->AddComponent<Level>();
        // Has to match the number of points created by the loop below, so both come from the same
        // option.
        built->orderCount = options.pickPoints;
        built->genderType = options.gender;
        built->pickPointDeactivationDelay = 2.0f;
        std::vector<BoySet> builtBoys;
        for (int i = 0; i < options.pickPoints; ++i) {
            BoySet s;
            // The points lie ten units apart on z, at 10, 20, 30 and so on, so boxes three units
            // deep do not overlap.
            s.position = {0, 0, 10.0f + 10.0f * static_cast<float>(i)};
            GameObject* point = e.CreateObject("Pick" + std::to_string(i), root);
            point->transform().localPosition = s.position;
            point->AddComponent<platform::MapMarker>();
            s.pickPoint = point;
            // Sits at the pick point's own origin, so the trigger lies around s.position.
            GameObject* character = e.CreateObject("Boy", point);
            s.boy = character->AddComponent<DeliveryBoy>();
            s.animator = character->AddComponent<platform::Animator>();
            s.trigger = character->AddComponent<platform::BoxCollider>();
            s.trigger->isTrigger = true;
            s.trigger->size = {3, 2, 3};
            s.person = e.CreateObject("Body", character);
            // The hand belongs to the body, so hiding or turning the body takes the hand and
            // anything in it along.
            s.hand = e.CreateObject("Hand", s.person.get());
            s.hand->transform().localPosition = {0.3f, 1.2f, 0.2f};
            s.parcel = e.CreateObject("BoyParcel", character);
            // Starts beside the boy and not in his hand, so taking it up is visible as a change.
            s.parcel->transform().localPosition = {1, 0, 1};
            s.marker = e.CreateObject("PickupMarker", character);
            s.zone = e.CreateObject("ZoneEffect", character);
            // A child of the template root, not of the boy; otherwise the end point would move
            // whenever he does. For the first boy it is at (5, 0, 10).
            s.endPoint = e.CreateObject("BoyEnd", root);
            s.endPoint->transform().localPosition = s.position + Vec3{5, 0, 0};
            DeliveryBoy* b = s.boy.get();
            b->animator = s.animator;
            b->_parcle = s.parcel;
            b->pickupPoint = s.marker;
            b->endPoint = s.endPoint;
            b->_collider = s.trigger;
            b->_person = s.person;
            b->SimpleZoneEffect = s.zone;
            b->offset = {0, 10, 0};
            auto* pick = point->AddComponent<PickPoint>();
            // The PickPoint gets the same animator and parcel as the boy, so the two act on one
            // person and one object.
            pick->inHandPoint = s.hand;
            pick->animator = s.animator;
            pick->_parcle = s.parcel;
            built->pickPoints.emplace_back(point);
            builtBoys.push_back(s);
        }
        CustomerSet c;
        c.position = {10, 0, 0};
        GameObject* drop = e.CreateObject("Drop", root);
        drop->transform().localPosition = c.position;
        drop->AddComponent<platform::MapMarker>();
        c.dropPoint = drop;
        GameObject* character = e.CreateObject("Customer", drop);
        c.customer = character->AddComponent<Customer>();
        c.animator = character->AddComponent<platform::Animator>();
        c.trigger = character->AddComponent<platform::BoxCollider>();
        c.trigger->isTrigger = true;
        c.trigger->size = {3, 2, 3};
        c.person = e.CreateObject("Body", character);
        c.hand = e.CreateObject("Hand", c.person.get());
        c.hand->transform().localPosition = {0.3f, 1.2f, 0.2f};
        // Hidden at first, unlike the boy's parcel, which is active from the start.
        c.parcel = Hidden("CustomerParcel", character);
        c.parcel->transform().localPosition = {0, 0, 0.5f};
        c.marker = e.CreateObject("DropMarker", character);
        c.arrow = e.CreateObject("Arrow", character);
        c.zone = e.CreateObject("ZoneEffect", character);
        c.endPoint = e.CreateObject("CustomerEnd", root);
        // On the root for the same reason as the boys' end points; it works out at (10, 0, 8).
        c.endPoint->transform().localPosition = c.position + Vec3{0, 0, 8};
        GameObject* parking = e.CreateObject("ParkingPoint", root);
        // At (10, 0, -6), outside the customer's trigger, which is three units deep, so parking
        // and walking up to him are separate events.
        parking->transform().localPosition = c.position + Vec3{0, 0, -6};
        c.parking = parking->AddComponent<platform::BoxCollider>();
        c.parking->isTrigger = true;
        Customer* k = c.customer.get();
        k->animator = c.animator;
        k->_parcle = c.parcel;
        k->pickupPoint = c.marker;
        k->endPoint = c.endPoint;
        k->_collider = c.trigger;
        k->_person = c.person;
        k->inHandPoint = c.hand;
        k->SimpleZoneEffect = c.zone;
        k->pickUpArrow = c.arrow;
        k->_vehiclePointCollider = c.parking;
        built->dropPoint = drop;
        built->customer = k;
        if (first) {
            level = built;
            boys = builtBoys;
            customer = c;
        }
        return root;
    }

    // ---- actions ----

    /// Puts the player at `position` and runs frames until a physics step has seen it.
    void MovePlayer(Vec3 position) {
        // The position is set directly, with no walk in between, so triggers lying between the two
        // places are not touched.
        player->transform().SetPosition(position);
        w.Frames(3);
    }
    /// Into the trigger of delivery boy `i`, a metre in front of him.
    void EnterBoy(int i = 0) { MovePlayer(boys[static_cast<std::size_t>(i)].position + Vec3{0, 0, -1}); }
    // At x = 9, one unit from the customer, inside a trigger three units wide.
    void EnterCustomer() { MovePlayer(customer.position + Vec3{-1, 0, 0}); }
    /// Away from every trigger.
    void LeaveTriggers() { MovePlayer({0, 0, -20}); }

    /// The HUD's pick-up button: the bag event first, the delivery boys' right after.
    static void PressPickUp() {
        // Both events are static, so this needs no HUD object and works the same wherever the
        // player stands; who answers is up to the listeners.
        UiManager::BagPickup.Invoke();
        UiManager::BagPickupDeliveryBoy.Invoke();
    }
    /// The HUD's deliver button.
    void PressDeliver() { ui->DeliverToCustomer(); }

    /// The whole pick-up at boy `i`: in, press, and wait until the hand-over and the player's turn back
    /// toward his vehicle (1.5 s to 2 s) have finished.
    void HandOver(int i = 0) {
        // Needs an accepted order, as that switches on the first pick point. The 2.1 s wait is
        // just over the longest turn-back time of 2 s.
        EnterBoy(i);
        PressPickUp();
        w.Seconds(2.1f);
    }

    // ---- reading ----

    std::vector<std::string> Design(std::string_view prefix) const {
        std::vector<std::string> out;
        // Calling rfind with position 0 tests only the start of the name, so a prefix found
        // further inside does not count; the order of the recorded names is kept.
        for (const std::string& name : sdk.analytics->Names("design"))
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        return out;
    }
    static float YawOf(const GameObject* object) {
        float yaw = object->transform().rotation().Yaw();
        // Brings a negative yaw into the range from 0 to 360, so -90 reads as 270. A yaw slightly
        // below 0 reads as nearly 360, which matters in a comparison with a tolerance.
        return yaw < 0 ? yaw + 360.0f : yaw;
    }
    static bool Near(Vec3 a, Vec3 b, float tolerance = 1e-3f) { return Vec3::Distance(a, b) <= tolerance; }

    // Declared first and therefore destroyed last, after the Refs in boys and customer below.
    testing_support::World w;
    platform::sdk::RecordingSdk sdk;
    Options options;

    OrderManager* orders = nullptr;
    UiManager* ui = nullptr;
    GameManager* hub = nullptr;
    DayCompletePanels* gifts = nullptr;
    VehicleManager* vehicles = nullptr;
    CameraManager* cameras = nullptr;
    platform::ThirdPersonCamera* camera = nullptr;
    SkinManager* skins = nullptr;
    DrawMapPath* route = nullptr;
    TutorialManager* tutorial = nullptr;
    SoundManager* sound = nullptr;
    AnalyticsManager* analytics = nullptr;
    RewardedAdsController* rewarded = nullptr;
    LevelSequenceManager* sequence = nullptr;
    Level* level = nullptr;
    OrderDeliveredPanel* panel = nullptr;

    GameObject* player = nullptr;
    platform::CapsuleCollider* playerCollider = nullptr;
    platform::Animator* playerAnimator = nullptr;
    PlayerPickupController* carrier = nullptr;
    GameObject *cycleHand = nullptr, *bikerHand = nullptr, *furniturePoint = nullptr, *carried = nullptr;
    GameObject *vehicle = nullptr, *bag = nullptr;
    platform::BoxCollider* bagTrigger = nullptr;

    // Index i is the pick point created at z = 10 + 10 i; empty when there is no sequence.
    std::vector<BoySet> boys;
    CustomerSet customer;
};

}  // namespace courier::characters_test
