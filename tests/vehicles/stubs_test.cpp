/*
 * Runs a haptic call and a three-vehicle roster inside a simulated World and checks what comes
 * out: the effects the recording SDK received, the active objects, the rider's texture, the kind
 * flags and the stored preferences. The vibration cases write a slider value first and then make
 * one call. The roster tests build the scene, step it once so that the manager picks its starting
 * vehicle, and then switch by index. Both fixtures reset the vehicle statics before and after each
 * test, because static state would otherwise outlive the World that set it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/haptics.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdk/sdk_registry.h"
#include "core/global_constant.h"
#include "tests/support/world.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/skin_manager.h"
#include "vehicles/statics.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using testing_support::World;

// With saved false no key is written and value is ignored, so that case exercises the default
// rather than a stored 0.
struct VibrationCase {
    bool saved;
    float value;
    bool plays;
};

class VibrationGateTest : public ::testing::TestWithParam<VibrationCase> {
protected:
    void SetUp() override { ResetVehiclesStatics(); }
    void TearDown() override { ResetVehiclesStatics(); }
};

TEST_P(VibrationGateTest, PlaysWhenTheSavedSliderIsAboveZero) {
    const VibrationCase c = GetParam();
    World w;
    // Installed before the call under test, so that the recorder is already in place when the
    // effect is played.
    const auto sdk = platform::sdk::SdkRegistry::InstallRecording();
    if (c.saved) platform::PlayerPrefs::SetFloat("VibrationKey", c.value);
    Haptics::PlayVibration(HapticTypes::LightImpact);
    // Comparing the whole list, not just its size, also catches a wrong effect or one played
    // twice.
    std::vector<HapticTypes> expected;
    if (c.plays) expected.push_back(HapticTypes::LightImpact);
    EXPECT_EQ(sdk.haptics->played, expected);
}

// 0.99 and 0.5 would both truncate to 0 if the slider were handled as an integer, and would
// wrongly stay silent. 0 and -1 pin the other side of the limit.
INSTANTIATE_TEST_SUITE_P(Values, VibrationGateTest,
                         ::testing::Values(VibrationCase{false, 0, true},  // fresh install: default 1
                                           VibrationCase{true, 1.0f, true}, VibrationCase{true, 0.99f, true},
                                           VibrationCase{true, 0.5f, true}, VibrationCase{true, 0.0f, false},
                                           VibrationCase{true, -1.0f, false}));

// The index goes straight into the backend's committed data while the World is being built, as if
// an earlier run had stored it.
World SavedVehicle(int index) {
    return World([index](platform::MemoryPrefsBackend& b) {
        b.committed["SelectedVehicle"] = platform::PrefValue::Int(index);
    });
}

class VehicleRosterTest : public ::testing::Test {
protected:
    void SetUp() override { ResetVehiclesStatics(); }
    void TearDown() override { ResetVehiclesStatics(); }

    /// A bicycle, a motorbike and a car, each with its rider phone; started.
    void Build(World& w) {
        {
            // The manager's fields and roster are filled in after AddComponent, so all the wiring
            // stays inside this scope, which closes before the first step.
            platform::BuildScope scope(w.e());
            auto* go = w.e().CreateObject("Vehicles");
            vm = go->AddComponent<VehicleManager>();
            vm->skinManager = w.e().CreateObject("Skin")->AddComponent<SkinManager>();
            // The fixture shares this material with the skin manager, so a test can read the
            // applied texture from body.
            vm->skinManager->_playerMat = body;
            vm->skinManager->redTexture = "rider_red";
            vm->skinManager->yellowTexture = "rider_yellow";
            const VehicleType kinds[] = {VehicleType::Cycle, VehicleType::Motorcycle, VehicleType::Car};
            for (VehicleType kind : kinds) {
                auto* obj = w.e().CreateObject("Vehicle" + std::to_string(static_cast<int>(kind)));
                obj->AddComponent<MobilePhonePickUp>();
                vm->vehicle.push_back(Vehicle{"", kind, obj});
                // Pushed in roster order, so objs[i] is the object of index i: 0 bicycle, 1
                // motorbike, 2 car.
                objs.push_back(obj);
            }
        }
        w.Step();
    }
    // Counting the whole roster shows that the previous vehicle was switched off, which checking
    // the chosen one alone would miss.
    int ActiveCount() const {
        int n = 0;
        for (auto* o : objs) n += o->activeSelf() ? 1 : 0;
        return n;
    }

    VehicleManager* vm = nullptr;
    std::vector<platform::GameObject*> objs;
    std::shared_ptr<platform::Material> body = std::make_shared<platform::Material>();
};

TEST_F(VehicleRosterTest, StartsOnTheSavedVehicleWithItsKindFlagsAndPhone) {
    World w = SavedVehicle(2);
    Build(w);
    EXPECT_EQ(vm->currentVehicle.get(), objs[2]);
    EXPECT_EQ(ActiveCount(), 1);
    EXPECT_TRUE(vm->isCar);
    EXPECT_FALSE(vm->isCycle);
    EXPECT_FALSE(GlobalConstant::isBikerActive);  // a car rider wears the cyclist look
    // The phone must be the one on the chosen vehicle's own object, since all three carry one.
    EXPECT_EQ(vm->_mobilePhonePickUp.get(), objs[2]->GetComponent<MobilePhonePickUp>());
}

TEST_F(VehicleRosterTest, SelectingSwitchesTheOnlyActiveVehicleAndSavesTheChoice) {
    World w;
    Build(w);
    EXPECT_TRUE(vm->isCycle);
    vm->SelectVehicle(1);
    EXPECT_EQ(vm->currentVehicle.get(), objs[1]);
    EXPECT_EQ(ActiveCount(), 1);
    EXPECT_FALSE(vm->isCycle);
    EXPECT_FALSE(vm->isCar);
    EXPECT_TRUE(GlobalConstant::isBikerActive);
    EXPECT_EQ(w.SavedInt("SelectedVehicle", -1), 1);

    // Valid indexes are 0 to 2, so 3 and -1 are the nearest misses on either side.
    vm->SelectVehicle(3);  // outside the roster: nothing changes
    vm->SelectVehicle(-1);
    EXPECT_EQ(vm->currentVehicle.get(), objs[1]);
    EXPECT_EQ(w.SavedInt("SelectedVehicle", -1), 1);
}

// Bicycle and car share the red look, so the order 1, 2, 1, 0 makes the expected texture and flag
// change at every step.
TEST_F(VehicleRosterTest, TheRiderWearsTheLookOfTheVehicleKind) {
    World w;
    Build(w);
    struct Case {
        int index;
        const char* texture;
        bool biker;
    };
    // Back to the bicycle last: each look must replace the one before, not only be set once.
    for (const Case c : {Case{1, "rider_yellow", true}, Case{2, "rider_red", false}, Case{1, "rider_yellow", true},
                         Case{0, "rider_red", false}}) {
        SCOPED_TRACE(c.index);
        vm->SelectVehicle(c.index);
        EXPECT_EQ(body->mainTexture(), c.texture);
        EXPECT_EQ(GlobalConstant::isBikerActive, c.biker);
    }
}

TEST_F(VehicleRosterTest, ASavedIndexOutsideTheRosterFallsBackToTheFirstVehicleWithAnError) {
    // Capturing starts before Build, because the bad index is reported while the roster starts up.
    platform::LogCapture log;
    World w = SavedVehicle(7);
    Build(w);
    EXPECT_EQ(vm->currentVehicle.get(), objs[0]);
    EXPECT_TRUE(log.Contains("SelectedVehicle", platform::LogLevel::Error));
}

}  // namespace
}  // namespace courier
