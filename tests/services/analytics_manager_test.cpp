/*
 * Checks how game events fan out to the analytics services, reading back what the fixture's
 * recording SDK received for each kind of record. The first group follows the dispatcher from its
 * start through the delayed activation of the third service, and then down to JSON lines on disk.
 * The second group starts with the services already up and compares the names and nested payloads
 * they get from one call. Much of the state is static (the dispatcher instance, the readiness
 * flags, the waiting reports), so set-up order decides which service sees an event.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

namespace fs = std::filesystem;
using platform::sdk::SdkRegistry;

// The last name in the path becomes a string value and the names before it become nested keys, so
// four names give three objects inside each other. One name has no key to sit under and gives a
// bare JSON string, and an empty path gives empty text rather than an empty object.
TEST(AppmetricaPayloadTest, PathBecomesNestedObjects) {
    struct Case {
        std::vector<std::string> path;
        const char* payload;
    };
    // The paths are ordinary literals and most payloads are raw ones, so they read differently:
    // "tab\there" holds a real tab character, while its payload holds a backslash and a t, the
    // JSON escape. An empty name in the middle stays as an empty key, which keeps the depth of an
    // ad record the same with or without a placement.
    const Case cases[] = {
        {{"Max", "Interstitial", "accept_order", "Show"},
         R"({"Max":{"Interstitial":{"accept_order":"Show"}}})"},
        {{"Level_4", "pause_game"}, R"({"Level_4":"pause_game"})"},
        {{"only"}, R"("only")"},
        {{"Admob", "AppOpen", "", "Show"}, R"({"Admob":{"AppOpen":{"":"Show"}}})"},
        // Item and placement names are scene data: a quote, a backslash or a slash stays inside its string.
        {{"Max", "Rewarded", "a\"b", "Show"}, R"({"Max":{"Rewarded":{"a\"b":"Show"}}})"},
        {{"Level_2", "bag_buy_Back\\Pack/2"}, R"({"Level_2":"bag_buy_Back\\Pack/2"})"},
        {{"Extras", "tab\there"}, R"({"Extras":"tab\there"})"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AppmetricaAnalytics::BuildPayload(c.path), c.payload);
}

class AnalyticsManagerTest : public ServicesTest {};

TEST_F(AnalyticsManagerTest, StartSendsGameOpenAndWakesTheThirdServiceAfterThreeAndAHalfSeconds) {
    auto* am = Spawn<AnalyticsManager>("Analytics");
    EXPECT_EQ(AnalyticsManager::instance.get(), am);
    world.Step();
    // The first step runs the dispatcher's start, and the design service gets its event at once,
    // without the wait the third service has.
    EXPECT_EQ(Names("design"), (std::vector<std::string>{"_gameopen"}));

    AnalyticsManager::AppMetricaExtraEvent({"AB_Tests", "k", "early"});
    // The two waits sit on either side of 3.5 s: 3.4 s is just short of it and 0.2 s more is just
    // past it, so frame rounding cannot decide the result.
    world.Seconds(3.4f);
    AnalyticsManager::AppMetricaExtraEvent({"AB_Tests", "k", "later"});
    EXPECT_TRUE(sdk.analytics->OfKind("third").empty()) << "nothing reaches the service before it is up";
    // The three are the start event's copy for this service, "early" and "later".
    EXPECT_EQ(AppmetricaAnalytics::waitingReports(), 3u);
    world.Seconds(0.2f);
    // Sent after the activation, so it must land behind the queued reports and not overtake them.
    AnalyticsManager::AppMetricaExtraEvent({"AB_Tests", "k", "after"});
    // What was reported in the first seconds waited and went out, in order, at the activation.
    std::vector<std::string> payloads;
    for (const auto& r : sdk.analytics->OfKind("third")) {
        // The record's name is the event group, and its first parameter carries the JSON payload
        // as the value.
        EXPECT_EQ(r.name, "Extras");
        payloads.push_back(r.params.at(0).second);
    }
    EXPECT_EQ(payloads, (std::vector<std::string>{R"({"Level_1":"_gameopen"})", R"({"AB_Tests":{"k":"early"}})",
                                                  R"({"AB_Tests":{"k":"later"}})", R"({"AB_Tests":{"k":"after"}})"}));
    EXPECT_EQ(AppmetricaAnalytics::waitingReports(), 0u);
}

// Ten seconds of frames at time scale 0 add nothing to the countdown. Once time runs again the
// full 3.5 s still has to pass, which 3.6 s covers.
TEST_F(AnalyticsManagerTest, ActivationWaitsOnGameTime) {
    Spawn<AnalyticsManager>("Analytics");
    world.Step();
    world.e().SetTimeScale(0.0f);
    world.Seconds(10.0f);
    EXPECT_FALSE(AppmetricaAnalytics::IsInitialized);
    world.e().SetTimeScale(1.0f);
    world.Seconds(3.6f);
    EXPECT_TRUE(AppmetricaAnalytics::IsInitialized);
}

TEST_F(AnalyticsManagerTest, NewestDispatcherWinsAndSurvivesSceneLoads) {
    auto* first = Spawn<AnalyticsManager>("A1");
    auto* second = Spawn<AnalyticsManager>("A2");
    EXPECT_EQ(AnalyticsManager::instance.get(), second);
    // The scene is empty, so whatever is still there after the load was carried across it, not
    // built again.
    world.e().AddScene("empty", [](platform::Engine&) {});
    world.e().LoadSceneNow(0);
    world.Step();
    EXPECT_EQ(AnalyticsManager::instance.get(), second);
    // The first dispatcher lost the instance but is not destroyed by the second, so its pointer
    // can still be used here.
    EXPECT_NE(first->gameObject(), nullptr);
}

// The name joins network, format, action and placement with underscores, and an empty placement
// still gets its separator. The test spawns no dispatcher, so the static call has to work without
// one.
TEST_F(AnalyticsManagerTest, AdEventNameEndsInSeparatorForEmptyPlacement) {
    AnalyticsManager::SendAdEvent("Admob", "AppOpen", "Show", "");
    EXPECT_EQ(Names("ad"), (std::vector<std::string>{"Admob_AppOpen_Show_"}));
}

TEST_F(AnalyticsManagerTest, DesignAndProgressionEventsAppendJsonLinesToTheSaveFolder) {
    const fs::path dir = fs::temp_directory_path() / "courier-analytics-manager-test";
    // Events are appended, so lines left by a run that stopped early would be counted again. A
    // failed ASSERT returns before the removal at the end, which is why the folder is emptied here
    // too.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The file-backed services have to be in place before the dispatcher starts, or "_gameopen"
    // would go to the recording ones and the file would hold two lines of interest, not three.
    SdkRegistry::InstallFileBacked(dir, TestSettings());
    auto* am = Spawn<AnalyticsManager>("Analytics");
    world.Step();  // "_gameopen"
    world.Seconds(1.0f);
    am->SentNewDesignEvent("ft_joystick");
    // One step between the two events puts them in neighbouring frames, which the time and frame
    // checks below rely on.
    world.Step();
    am->SentNewProgressionEvent("accepted_order_3");

    // The file is read while the services are still installed, so an event has to be on disk soon
    // after it is sent, not at shutdown.
    std::ifstream in(dir / "events.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        // This form of parse throws on malformed text, so a broken line of any kind fails the test
        // even if the filter below would have dropped it.
        nlohmann::json j = nlohmann::json::parse(line);
        if (j["kind"] == "design" || j["kind"] == "progression") lines.push_back(j);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "_gameopen");
    EXPECT_EQ(lines[1]["kind"], "design");
    EXPECT_EQ(lines[1]["name"], "ft_joystick");
    EXPECT_EQ(lines[2]["kind"], "progression");
    EXPECT_EQ(lines[2]["name"], "accepted_order_3");
    // The design event was sent one step of 1/60 s before the present moment, hence the
    // subtraction. The progression event was sent in the current frame, so its frame number is one
    // higher.
    EXPECT_NEAR(lines[1]["time"].get<double>(), world.e().realtimeSinceStartup() - 1.0 / 60, 1e-3);
    EXPECT_EQ(lines[2]["frame"].get<std::int64_t>(), lines[1]["frame"].get<std::int64_t>() + 1);
    for (const auto& l : lines) {
        EXPECT_TRUE(l["time"].is_number());
        EXPECT_TRUE(l["frame"].is_number_integer());
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace courier::services_test

namespace courier::services_test {
namespace {

/// The dispatcher with the app-analytics service up and the third service active.
class FanOutTest : public ServicesTest {
protected:
    // The base set-up comes first because it provides the world and the recording SDK. Activating
    // by hand skips the 3.5 s wait, and clearing the records last drops whatever the set-up itself
    // sent. The tests on this fixture do not step the world, so the start event does not mix into
    // their lists.
    void SetUp() override {
        ServicesTest::SetUp();
        am = Spawn<AnalyticsManager>("Analytics");
        firebasecall::firebaseInitialized = true;
        AppmetricaAnalytics::Activate();
        sdk.analytics->records.clear();
    }
    // Returns the payloads sent to the third service under one event group, in the order they were
    // sent. A record without parameters makes at(0) throw.
    std::vector<std::string> Third(std::string_view name) const {
        std::vector<std::string> out;
        for (const auto& r : sdk.analytics->OfKind("third"))
            if (r.name == name) out.push_back(r.params.at(0).second);
        return out;
    }
    AnalyticsManager* am = nullptr;
};

TEST_F(FanOutTest, DesignAndProgressionReachAllThreeServicesUnderTheOrderNumber) {
    // The stored order number becomes the outer key for the third service, so 4 gives "Level_4".
    // The other services get the bare event name.
    platform::PlayerPrefs::SetInt("taskStatus", 4);
    am->SentNewDesignEvent("pause_game");
    am->SentNewProgressionEvent("accepted_order_4");
    EXPECT_EQ(Names("design"), (std::vector<std::string>{"pause_game"}));
    EXPECT_EQ(Names("progression"), (std::vector<std::string>{"accepted_order_4"}));
    EXPECT_EQ(Names("app"), (std::vector<std::string>{"pause_game", "accepted_order_4"}));
    // The group depends on the kind of event: design events go under "Extras" and progression
    // events under "GameData".
    EXPECT_EQ(Third("Extras"), (std::vector<std::string>{R"({"Level_4":"pause_game"})"}));
    EXPECT_EQ(Third("GameData"), (std::vector<std::string>{R"({"Level_4":"accepted_order_4"})"}));

    // Clearing the flag stops one service and must not hold back the rest: the app list stays at
    // two names while the design list grows.
    firebasecall::firebaseInitialized = false;
    am->SentNewDesignEvent("ft_joystick");
    EXPECT_EQ(Names("app").size(), 2u) << "the app-analytics service is skipped while not ready";
    EXPECT_EQ(Names("design").back(), "ft_joystick");
}

// The flat name keeps the argument order, action then placement, while the nested payload swaps
// them so that the action is the innermost value.
TEST_F(FanOutTest, AdEventPutsThePlacementBeforeTheAction) {
    AnalyticsManager::SendAdEvent("Max", "Interstitial", "Show", "accept_order");
    AnalyticsManager::SendAdEvent("Admob", "AppOpen", "Show", "");
    EXPECT_EQ(Third("AdsData"), (std::vector<std::string>{R"({"Max":{"Interstitial":{"accept_order":"Show"}}})",
                                                          R"({"Admob":{"AppOpen":{"":"Show"}}})"}));
    EXPECT_EQ(Names("app"), (std::vector<std::string>{"Max_Interstitial_Show_accept_order", "Admob_AppOpen_Show_"}));
    EXPECT_EQ(Names("ad"), Names("app"));
}

TEST_F(FanOutTest, AStoreItemNameWithAQuoteKeepsItsRecordWhole) {
    am->SentNewDesignEvent(R"(bag_buy_Big "Red" Bag\2)");
    const auto extras = Third("Extras");
    ASSERT_EQ(extras.size(), 1u);
    // With the last argument false, parse returns a discarded value instead of throwing, so a
    // failure can print the broken payload.
    const auto parsed = nlohmann::json::parse(extras[0], nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << extras[0];
    EXPECT_EQ(parsed["Level_1"], R"(bag_buy_Big "Red" Bag\2)");
}

TEST_F(FanOutTest, HelpersWithoutCallersSendTheirNames) {
    am->CustomScreenEvent("store");
    am->CustomBtnEvent("play");
    am->CustomOtherEvent("x");
    am->SentDesignEvent("lvl", 3);
    am->GA_InterstitialEvent("p");
    am->FB_InterstitialEvent("p");
    am->SendNewAdEvent("Max", "p");
    am->ProgressionEvent(AnalyticsManager::eventType::LevelFail, 7, "Free");
    // The unsupported step has to leave no trace, so the lists below hold a single "Order_" entry,
    // the one from the LevelFail call.
    am->ProgressionEvent(AnalyticsManager::eventType::LevelTie, 7, "Free");  // not a step it sends
    am->GA_ProgressionEvent(2, "Fail", "Free", 7);
    am->FB_ProgressionEvent("Free", "win", 7);
    am->AppMetricaProgressionEvent(AnalyticsManager::eventType::LevelStart, 2);
    am->ProgressionEventAppMetrica_withMode(AnalyticsManager::eventType::SkipLevel, "Free", 2);
    // Lists follow the order of the calls. Names can differ by service: CustomOtherEvent("x")
    // arrives here as "rm_Other_x" and in the ga_design list as plain "x".
    EXPECT_EQ(Names("app"), (std::vector<std::string>{"rm_SCREEN_store", "rm_BTN_play", "rm_Other_x", "lvl3",
                                                      "ADS_INTER_p", "_int_show_p", "Order_Fail_7Free",
                                                      "Free_win7"}));
    EXPECT_EQ(Names("ga_design"),
              (std::vector<std::string>{"rm_SCREEN_store", "rm_BTN_play", "x", "lvl3", "ADS_INTER_p", "_int_show_p",
                                        "Order_Fail_7Free", "Free_lvl7_Fail"}));
    // GA_ProgressionEvent(2, "Fail", "Free", 7) is spelled two ways: "Free_lvl7_Fail" as a design
    // event and "Free_Fail7" here. Its first argument, 2, shows up in neither.
    EXPECT_EQ(Names("ga_progression"), (std::vector<std::string>{"Order_Fail_7Free", "Free_Fail7"}));
    EXPECT_EQ(Third("AdsData"), (std::vector<std::string>{R"("_int_showp")"}));
    // These keys have their own spelling: "Level7" without an underscore, unlike "Level_4" from
    // the dispatcher, and "lvl_2" under the mode. SkipLevel is sent as "Skip", but LevelStart
    // keeps its full name.
    EXPECT_EQ(Third("GameData"), (std::vector<std::string>{R"({"Level7":"Fail"})", R"({"Level2":"LevelStart"})",
                                                           R"({"Free":{"lvl_2":"Skip"}})"}));
}

TEST_F(FanOutTest, AttributionHelpersTakeTheirTokensFromSceneData) {
    am->Adjust_adrevenue_key = "rev001";
    // Levels count from 1 and the list from 0, so level 2 takes the second token, "lvl002".
    am->Adjust_LevelCompleteTokens = {"lvl001", "lvl002"};
    am->AdjustFacebookAdRevenueEvent(0.25);
    am->AdjustFacebook_CompleteEvent(2);
    // Capture starts after the valid calls, so it sees the out-of-range ones alone. Level 3 is
    // past the end of two tokens and level 0 is before the start; both send nothing.
    platform::LogCapture log;
    am->AdjustFacebook_CompleteEvent(3);
    am->AdjustFacebook_CompleteEvent(0);
    EXPECT_EQ(Names("attribution"), (std::vector<std::string>{"rev001", "lvl002"}));
    EXPECT_EQ(sdk.analytics->OfKind("attribution")[0].params.at(0),
              (std::pair<std::string, std::string>{"ad_revenue", "0.25"}));
    EXPECT_TRUE(log.Contains("no level-complete token for level 3", platform::LogLevel::Error));
}

TEST_F(FanOutTest, FlatReportEscapesItsKeysAndValues) {
    AnalyticsManager::ReportCustomEventMySide(AnalyticsType::Extras, {{"a\"b", "c\\d"}, {"e", "f"}});
    // An empty list of pairs sends no report at all, so the count below stays at one.
    AnalyticsManager::ReportCustomEventMySide(AnalyticsType::Extras, {});
    ASSERT_EQ(Third("Extras").size(), 1u);
    // ordered_json keeps keys in the order of the text, where plain json would sort them, so
    // begin() is the first pair as it was sent.
    const auto parsed = nlohmann::ordered_json::parse(Third("Extras")[0]);
    EXPECT_EQ(parsed["a\"b"], "c\\d");
    EXPECT_EQ(parsed.begin().key(), "a\"b");
}

}  // namespace
}  // namespace courier::services_test
