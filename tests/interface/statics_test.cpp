// The game's one reset of its static fields: it restores every static a test may have touched, and no
// static of a game layer is left out of its layer's reset.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "core/haptics.h"
#include "core/hud.h"
#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "progression/currency_manager.h"
#include "progression/data_gp.h"
#include "progression/delivery_boy.h"
#include "progression/enhanced_store_manager.h"
#include "progression/game_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"
#include "tests/support/world.h"
#include "vehicles/game_control.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

// Returns the whole file as text. A file that cannot be opened gives an empty string instead of an
// error, so the layer loop below asserts that statics.cpp is not empty, while a header with no
// .cpp beside it just has no delegated reset to find.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every static a fixture used to reset by hand, set away from its start value; then the one reset.
TEST(GameStaticsTest, TheResetRestoresEveryStaticATestTouches) {
    testing_support::World world;
    // Counts calls of the shared listener. It has to stay 0 to the end: the reset must drop
    // listeners without raising their events.
    int calls = 0;
    auto listen = [&calls] { ++calls; };
    platform::GameObject* holder = world.e().CreateObject("holder");
    holder->SetActive(false);  // its components stay inert: no Awake sets the singletons on its own
    // One row of the table: `dirty` moves a group of statics off their start values, and `atStart`
    // is true when the whole group is back at them. A new static needs both halves, or the row
    // proves nothing about it.
    struct Static {
        const char* name;
        std::function<void()> dirty;
        std::function<bool()> atStart;
    };
    const std::vector<Static> statics = {
        {"GlobalConstant flags",
         [] {
             // The start values differ in kind: false, true and the text "OnBike". Each line
             // therefore writes the opposite, and clearing the key makes it unequal to its start
             // text.
             GlobalConstant::isPlayerOnVehicle = true;
             GlobalConstant::showGetinVehicleButton = false;
             GlobalConstant::bikeEnteranceKey.clear();
         },
         [] {
             return !GlobalConstant::isPlayerOnVehicle && GlobalConstant::showGetinVehicleButton &&
                    GlobalConstant::bikeEnteranceKey == "OnBike";
         }},
        {"Hud::instance", [&] { Hud::instance = holder->AddComponent<UiManager>(); },
         [] { return !Hud::instance; }},
        {"Hud bag events",
         [&] {
             Hud::BagPickup.Add(listen);
             Hud::BagPickupDeliveryBoy.Add(listen);
             Hud::BagDropOff.Add(listen);
         },
         [] {
             return Hud::BagPickup.Count() == 0 && Hud::BagPickupDeliveryBoy.Count() == 0 &&
                    Hud::BagDropOff.Count() == 0;
         }},
        {"remote settings",
         [] {
             // The start value here is 60, not zero, so 0 counts as changed.
             GARemoteconfig::inter_Frequency_Value = 0;
             // An empty listener is enough, since the check looks at Count() and not at what the
             // listener does.
             GARemoteconfig::OnRemoteSettingUpdate.Add([] {});
         },
         [] {
             return GARemoteconfig::inter_Frequency_Value == 60 &&
                    GARemoteconfig::OnRemoteSettingUpdate.Count() == 0;
         }},
        {"attribution counters", [] { AdjustTrackingManager::interCount = 3; },
         [] { return AdjustTrackingManager::interCount == 0; }},
        {"ad manager",
         [] {
             MaxAdsManager::IsInterPresent = true;
             MaxAdsManager::RestartMusic.Add([] {});
         },
         [] { return !MaxAdsManager::IsInterPresent && MaxAdsManager::RestartMusic.Count() == 0; }},
        {"rewarded result", [] { RewardedAdsController::RewardActionResult = [](bool) {}; },
         [] { return !RewardedAdsController::RewardActionResult; }},
        {"GameControl",
         [&] {
             GameControl::driving = true;
             GameControl::checkPointEvent.Add(listen);
         },
         [] { return !GameControl::driving && GameControl::checkPointEvent.Count() == 0; }},
        {"VehicleManager::instance",
         [&] { VehicleManager::instance = holder->AddComponent<VehicleManager>(); },
         [] { return !VehicleManager::instance; }},
        {"wallet events",
         [&] {
             CurrencyManager::OnMoneyChanged.Add([](int) {});
             EnhancedStoreManager::OnMoneyChanged.Add([](int) {});
             EnhancedStoreManager::OnItemPurchased.Add([](StoreItemPtr) {});
             EnhancedStoreManager::OnAdRequested.Add([](StoreItemPtr) {});
         },
         [] {
             return CurrencyManager::OnMoneyChanged.Count() == 0 &&
                    EnhancedStoreManager::OnMoneyChanged.Count() == 0 &&
                    EnhancedStoreManager::OnItemPurchased.Count() == 0 &&
                    EnhancedStoreManager::OnAdRequested.Count() == 0;
         }},
        {"cash data",
         [] {
             Data_GP::newCash = 5;
             Data_GP::_updateCashText.Add([] {});
         },
         [] { return Data_GP::newCash == 0 && Data_GP::_updateCashText.Count() == 0; }},
        {"progression flags",
         [] {
             GameManager::activeClockTime = true;
             DeliveryBoy::canPickItem = true;
         },
         [] { return !GameManager::activeClockTime && !DeliveryBoy::canPickItem; }},
    };
    // The groups are all changed before anything is checked, so a single reset has to restore them
    // together.
    for (const Static& s : statics) s.dirty();
    // Guards the table itself: a row whose `dirty` left the fields at their start values would
    // pass the check after the reset even if the reset did nothing.
    for (const Static& s : statics) EXPECT_FALSE(s.atStart()) << s.name << " was not changed by the test";
    ResetInterfaceStatics();
    for (const Static& s : statics) EXPECT_TRUE(s.atStart()) << s.name;
    EXPECT_EQ(calls, 0);
}

// A static field declared in a layer's header must be reset by that layer's reset: named in
// <layer>/statics.cpp, or in a Reset function of its class that statics.cpp calls.
TEST(GameStaticsTest, EveryStaticOfAGameLayerIsInItsLayersReset) {
    // From here the test works on source text, not on live objects: it reads headers and .cpp
    // files under the source root that the build passes in as a macro.
    const fs::path root(COURIER_SOURCE_DIR);
    // Scoped by DeliveryPay::HandOver, which sets it back as it goes: false outside a hand-over.
    const std::set<std::string> scoped = {"handingOver_"};
    // Group 1 is the type and group 2 the name: `static inline int interCount = 0;` gives "int"
    // and "interCount". The type may not contain "(", and the name must be followed by "=", ";" or
    // "{", so static functions do not match.
    const std::regex field(R"(^\s*static inline (?!const\b|constexpr\b)([^=;(]*?[\w>])\s+(\w+)\s*(=|;|\{))");
    // A line with a semicolon does not match, which leaves out forward declarations such as `class
    // Hud;`.
    const std::regex type(R"(^\s*(?:class|struct)\s+(\w+)\b[^;]*$)");
    std::vector<std::string> missing;
    for (const char* layer : {"core", "services", "vehicles", "world", "progression", "interface"}) {
        const std::string reset = Read(root / layer / "statics.cpp");
        ASSERT_FALSE(reset.empty()) << layer << "/statics.cpp";
        for (const auto& entry : fs::directory_iterator(root / layer)) {
            if (entry.path().extension() != ".h") continue;
            std::istringstream lines(Read(entry.path()));
            const std::string own = Read(fs::path(entry.path()).replace_extension(".cpp"));
            // The classes open at this line, outermost first, with the brace depth each opened at.
            std::vector<std::pair<std::string, int>> open;
            // `pending` holds a class name whose opening brace has not been reached yet, so a
            // brace on a later line still opens that class.
            std::string pending, line;
            int depth = 0;
            while (std::getline(lines, line)) {
                std::smatch m, t;
                if (std::regex_search(line, t, type)) pending = t[1];
                const bool isField = std::regex_search(line, m, field);
                for (char c : line) {
                    if (c == '{') {
                        // With `namespace courier {` at depth 1, a class inside it opens at depth
                        // 2 and is stored with 2. A method body then opens and closes at 3, which
                        // does not match the stored depth, and the brace closing at 2 pops the
                        // class.
                        ++depth;
                        if (!pending.empty()) open.emplace_back(pending, depth);
                        // Cleared at the first brace, so that the braces of the class's methods do
                        // not open the same class again.
                        pending.clear();
                    } else if (c == '}') {
                        if (!open.empty() && open.back().second == depth) open.pop_back();
                        --depth;
                    }
                }
                // The owner is read after the line's braces are counted. A field outside any class
                // is skipped.
                if (!isField || open.empty()) continue;
                std::string owner;
                // Nested classes are joined from the outside in, such as "Outer::Inner", to match
                // how statics.cpp has to spell them.
                for (const auto& [name, at] : open) owner += (owner.empty() ? "" : "::") + name;
                const std::string name = m[2];
                if (m[1].str().find('&') != std::string::npos || scoped.count(name)) continue;
                const bool named = reset.find(owner + "::" + name) != std::string::npos;
                // Delegation needs both halves: statics.cpp calls a Reset function of the owner
                // without arguments, as in `AdjustTrackingManager::ResetAll()`, and the .cpp
                // beside the header assigns or clears the field. Calling the Reset function alone
                // does not cover a field it forgets.
                const bool delegated =
                    std::regex_search(reset, std::regex(owner + R"(::Reset\w*\(\))")) &&
                    std::regex_search(own,
                                      std::regex(R"(\b)" + name + R"(\b\s*(=|\.Clear\(\)|\.clear\(\)))"));
                // Collected and not failed on the spot, so that one run lists the fields of all
                // layers.
                if (!named && !delegated) missing.push_back(std::string(layer) + ": " + owner + "::" + name);
            }
        }
    }
    // The lambda is called in place, and the message is built when the check fails.
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string all;
        for (const auto& m : missing) all += "\n  " + m;
        return "statics no reset restores:" + all;
    }();
}

}  // namespace
}  // namespace courier
