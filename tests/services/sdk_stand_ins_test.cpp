#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/sdk/sdk_registry.h"
#include "tests/services/services_fixture.h"
#include "tests/support/world.h"

namespace courier::services_test {
namespace {

using platform::sdk::AdFormat;
using platform::sdk::MainThreadQueue;
using platform::sdk::SdkRegistry;
namespace fs = std::filesystem;

// ---------------------------------------------------------------- answers reach the next frame

TEST(MainThreadQueueTest, AnswerNeverRunsInTheAskingCallOrItsFrame) {
    testing_support::World world;
    MainThreadQueue queue;
    std::vector<std::int64_t> ranInFrame;
    world.Step();
    const std::int64_t asked = world.e().frameCount();
    // The callback records the frame it runs in, so the test can prove the delay is exactly one
    // frame and not merely that the answer came late.
    queue.Post([&] { ranInFrame.push_back(platform::Time::frameCount()); });
    queue.Pump();  // same frame: must wait
    EXPECT_TRUE(ranInFrame.empty());
    world.Step();
    queue.Pump();
    ASSERT_EQ(ranInFrame.size(), 1u);
    EXPECT_EQ(ranInFrame[0], asked + 1);
}

TEST(MainThreadQueueTest, DelayedAnswerWaitsForRealTimeEvenWhilePaused) {
    testing_support::World world;
    // With a time scale of zero, scaled time stands still, so the callback below can only come due
    // if the queue counts real time.
    world.e().SetTimeScale(0.0f);
    MainThreadQueue queue;
    int runs = 0;
    queue.Post([&] { ++runs; }, 2.0f);
    for (int i = 0; i < 110; ++i) {  // 1.83 s of real time
        world.Step();
        queue.Pump();
    }
    EXPECT_EQ(runs, 0);
    // Twelve more steps make 122 in all, about 2.03 s, just past the 2 s delay. Stopping at 110
    // and 122 keeps both checks clear of rounding at the exact 120-step boundary.
    for (int i = 0; i < 12; ++i) {
        world.Step();
        queue.Pump();
    }
    EXPECT_EQ(runs, 1);
}

TEST(MainThreadQueueTest, AnswersPostedWhilePumpingWaitForALaterFrame) {
    testing_support::World world;
    MainThreadQueue queue;
    std::vector<int> order;
    // The first callback posts to the queue that is running it. Entry 3 must not join the current
    // pass, or a callback that reposts itself would keep one Pump going forever.
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    world.Step();
    queue.Pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    world.Step();
    queue.Pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// ---------------------------------------------------------------- the scriptable ad network

class SimulatedNetworkTest : public ServicesTest {
protected:
    platform::sdk::SimulatedAdNetwork& net() { return *sdk.primaryAds; }
    // Every answer as one line, in order, for whole-sequence comparisons.
    void Listen() {
        // The log holds only what arrives after subscribing, so a test calls Listen before its
        // first request.
        net().onLoaded.Add([this](AdFormat f) { log.push_back("loaded " + Fmt(f)); });
        net().onLoadFailed.Add(
            [this](AdFormat f, std::string e) { log.push_back("loadFailed " + Fmt(f) + " " + e); });
        net().onDisplayed.Add([this](AdFormat f) { log.push_back("displayed " + Fmt(f)); });
        // The error text is dropped here, unlike for load failures, so tests compare only the
        // format of a failed display.
        net().onDisplayFailed.Add(
            [this](AdFormat f, std::string) { log.push_back("displayFailed " + Fmt(f)); });
        net().onRewardReceived.Add([this](AdFormat f) { log.push_back("reward " + Fmt(f)); });
        net().onHidden.Add([this](AdFormat f) { log.push_back("hidden " + Fmt(f)); });
    }
    static std::string Fmt(AdFormat f) { return std::string(platform::sdk::AdFormatName(f)); }
    std::vector<std::string> log;
};

TEST_F(SimulatedNetworkTest, ScriptedLoadFailuresThenSuccess) {
    Listen();
    // The script is a count per format, indexed by the enum's value: one means the next rewarded
    // load fails and the one after it succeeds.
    net().failLoads[static_cast<int>(AdFormat::Rewarded)] = 1;
    net().Load(AdFormat::Rewarded, "unit");
    EXPECT_TRUE(log.empty()) << "an SDK answer arrived inside the call that asked";
    world.Step();
    // The first answer used up the scripted failure, so the same request now fills.
    net().Load(AdFormat::Rewarded, "unit");
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"loadFailed REWARDED No fill", "loaded REWARDED"}));
    EXPECT_TRUE(net().IsReady(AdFormat::Rewarded));
}

TEST_F(SimulatedNetworkTest, MissingUnitIdFailsTheLoad) {
    Listen();
    net().Load(AdFormat::Interstitial, "");
    // A refused request is answered through the same delayed path as a successful one, so a frame
    // is needed here too.
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"loadFailed INTER Missing ad unit id"}));
    EXPECT_FALSE(net().IsReady(AdFormat::Interstitial));
}

TEST_F(SimulatedNetworkTest, SelfDrivenRewardedAdPlaysTwoRealSecondsWhilePaused) {
    Listen();
    // Makes the ad available without a load request, which is why no "loaded" line appears in the
    // sequences below.
    net().MakeReady(AdFormat::Rewarded);
    world.e().SetTimeScale(0.0f);
    net().Show(AdFormat::Rewarded, "fuel_add");
    // The showing state changes within the call itself, although the "displayed" answer has to
    // wait for a frame.
    EXPECT_TRUE(net().showing());
    EXPECT_FALSE(net().IsReady(AdFormat::Rewarded)) << "a shown ad must be consumed";
    // 1.9 s and then 0.2 s more bracket the two-second ad: nothing but the display may be logged
    // at 1.9 s, and both remaining answers must be there at 2.1 s.
    world.Seconds(1.9f);
    EXPECT_EQ(log, (std::vector<std::string>{"displayed REWARDED"}));
    world.Seconds(0.2f);
    // The order matters as well as the content: the reward arrives before the ad is reported
    // hidden.
    EXPECT_EQ(log, (std::vector<std::string>{"displayed REWARDED", "reward REWARDED", "hidden REWARDED"}));
    EXPECT_FALSE(net().showing());
}

TEST_F(SimulatedNetworkTest, ScriptedCloseBeforeRewardGivesNoReward) {
    Listen();
    // Turns off the self-driven playback, so the ad ends only when the test closes it.
    net().autoPlay = false;
    net().MakeReady(AdFormat::Rewarded);
    net().Show(AdFormat::Rewarded, "p");
    world.Step();
    net().Close();
    net().EarnReward();  // too late: the ad is gone
    // Longer than the two seconds a self-driven ad lasts, so a leftover timer or a late reward
    // would show up in the log.
    world.Seconds(3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"displayed REWARDED", "hidden REWARDED"}));
}

TEST_F(SimulatedNetworkTest, ShowWithNothingLoadedFailsDisplay) {
    Listen();
    net().Show(AdFormat::Interstitial, "p");
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"displayFailed INTER"}));
    EXPECT_FALSE(net().showing());
}

// ---------------------------------------------------------------- registry

TEST(SdkRegistryTest, PumpFollowsEachNewEngine) {
    // Each round builds and destroys its own engine. The second round fails if the pump stays tied
    // to the first engine.
    for (int round = 0; round < 2; ++round) {
        testing_support::World world;
        auto sdk = SdkRegistry::InstallRecording();
        int loaded = 0;
        sdk.primaryAds->onLoaded.Add([&](AdFormat) { ++loaded; });
        sdk.primaryAds->Load(AdFormat::Interstitial, "unit");
        world.Frames(2);
        // Exactly one: zero would mean the new engine does not pump the queue, and two would mean
        // the answer was delivered twice.
        EXPECT_EQ(loaded, 1) << "round " << round;
    }
}

TEST(SdkRegistryTest, AccessorsWorkWithoutAnInstall) {
    testing_support::World world;
    // The accessors return references, so callers use them without a null check even when nothing
    // has been installed.
    SdkRegistry::analytics().Record(platform::sdk::MakeRecord("design", "x"));  // dropped, not a crash
    SdkRegistry::toast().ShowShort("hello");
    EXPECT_FALSE(SdkRegistry::primaryAds().IsReady(AdFormat::Interstitial));
}

// ---------------------------------------------------------------- settings file

TEST(SdkSettingsTest, ReadsEveryField) {
    // The second argument names the source of the text; the refusal test below expects that name
    // in the logged error.
    auto s = platform::sdk::SdkSettings::Parse(
        R"({"maxInterstitialAdUnitId":"i","maxRewardedAdUnitId":"r","admobTestDeviceIds":["a","b"],
            "adjustEventToken":"abc123","simulatedAdSeconds":0.5})",
        "test");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->maxInterstitialAdUnitId, "i");
    EXPECT_EQ(s->maxRewardedAdUnitId, "r");
    EXPECT_EQ(s->admobTestDeviceIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s->adjustEventToken, "abc123");
    EXPECT_FLOAT_EQ(s->simulatedAdSeconds, 0.5f);
}

TEST(SdkSettingsTest, BadInputIsRefusedNamingTheField) {
    struct Case {
        const char* json;
        // A fragment the error must contain: the offending field, or the general complaint when
        // the text is not an object at all.
        const char* logged;
    };
    // The less obvious rows are 1e39, a valid JSON number beyond the largest float (about 3.4e38),
    // and the list whose second element is not a string, which refuses the whole input instead of
    // keeping "a".
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"maxRewardedAdUnitId":5})", "maxRewardedAdUnitId"},
        {R"({"simulatedAdSeconds":-3})", "simulatedAdSeconds"},
        {R"({"simulatedAdSeconds":1e39})", "simulatedAdSeconds"},
        {R"({"admobTestDeviceIds":"x"})", "admobTestDeviceIds"},
        {R"({"admobTestDeviceIds":["a", 3]})", "admobTestDeviceIds"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so an error logged for an earlier row cannot satisfy a
        // later one.
        platform::LogCapture capture;
        EXPECT_FALSE(platform::sdk::SdkSettings::Parse(c.json, "case")) << c.json;
        EXPECT_TRUE(capture.Contains("sdk settings case", platform::LogLevel::Error)) << c.json;
        EXPECT_TRUE(capture.Contains(c.logged, platform::LogLevel::Error)) << c.json;
    }
}

TEST(SdkSettingsTest, ShippedSettingsFileConfiguresTheAdUnits) {
    platform::LogCapture capture;
    auto s = platform::sdk::SdkSettings::Load(fs::path(COURIER_SOURCE_DIR) / "data" / "sdk_settings.json");
    // Checked before the result is asserted, so a logged error is still reported when loading
    // fails.
    EXPECT_FALSE(capture.Contains("sdk settings", platform::LogLevel::Error));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->maxInterstitialAdUnitId.empty());
    EXPECT_FALSE(s->maxRewardedAdUnitId.empty());
    EXPECT_FALSE(s->admobRewardedId.empty());
    EXPECT_EQ(s->adjustEventToken.size(), 6u);
}

TEST(SdkSettingsTest, MissingFileIsLogged) {
    platform::LogCapture capture;
    auto s = platform::sdk::SdkSettings::Load("/nonexistent/sdk_settings.json");
    EXPECT_TRUE(capture.Contains("cannot be read", platform::LogLevel::Error));
    EXPECT_FALSE(s);
}

// ---------------------------------------------------------------- events file

class EventsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name gives each test its own folder.
        dir = fs::temp_directory_path() /
              ("courier-events-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since old lines would upset the line
        // counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> Lines() const {
        // If the file does not exist the stream fails to open, the loop never runs and the result
        // is empty.
        std::ifstream in(dir / "events.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    fs::path dir;
};

TEST_F(EventsFileTest, AppendsAndKeepsEarlierLines) {
    {
        // The temporary stream closes at the end of this statement, so the old line is on disk
        // before the sink opens the file.
        std::ofstream(dir / "events.jsonl")
            << "{\"kind\":\"design\",\"name\":\"old\",\"time\":0,\"frame\":0}\n";
    }
    platform::sdk::FileAnalyticsSink sink(dir / "events.jsonl");
    sink.Record({"design", "a \"quoted\" name", {}, 1.5, 7});
    sink.Record({"attribution", "level_started", {{"order", "3"}, {"AB_test", "int_frequency"}}, 2.0, 8});
    // The sink is still alive here, so every record must reach the file by the time Record
    // returns, not when the sink is destroyed.
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "old");
    auto a = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(a["name"], "a \"quoted\" name");
    EXPECT_DOUBLE_EQ(a["time"].get<double>(), 1.5);
    EXPECT_EQ(a["frame"], 7);
    // An empty parameter list is left out of the line altogether, not written as an empty object.
    EXPECT_FALSE(a.contains("params"));
    EXPECT_EQ(a["service"], "game_analytics");
    // The ordered parser is essential: the plain one sorts keys, which would put "AB_test" before
    // "order" and hide the order in the file.
    auto b = nlohmann::ordered_json::parse(lines[2]);
    ASSERT_TRUE(b.contains("params"));
    EXPECT_EQ(b["params"].begin().key(), "order") << "parameters must keep their order";
    EXPECT_EQ(b["service"], "attribution");
}

TEST_F(EventsFileTest, InvalidUtf8StillGivesAValidLine) {
    platform::sdk::FileAnalyticsSink sink(dir / "events.jsonl");
    // The bytes 0xff and 0xfe never occur in UTF-8, and nlohmann's dump throws on such text by
    // default.
    sink.Record({"design", std::string("bag_buy_\xff\xfe"), {}, 0, 0});
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(nlohmann::json::accept(lines[0]));
}

TEST_F(EventsFileTest, UnwritableFileIsLoggedOnceAndNeverThrows) {
    // SetUp creates only the outer folder, so this path has no parent directory and cannot be
    // opened.
    platform::sdk::FileAnalyticsSink sink(dir / "missing-folder" / "events.jsonl");
    platform::LogCapture capture;
    sink.Record({"design", "a", {}, 0, 0});
    sink.Record({"design", "b", {}, 0, 0});
    int errors = 0;
    for (const auto& l : capture.lines)
        if (l.level == platform::LogLevel::Error) ++errors;
    // Two failed records give one error, so a lasting write failure does not flood the log.
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace courier::services_test
