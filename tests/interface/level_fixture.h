/*
 * Builds a gameplay scene and plays the player's part in it. Build wires the managers, the HUD and
 * one order record per template inside a build scope, then runs a frame; after that a test steps
 * through an order with Accept, PickUpAll and OnItemDelivered, or with PlayOneOrder for the whole
 * round. The level sequence calls the template factories when it wants a level, and each call is
 * noted in a BuildLog that the fixture shares with them, so tests can compare what was built with
 * what is still alive.
 */
#pragma once

// A small gameplay scene for the level sequence, the level layout and the phone timer: the order desk,
// the HUD with its phone cards and timer, the guidance displays and level templates built in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/setting_controller.h"
#include "interface/sound_manager.h"
#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/ui.h"
#include "progression/countdown_timer.h"
#include "progression/customer.h"
#include "progression/day_cycle_system.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/moving_bus.h"
#include "progression/order_manager.h"
#include "progression/task_controller.h"
#include "progression/tutorial_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "tests/support/world.h"
#include "world/draw_map_path.h"

namespace courier::level_test {

using platform::GameObject;

/// How one test template is laid out.
struct TemplateLayout {
    // The defaults describe the plainest order: one pick-up and a male customer, with neither
    // detour nor bus.
    int pickPoints = 1;
    int orderCount = 1;
    bool bus = false;
    bool changeWay = false;
    bool customer = true;
    GenderType gender = GenderType::male;
};

/// What a template factory built, by template index: the roots in build order.
struct BuildLog {
    // Roots are only ever appended, so the counts cover what was built over the whole test,
    // including levels destroyed since. For what still lives, use LiveLevelNames.
    std::map<int, std::vector<platform::Ref<GameObject>>> roots;
    int Count(int index) const {
        // Looks the index up with find, as operator[] would add an empty list for a template that
        // was never built.
        auto it = roots.find(index);
        return it == roots.end() ? 0 : static_cast<int>(it->second.size());
    }
    int Total() const {
        int n = 0;
        for (auto& [index, list] : roots) n += static_cast<int>(list.size());
        return n;
    }
};

/// A template: root with a Level, pick points "Pick<i>" (each with a minimap item), a drop point "Drop"
/// carrying the customer (the Level finds both itself), optionally a detour point and a bus with a path.
inline LevelData::Factory MakeTemplate(int index, TemplateLayout layout, std::shared_ptr<BuildLog> log) {
    // The layout is captured by value and the log by shared pointer, so the factory stays valid
    // after the Options given to Build are gone.
    return [index, layout, log](platform::Engine& e) -> GameObject* {
        GameObject* root = e.CreateObject("LevelTemplate" + std::to_string(index));
        // Each template gets its own place along x (index 2 stands at 20), so a test can tell from
        // a position which one is in use.
        root->transform().localPosition = {10.0f * static_cast<float>(index), 0, 0};
        auto* level = root->AddComponent<Level>();
        level->levelName = "Order " + std::to_string(index + 1);
        level->orderCount = layout.orderCount;
        level->genderType = layout.gender;
        for (int i = 0; i < layout.pickPoints; ++i) {
            GameObject* pick = e.CreateObject("Pick" + std::to_string(i), root);
            // The item goes on the pick object itself, and the level gets the points in order,
            // Pick0 first.
            pick->AddComponent<platform::MinimapItem>();
            level->pickPoints.emplace_back(pick);
        }
        // Neither the drop point nor the customer is handed to the level here. Leaving the
        // customer out removes the whole "Drop" object, so the level then has nothing to find.
        if (layout.customer) {
            GameObject* drop = e.CreateObject("Drop", root);
            drop->AddComponent<platform::MinimapItem>();
            drop->AddComponent<Customer>();
        }
        if (layout.changeWay) {
            level->ChangeWay = true;
            level->fakePosition = e.CreateObject("Detour", root);
        }
        if (layout.bus) {
            level->isBusLevel = true;
            GameObject* bus = e.CreateObject("Bus", root);
            bus->AddComponent<MovingBus>();
            auto* path = bus->AddComponent<PathTween>();
            // Two waypoints over 8 seconds give the bus a short path of its own.
            path->waypoints = {{0, 0, 50}, {50, 0, 50}};
            path->duration = 8.0f;
            // The bus starts switched off, so it takes no part until something activates it.
            bus->SetActive(false);
            level->Bus = bus;
        }
        // Logged on each call, so a template built twice has two roots under the same index, in
        // build order.
        log->roots[index].emplace_back(root);
        return root;
    };
}

/// The scene, built in code. Each piece can be left out to show what happens without it.
class LevelScene : public ::testing::Test {
protected:
    // Cleared on both sides of a test: before it against leftovers from another fixture, after it
    // so that nothing is left for the next.
    void SetUp() override { ResetStatics(); }
    void TearDown() override { ResetStatics(); }

    static void ResetStatics() { ResetInterfaceStatics(); }

    struct Options {
        // Three plain templates unless a test gives its own list. An empty list is allowed and
        // leaves the sequence without levels.
        std::vector<TemplateLayout> templates = std::vector<TemplateLayout>(3);
        bool hud = true;
        bool timer = true;
        bool sequence = true;
        bool taskController = true;
        float orderDuration = 60.0f;
    };

    /// Builds the scene and runs its first frame (every Start).
    void Build(Options o) {
        {
            // The inner block matters: the scope must close before w.Step() below, so that every
            // reference is wired by the time the components start.
            platform::BuildScope scope(w.e());
            orders = w.e().CreateObject("OrderManager")->AddComponent<OrderManager>();
            // One record per template index: the saved level picks both at scene start.
            for (std::size_t i = 0; i < std::max<std::size_t>(o.templates.size(), 1); ++i) {
                // A fresh record for each index, so changing one in a test leaves the others
                // alone. The count is at least 1, so the order desk has a record even without
                // templates.
                auto r = std::make_shared<OrderData>();
                r->foodName = "Food" + std::to_string(i);
                r->orderDuration = o.orderDuration;
                orders->orderDataList_Bike.push_back(r);
            }
            orders->timeBetweenOrders = 2.0f;

            hub = w.e().CreateObject("GameManager")->AddComponent<GameManager>();
            hub->routes = w.e().CreateObject("MinimapRoute")->AddComponent<platform::MinimapRoute>();
            hub->minimapItem = w.e().CreateObject("Minimap")->AddComponent<platform::MinimapRenderer>();
            hub->_PlayerLine = Hidden("PlayerLine");
            hub->_mobileOutline = w.e().CreateObject("PhoneOutline")->AddComponent<OutlineStandIn>();
            // Off at the start, so a test that finds the outline on knows that the running code
            // switched it on.
            hub->_mobileOutline->SetEnabled(false);

            tutorial = w.e().CreateObject("Tutorial")->AddComponent<TutorialManager>();
            tutorial->StoreHand = Hidden("StoreHand");
            tutorial->AcceptOrderHand = Hidden("AcceptOrderHand");

            sound = w.e().CreateObject("Sound")->AddComponent<SoundManager>();
            route = w.e().CreateObject("RouteLine")->AddComponent<DrawMapPath>();
            clock = w.e().CreateObject("Clock")->AddComponent<DayCycleSystem>();
            if (o.taskController) task = w.e().CreateObject("Task")->AddComponent<TaskController>();

            // The timer is nested in the HUD block: with `hud` false there is no timer, whatever
            // `timer` says.
            if (o.hud) {
                ui = w.e().CreateObject("HUD")->AddComponent<UiManager>();
                ui->_OrderDetailCanvas = Hidden("OrderDetailCanvas");
                // The only one of the three order cards built visible: the HUD starts in the state
                // without an order.
                ui->_EmptyDetailCanvas = w.e().CreateObject("EmptyDetailCanvas");
                ui->_DeliveringCanvas = Hidden("DeliveringCanvas");
                ui->OrderText = w.e().CreateObject("OrderText")->AddComponent<platform::Text>();
                ui->storeBtn = Hidden("StoreButton");
                ui->RatingPanel = Hidden("RatingPanel");
                ui->IncreaseTime_Panel = Hidden("IncreaseTimePanel");
                ui->day_text = w.e().CreateObject("DayText")->AddComponent<platform::Text>();
                ui->DayCycleSystem = clock;
                auto* decline = w.e().CreateObject("DeclineButton")->AddComponent<platform::Button>();
                // Starts locked, so a test can see whether the code under test unlocks it.
                decline->interactable = false;
                ui->_DeclineBtn = decline;
                if (o.timer) {
                    GameObject* phone = w.e().CreateObject("PhoneTimer");
                    timer = phone->AddComponent<CountdownTimer>();
                    timer->timerText = Label("TimerText", phone);
                    timer->timerText2 = Label("TimerText2", phone);
                    timer->timerBar = Hidden("TimerBar");
                    ui->_countdownTimer = timer;
                }
            }
            if (o.sequence) {
                sequence = w.e().CreateObject("LevelSequence")->AddComponent<LevelSequenceManager>();
                for (std::size_t i = 0; i < o.templates.size(); ++i) {
                    const int index = static_cast<int>(i);
                    // The position in levelData and the index given to the factory are the same,
                    // so the log, the level names and the order records all agree on which
                    // template is meant.
                    sequence->levelData.push_back(
                        {"Template " + std::to_string(i), MakeTemplate(index, o.templates[i], built)});
                }
            }
        }
        // One frame after the scope has closed. State read after Build is therefore that of a
        // scene already running.
        w.Step();
    }
    void Build() { Build(Options{}); }

    /// An outline highlight stand-in: any behaviour switched on and off.
    class OutlineStandIn : public platform::Behaviour {};

    platform::Text* Label(const std::string& name, GameObject* parent) {
        return w.e().CreateObject(name, parent)->AddComponent<platform::Text>();
    }
    // The object is created active and switched off at once; inside a build scope both happen
    // before the scene comes alive.
    GameObject* Hidden(const std::string& name) {
        GameObject* o = w.e().CreateObject(name);
        o->SetActive(false);
        return o;
    }

    // ---- the player's steps ----
    /// The HUD's accept as the level sequence sees it: the cards, the flag, the phone, then the sequence.
    bool Accept() {
        // Each card is tested for null, so a test may take one away and still accept an order.
        if (ui) {
            if (ui->_DeliveringCanvas) ui->_DeliveringCanvas->SetActive(true);
            if (ui->_OrderDetailCanvas) ui->_OrderDetailCanvas->SetActive(false);
            if (ui->_EmptyDetailCanvas) ui->_EmptyDetailCanvas->SetActive(false);
        }
        // The flag goes up before the sequence is asked, so OnOrderAccepted already sees an
        // accepted order. If it refuses, only the flag is taken back; the cards and the timer stay
        // as changed.
        GlobalConstant::orderAccpted = true;
        if (timer) {
            // The countdown of the offer is stopped before the one for the running order begins;
            // the other way round would stop the new one.
            timer->StopAndHideTimer();
            timer->OrderStarted();
        }
        bool taken = sequence->OnOrderAccepted();
        if (!taken) GlobalConstant::orderAccpted = false;
        return taken;
    }
    void PickUpAll() {
        // The limit of ten keeps a sequence that never leaves the pick phase from hanging the
        // test. A layout with more pick-ups than that would need a higher limit.
        for (int i = 0; i < 10 && sequence->isPickPhase; ++i) sequence->OnItemPickedUp();
    }
    /// Accept, every pick-up and the delivery of the live level, then one frame.
    void PlayOneOrder() {
        // A failed ASSERT leaves this helper only, not the test that called it, so the steps after
        // the call still run.
        ASSERT_TRUE(Accept());
        PickUpAll();
        sequence->OnItemDelivered();
        // The frame lets work put off by the delivery, such as destroying the old level, take
        // effect before the test looks.
        w.Step();
    }

    // Null both without a sequence and while no level is current.
    Level* Live() const { return sequence ? sequence->currentLevel.get() : nullptr; }
    /// Live objects whose name starts with "Level_" (built templates).
    std::vector<std::string> LiveLevelNames() const {
        std::vector<std::string> names;
        w.engine->ForEachObject([&](const GameObject& o) {
            // Objects already marked for destruction are skipped, though they may exist until the
            // frame ends. rfind from position 0 is a plain prefix test; a root still called
            // "LevelTemplate0" does not match, having a T where the underscore should be.
            if (!o.destroyRequested() && o.name.rfind("Level_", 0) == 0) names.push_back(o.name);
        });
        return names;
    }
    // A missing HUD or label reads as an empty text, so tests that leave the HUD out can still
    // call this.
    std::string OrderText() const { return ui && ui->OrderText ? ui->OrderText->text : std::string(); }
    static bool Active(const platform::Ref<GameObject>& o) { return o && o->activeSelf(); }
    int Chimes() const {
        int n = 0;
        // The comparison counts as 0 or 1, so the sum is the number of times the order clip was
        // played, other clips ignored.
        for (auto& clip : sound->Played()) n += clip == sound->orderClip;
        return n;
    }

    // A member, so the engine exists before SetUp runs and is destroyed only after TearDown.
    testing_support::World w;
    std::shared_ptr<BuildLog> built = std::make_shared<BuildLog>();
    // Plain pointers to components of the world, filled in by Build. The task, ui, timer and
    // sequence pointers stay null when their option is off, and Accept, PickUpAll and PlayOneOrder
    // need a sequence.
    OrderManager* orders = nullptr;
    GameManager* hub = nullptr;
    TutorialManager* tutorial = nullptr;
    SoundManager* sound = nullptr;
    DrawMapPath* route = nullptr;
    DayCycleSystem* clock = nullptr;
    TaskController* task = nullptr;
    UiManager* ui = nullptr;
    CountdownTimer* timer = nullptr;
    LevelSequenceManager* sequence = nullptr;
};

}  // namespace courier::level_test
