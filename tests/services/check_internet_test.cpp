/*
 * Runs the connectivity watcher against a network state the tests switch, and follows its panel
 * and its count of finished checks. Activation switches the host on and starts a single chain of
 * checks, the first after 5 s and the next ones 10 s apart while online. A check that finds no
 * network raises the panel and ends the chain until a button call starts it again. The last test
 * is separate: it ties the medium-rectangle ad view to its panel being switched on and off.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "services/check_internet.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::PlayerPrefs;
using platform::sdk::AdFormat;
using platform::sdk::Reachability;
using platform::sdk::SdkRegistry;

/// The watcher, switched off with its panel as the HUD builds it.
class CheckInternetTest : public ServicesTest {
protected:
    // The host is off before the watcher is added, and it stays off until InternetPanelActivation
    // switches it on. The panel starts hidden, so a visible one is the work of a check.
    void Build() {
        platform::BuildScope scope(world.e());
        host = world.e().CreateObject("CheckInternet");
        host->SetActive(false);
        watcher = host->AddComponent<CheckInternet>();
        CheckInternet::instance = watcher;
        panel = world.e().CreateObject("NoInternetPanel");
        panel->SetActive(false);
        watcher->PanelToShow = panel;
    }
    void Offline(bool off) {
        SdkRegistry::SetReachability(off ? Reachability::NotReachable
                                         : Reachability::ReachableViaLocalAreaNetwork);
    }
    bool PanelUp() const { return panel->activeSelf(); }

    platform::GameObject* host = nullptr;
    platform::GameObject* panel = nullptr;
    CheckInternet* watcher = nullptr;
};

TEST_F(CheckInternetTest, OfflineAtStartShowsThePanelAndRetryHidesItOnceTheNetworkIsBack) {
    Build();
    Offline(true);
    world.e().SetTimeScale(0.0f);  // real time: a paused game is checked too
    watcher->InternetPanelActivation();
    ASSERT_TRUE(host->activeSelf());
    // The waits of 4.9 s and then 0.2 s bracket the first check at 5 s.
    world.Seconds(4.9f);
    EXPECT_FALSE(PanelUp());
    world.Seconds(0.2f);
    EXPECT_TRUE(PanelUp());
    EXPECT_FALSE(watcher->Running) << "the chain stops until a button";
    world.Seconds(30.0f);
    EXPECT_EQ(watcher->checksDone, 1);

    Offline(false);
    watcher->Retry();
    // The check after Retry comes a short moment later, between 0.05 s and 0.15 s after the press,
    // and it is this check, not the press, that hides the panel.
    world.Seconds(0.05f);
    EXPECT_TRUE(PanelUp());
    world.Seconds(0.1f);
    EXPECT_FALSE(PanelUp());
    EXPECT_TRUE(watcher->Running);
    EXPECT_EQ(watcher->waitTime, 10.0f);
    world.Seconds(30.0f);
    // The 2 are the offline check and the one from Retry; the 3 are the checks about 10, 20 and 30
    // s after that one.
    EXPECT_EQ(watcher->checksDone, 2 + 3) << "every 10 s while online";
}

// Each press used to start one more chain, all polling for the rest of the run.
TEST_F(CheckInternetTest, ButtonPressesNeverStackChecks) {
    Build();
    watcher->InternetPanelActivation();
    world.Seconds(5.1f);
    ASSERT_EQ(watcher->checksDone, 1);
    // The presses take five frames while the chain is already waiting. The next check is due about
    // 15 s after activation, so the count reaches 2 there, and the following 20 s add two more.
    for (int i = 0; i < 5; ++i) {
        watcher->checkagain();
        watcher->Retry();  // ignored: a check is under way
        world.Step();
    }
    world.Seconds(10.1f);
    EXPECT_EQ(watcher->checksDone, 2) << "one chain, one check per wait";
    world.Seconds(20.0f);
    EXPECT_EQ(watcher->checksDone, 4);

    Offline(true);  // a press while offline with the panel up checks after the current wait
    world.Seconds(10.0f);
    ASSERT_TRUE(PanelUp());
    const int checks = watcher->checksDone;
    watcher->checkagain();
    // Two presses in a row still start one chain, so one wait of 10 s adds one check.
    watcher->checkagain();
    world.Seconds(10.1f);
    EXPECT_EQ(watcher->checksDone, checks + 1);
}

TEST_F(CheckInternetTest, TheRemoteSwitchAndRemovedAdsKeepItQuiet) {
    struct Case {
        const char* what;
        int remote, removeAds;
        bool on;
    };
    // The two switches act at different points: the remote one keeps the host off, while removed
    // ads let it come on but no check is counted.
    const Case cases[] = {{"switched off remotely", 0, 0, false}, {"ads removed", 1, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        Offline(true);
        GARemoteconfig::internet_check = c.remote;
        PlayerPrefs::SetInt("RemoveAdsPurchased", c.removeAds);
        watcher->InternetPanelActivation();
        EXPECT_EQ(host->activeSelf(), c.on);
        // Long enough for the first check at 5 s to have happened if it were going to.
        world.Seconds(12.0f);
        EXPECT_FALSE(PanelUp());
        EXPECT_EQ(watcher->checksDone, 0);
        // Both objects go, and the step lets the removal take effect before the next row builds
        // its own pair.
        platform::Destroy(host);
        platform::Destroy(panel);
        world.Step();
    }
}

TEST_F(CheckInternetTest, TheMediumRectangleFollowsItsPanelAndTheRemoteSwitch) {
    platform::sdk::SdkSettings settings = TestSettings();
    // A real unit id is needed for the medium rectangle to load. The SDK is installed again before
    // the manager is spawned, so that the manager starts with these settings.
    settings.maxMRecAdUnitId = "max-mrec";
    sdk = SdkRegistry::InstallRecording(settings);
    Spawn<MaxAdsManager>("MaxAdsManager");
    world.Seconds(3.5f);
    auto* holder = world.e().CreateObject("ResultPanel");
    holder->SetActive(false);
    holder->AddComponent<MediumBanner>();
    for (bool remote : {true, false}) {
        SCOPED_TRACE(remote ? "switch on" : "switch off");
        firebasecall::maxMrec_Status = remote;
        holder->SetActive(true);
        EXPECT_EQ(sdk.primaryAds->IsViewVisible(AdFormat::MRec), remote);
        // Shown directly on the network, so the row with the switch off also has a visible view
        // for the panel to hide.
        sdk.primaryAds->ShowView(AdFormat::MRec);
        holder->SetActive(false);
        EXPECT_FALSE(sdk.primaryAds->IsViewVisible(AdFormat::MRec)) << "hidden whatever the switch";
    }
}

}  // namespace
}  // namespace courier::services_test
