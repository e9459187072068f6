// The star-rating panel and the review prompt: one rating per install, what each rating shows and reports,
// and a request error that ends the prompt quietly.

#include "interface/rating_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdk/sdk_registry.h"
#include "services/analytics_manager.h"
#include "services/remote_config.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using Names = std::vector<std::string>;
using platform::GameObject;

// Each test gets its own world and recording services, and `panel` points at the panel built last.
// The tests compare whole lists of recorded names, so an extra or reordered report fails them.
class RatingPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdk = platform::sdk::SdkRegistry::InstallRecording();
        firebasecall::firebaseInitialized = true;
        // Comes back as "GA_Value: 2" in the expected rating report.
        GARemoteconfig::rating_number = 2;
        world.e().CreateObject("Analytics")->AddComponent<AnalyticsManager>();
        // Drops whatever was recorded while the manager was added, so the lists hold just what the
        // test causes.
        sdk.analytics->records.clear();
    }
    void TearDown() override { firebasecall::firebaseInitialized = false; }

    /// A hidden panel of five hidden stars, with its popup and hand.
    Rateus* Build() {
        auto& e = world.e();
        GameObject* go = e.CreateObject("RatingPanel");
        // Inactive before the component is added, so its opening code waits until a test activates
        // the panel, when stars, popup and hand are in place.
        go->SetActive(false);
        panel = go->AddComponent<Rateus>();
        for (int i = 0; i < 5; ++i) {
            GameObject* star = e.CreateObject("Star" + std::to_string(i), go);
            star->SetActive(false);
            panel->stars.push_back(star);
        }
        panel->rateUsPopup = e.CreateObject("Popup", go);
        panel->rateUsPopup->SetActive(false);
        // Not a child of the panel, so hiding the panel does not hide it.
        panel->hand = e.CreateObject("Hand");
        return panel;
    }
    int StarsShown() const {
        int n = 0;
        for (auto& s : panel->stars) n += s->activeSelf();
        return n;
    }
    Names Design() const { return sdk.analytics->Names("design"); }

    testing_support::World world;
    platform::sdk::RecordingSdk sdk;
    Rateus* panel = nullptr;
};

TEST_F(RatingPanelTest, EachRatingShowsItsStarsSavesAndReports) {
    struct Case {
        int rating, stars;
        bool popup;
    };
    // Ratings are held to 1 to 5 stars: 0 and -4 show one, 9 shows five. The popup starts at four.
    for (const Case& c : {Case{0, 1, false}, Case{-4, 1, false}, Case{3, 3, false}, Case{4, 4, true},
                          Case{5, 5, true}, Case{9, 5, true}}) {
        SCOPED_TRACE(c.rating);
        // A rating already saved would make the next panel hide itself on opening, so each case
        // starts without one.
        platform::PlayerPrefs::DeleteKey("RATEUSCONTER");
        sdk.analytics->records.clear();
        Build()->gameObject()->SetActive(true);
        panel->RateUsButton(c.rating);
        EXPECT_EQ(StarsShown(), c.stars);
        EXPECT_EQ(panel->rateUsPopup->activeSelf(), c.popup);
        EXPECT_FALSE(panel->hand->activeSelf());
        EXPECT_EQ(platform::PlayerPrefs::GetInt("RATEUSCONTER"), 1);
        const std::string s = std::to_string(c.stars);
        // The design event of the panel reaches the app-analytics service too, before the rating text.
        EXPECT_EQ(sdk.analytics->Names("app"),
                  (Names{"rateuspanel_opened", "RateUS_Count : " + s + " | GA_Value: 2"}));
        EXPECT_EQ(sdk.analytics->Names("ga_design"), Names{"Rating_" + s + "_Star"});
        EXPECT_EQ(Design(), Names{"rateuspanel_opened"});
        platform::Destroy(panel->gameObject());
        // Lets the destruction finish before the next case builds its own panel.
        world.Step();
    }
}

TEST_F(RatingPanelTest, AfterARatingThePanelHidesAtOnceAndReportsNoOpening) {
    Build()->gameObject()->SetActive(true);
    panel->RateUsButton(2);
    panel->gameObject()->SetActive(false);
    // Cleared after the first opening and its rating, so an empty list below speaks for the second
    // opening alone.
    sdk.analytics->records.clear();
    // Switched on by hand, so finding it off afterwards shows that the opening hid it.
    panel->hand->SetActive(true);
    panel->gameObject()->SetActive(true);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->hand->activeSelf());
    EXPECT_TRUE(Design().empty());
}

TEST_F(RatingPanelTest, ButtonsReportTheirChoice) {
    Build()->gameObject()->SetActive(true);
    panel->RateUsClicked();
    panel->MayBeLaterClicked();
    EXPECT_EQ(Design(), (Names{"rateuspanel_opened", "rateus_clicked", "maybelater_clicked"}));
}

TEST_F(RatingPanelTest, ThePromptLaunchesWhenTheRequestAnswersAndGivesUpOnAnError) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        // The second round would otherwise still hold the request and launch of the first.
        sdk.review->calls.clear();
        sdk.review->failRequests = fail;
        world.e().CreateObject("Review")->AddComponent<rmanger>();
        world.Step();
        EXPECT_EQ(sdk.review->calls, fail ? Names{"request"} : (Names{"request", "launch 1"}));
    }
}

}  // namespace
}  // namespace courier
