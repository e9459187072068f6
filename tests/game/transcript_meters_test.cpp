/*
 * Tests what the transcript prints for a stamina bar and an energy pick-up. The test changes the
 * stamina or fires the pick-up's trigger by hand, then calls Frame(), which steps the world once
 * and returns the text printed for that step. The transcript object lives as long as the fixture
 * and compares against what it reported before, so the number and order of Frame() calls matter:
 * an extra call would swallow a line that a later check expects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "game/transcript.h"
#include "interface/increase_energy.h"
#include "interface/simple_stamina_ui.h"
#include "interface/statics.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/support/world.h"
#include "vehicles/simple_cycle_stamina.h"

namespace courier {
namespace {

using platform::GameObject;

/// A stamina bar and an energy pick-up, with the transcript reading them after every frame.
class TranscriptMetersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInterfaceStatics();
        world = std::make_unique<testing_support::World>();
        platform::BuildScope scope(world->e());
        stamina = world->e().CreateObject("Bicycle")->AddComponent<SimpleCycleStamina>();
        stamina->enableAutoSave = false;
        GameObject* hud = world->e().CreateObject("HUD");
        GameObject* bar = world->e().CreateObject("StaminaBar", hud);
        ui = bar->AddComponent<SimpleStaminaUI>();
        ui->staminaText = world->e().CreateObject("Level", bar)->AddComponent<platform::Text>();
        // Both labels are flagged as live read-outs; the empty frames expected below depend on
        // their text staying out of the transcript.
        ui->staminaText->liveReadout = true;
        ui->speedText = world->e().CreateObject("Speed", bar)->AddComponent<platform::Text>();
        ui->speedText->liveReadout = true;
        GameObject* can = world->e().CreateObject("EnergyPickUp_1");
        // The can and the walker stand 100 units apart on both x and z, so stepping the world does
        // not bring them together and the trigger fires when the test calls it.
        can->transform().SetPosition({50, 0, 50});
        can->AddComponent<platform::SphereCollider>()->isTrigger = true;
        pickUp = can->AddComponent<IncreaseEnergy>();
        pickUp->isEnergy = true;
        walker = world->e().CreateObject("Player");
        walker->tag = "Player";
        walker->transform().SetPosition({-50, 0, -50});
    }
    void TearDown() override {
        // The world goes first, so the reset also wipes anything its objects leave in the statics
        // while they are destroyed.
        world.reset();
        ResetInterfaceStatics();
    }
    /// Steps a frame and returns what the transcript printed for it.
    std::string Frame() {
        world->Step(0.02f);
        // Emptied before each print, so the result holds one frame's text and an empty string
        // means nothing was reported.
        out.str("");
        transcript.Present(world->e());
        return out.str();
    }

    std::unique_ptr<testing_support::World> world;
    SimpleCycleStamina* stamina = nullptr;
    SimpleStaminaUI* ui = nullptr;
    IncreaseEnergy* pickUp = nullptr;
    GameObject* walker = nullptr;
    std::ostringstream out;
    // Must stay below out: members are initialised in declaration order, and this one is built
    // from the stream.
    Transcript transcript{out};
};

TEST_F(TranscriptMetersTest, TheBarPrintsByTenthsWithEveryRiseAndEachPickUpUsed) {
    EXPECT_NE(Frame().find("HUD/StaminaBar: 100 %"), std::string::npos);
    stamina->SetStamina(95);
    EXPECT_EQ(Frame(), "") << "inside the top tenth, and the live read-outs stay out";
    // 91 to 100 count as one tenth, as if rounded up: 95 and 91 both give 10, while 90 gives 9 and
    // is printed.
    stamina->SetStamina(91);
    EXPECT_EQ(Frame(), "");
    stamina->SetStamina(90);
    EXPECT_NE(Frame().find("HUD/StaminaBar: 90 %"), std::string::npos);
    // This frame's text is dropped; the call makes 12 the last reported value for the hide and
    // show below.
    stamina->SetStamina(12);
    Frame();

    ui->gameObject()->SetActive(false);
    EXPECT_EQ(Frame(), "");
    ui->gameObject()->SetActive(true);
    EXPECT_EQ(Frame(), "") << "shown again unchanged: nothing new to say";

    // The refill adds 10 to the 12 set above, hence 22 % in the bar's line, next to the pick-up's
    // own line.
    pickUp->OnTriggerEnter(walker->AddComponent<platform::BoxCollider>());
    const std::string used = Frame();
    EXPECT_NE(used.find("HUD/StaminaBar: 22 % (stamina refilled +10)"), std::string::npos) << used;
    EXPECT_NE(used.find("energy pick-up EnergyPickUp_1 used: +10 stamina"), std::string::npos) << used;
    EXPECT_EQ(Frame(), "") << "a pick-up is reported once";
    stamina->SetStamina(0);
    EXPECT_NE(Frame().find("HUD/StaminaBar: 0 %"), std::string::npos);
}

}  // namespace
}  // namespace courier
