// The shipped gameplay scene on a first run: the tutorial's panels, the offers that wait for the phone, and
// the autoplayer playing the first delivery through every step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "game/autoplay.h"
#include "interface/ui_manager.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "progression/tutorial_manager.h"
#include "tests/game/shipped_scene_fixture.h"

namespace courier {
namespace {

// Plays the gameplay scene for someone who has not done the tutorial and checks what the tutorial
// holds back and in what order it speaks. One test leaves the game alone and sees the first panel
// stay while the offer and the bag wait. The other lets the autoplayer make one delivery, reads
// the panel text after each frame, and compares the sequence and the save at the end.
class FirstRunTest : public testing_support::ShippedGameplayScene {
protected:
    FirstRunTest() : ShippedGameplayScene(0) {}

    /// The text of the tutorial panel on screen, or "" when none is.
    static std::string ShownPanel() {
        if (!TutorialManager::instance) return "";
        // Gives the first visible panel that has a Text component; a visible one without it is
        // passed over.
        for (auto& panel : TutorialManager::instance->tutorialPanels)
            if (panel && panel->activeInHierarchy())
                if (auto* text = panel->GetComponent<platform::Text>()) return text->text;
        return "";
    }
};

TEST_F(FirstRunTest, TheOffersWaitForThePhoneWhileTheFirstPanelAsksForTheJoystick) {
    // A returning player gets the first offer after two seconds, so five are enough to show that
    // it is being held back.
    w.Seconds(5.0f);
    UiManager* ui = UiManager::instance.get();
    ASSERT_TRUE(ui && TutorialManager::instance);
    EXPECT_EQ(ShownPanel(), "Push the joystick forward to walk");
    EXPECT_FALSE(ui->_OrderDetailCanvas->activeInHierarchy()) << "no offer before the phone is raised";
    ASSERT_TRUE(TutorialManager::instance->vehicleBagCollider);
    EXPECT_FALSE(TutorialManager::instance->vehicleBagCollider->enabled()) << "the bag waits for the hand-over";
    EXPECT_TRUE(GlobalConstant::canActiveTutorialLine);
}

TEST_F(FirstRunTest, TheAutoplayerWalksThroughEveryStepAndTheFirstDeliveryEndsTheTutorial) {
    auto* player = w.e().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
    player->deliveriesWanted = 1;
    bool done = false;
    std::string gaveUp;
    player->onDone = [&done] { done = true; };
    player->onGiveUp = [&gaveUp](const std::string& why) { gaveUp = why; };
    std::vector<std::string> panels;
    // At most 10,800 frames, three minutes at 60 a second, so a stuck run ends as a failure and
    // not as a hang. Giving up ends it sooner.
    for (int frame = 0; frame < 60 * 180 && !done && gaveUp.empty(); ++frame) {
        w.Step();
        const std::string shown = ShownPanel();
        // Notes a text only when it differs from the last one noted. Gaps without a panel are
        // skipped, so one that stays, or hides and comes back, is listed once.
        if (!shown.empty() && (panels.empty() || panels.back() != shown)) panels.push_back(shown);
    }
    ASSERT_TRUE(done) << "gave up: " << gaveUp;
    EXPECT_EQ(panels, (std::vector<std::string>{"Push the joystick forward to walk",
                                                "Walk to your bicycle's handlebar",
                                                "Press the get-in button to get on",
                                                "Tap the phone button to raise your phone",
                                                "Accept the order on your phone"}));
    EXPECT_EQ(ShownPanel(), "");
    EXPECT_EQ(PrefsManager::tutorialStatus(), 1);
    EXPECT_EQ(w.SavedInt("tutorial"), 1);
    EXPECT_EQ(w.SavedInt("FirstLevelComplete"), 1);
}

}  // namespace
}  // namespace courier
