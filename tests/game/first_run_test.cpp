// The shipped gameplay scene on a first run: the tutorial's panels and the offers that wait for the phone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "interface/ui_manager.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "progression/tutorial_manager.h"
#include "tests/game/shipped_scene_fixture.h"

namespace courier {
namespace {

class FirstRunTest : public testing_support::ShippedGameplayScene {
protected:
    FirstRunTest() : ShippedGameplayScene(0) {}

    /// The text of the tutorial panel on screen, or "" when none is.
    static std::string ShownPanel() {
        if (!TutorialManager::instance) return "";
        for (auto& panel : TutorialManager::instance->tutorialPanels)
            if (panel && panel->activeInHierarchy())
                if (auto* text = panel->GetComponent<platform::Text>()) return text->text;
        return "";
    }
};

TEST_F(FirstRunTest, TheOffersWaitForThePhoneWhileTheFirstPanelAsksForTheJoystick) {
    w.Seconds(5.0f);
    UiManager* ui = UiManager::instance.get();
    ASSERT_TRUE(ui && TutorialManager::instance);
    EXPECT_EQ(ShownPanel(), "Push the joystick forward to walk");
    EXPECT_FALSE(ui->_OrderDetailCanvas->activeInHierarchy()) << "no offer before the phone is raised";
    ASSERT_TRUE(TutorialManager::instance->vehicleBagCollider);
    EXPECT_FALSE(TutorialManager::instance->vehicleBagCollider->enabled()) << "the bag waits for the hand-over";
    EXPECT_TRUE(GlobalConstant::canActiveTutorialLine);
}

}  // namespace
}  // namespace courier
