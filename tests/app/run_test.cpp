#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/run.h"
#include "core/global_constant.h"
#include "game/game_data.h"
#include "interface/statics.h"
#include "platform/folder_lock.h"
#include "platform/log.h"
#include "platform/prefs_sqlite.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

/// The headless game run end to end on a temporary save folder, as `courier` runs it.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInterfaceStatics();
        dir = fs::temp_directory_path() /
              ("courier-run-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        options.dataDir = dir / "save";
        options.assetsDir = DefaultDataFolder();
        options.fast = true;
    }
    void TearDown() override {
        fs::remove_all(dir);
        ResetInterfaceStatics();
    }
    /// The saved preferences, read back the way a new run would.
    std::map<std::string, platform::PrefValue> Save() {
        auto backend = platform::SqlitePrefsBackend::Open(options.dataDir / "prefs.sqlite3");
        return backend ? backend->LoadAll() : std::map<std::string, platform::PrefValue>{};
    }

    fs::path dir;
    Options options;
    std::ostringstream out;
};

TEST_F(RunTest, AFreshSaveGetsTheFirstRunDefaultsAndMeetsTheConsentPanel) {
    options.seconds = 3;
    ASSERT_EQ(RunGame(options, out), 0);
    auto save = Save();
    EXPECT_EQ(save["FirstTime"], platform::PrefValue::Int(1));
    EXPECT_EQ(save["Controls"], platform::PrefValue::Int(1));
    EXPECT_EQ(save["Quality"], platform::PrefValue::Int(1));
    EXPECT_NE(out.str().find("PrivacyPolicyPanel/AcceptButton"), std::string::npos);
    EXPECT_EQ(out.str().find("DAY 1"), std::string::npos) << "nobody accepted, so nothing went on";
    EXPECT_EQ(save.count("policy"), 0u);
}

TEST_F(RunTest, AutoplayGoesThroughConsentAndTheMenuAndTheNextRunStartsFromTheSavedWallet) {
    options.autoplay = true;
    options.deliveries = 1;
    ASSERT_EQ(RunGame(options, out), 0);
    const std::string first = out.str();
    // A fresh save is a first run: it is played through the tutorial's steps, not skipped.
    EXPECT_EQ(first.find("returning player"), std::string::npos);
    EXPECT_NE(first.find("HUD/TutorialStep1: Push the joystick forward"), std::string::npos);
    EXPECT_LT(first.find("raised the phone"), first.find("accepted the offer"));
    const auto at = [&first](const char* what) { return first.find(what); };
    ASSERT_NE(at("PrivacyPolicyPanel/Message"), std::string::npos);
    ASSERT_NE(at("accepted the privacy policy"), std::string::npos);
    ASSERT_NE(at("the loading bar is at 90%"), std::string::npos);
    ASSERT_NE(at("MenuCanvas/PlayButton"), std::string::npos);
    ASSERT_NE(at("pressed play in the menu"), std::string::npos);
    ASSERT_NE(at("DAY 1"), std::string::npos);
    EXPECT_LT(at("PrivacyPolicyPanel/Message"), at("accepted the privacy policy"));
    EXPECT_LT(at("accepted the privacy policy"), at("the loading bar is at 90%"));
    EXPECT_LT(at("the loading bar is at 90%"), at("pressed play in the menu"));
    EXPECT_LT(at("pressed play in the menu"), at("DAY 1"));
    auto save = Save();
    EXPECT_EQ(save["policy"], platform::PrefValue::Int(1));
    EXPECT_EQ(save["tutorial"], platform::PrefValue::Int(1));
    EXPECT_EQ(save["taskStatus"], platform::PrefValue::Int(2));
    EXPECT_EQ(save["LEVEL"], platform::PrefValue::Int(1));
    const int money = save["PlayerMoney"].i;
    EXPECT_GT(money, 100);
    EXPECT_TRUE(fs::exists(options.dataDir / "events.jsonl"));

    // The second run goes straight to loading and the menu, and plays on from the saved wallet.
    std::ostringstream second;
    options.deliveries = 0;
    ASSERT_EQ(RunGame(options, second), 0);
    EXPECT_EQ(second.str().find("PrivacyPolicyPanel"), std::string::npos);
    EXPECT_NE(second.str().find("MenuCanvas/PlayButton"), std::string::npos);
    EXPECT_NE(second.str().find("Money: " + std::to_string(money)), std::string::npos);
}

TEST_F(RunTest, TheRemoteValuesFileBringsTheIntroBeforeThePlayerPressesPlay) {
    fs::create_directories(options.dataDir);
    std::ofstream(options.dataDir / "remote_config.json") << R"({"video_intro": 1})";
    options.autoplay = true;
    options.deliveries = 0;
    ASSERT_EQ(RunGame(options, out), 0);
    const std::string run = out.str();
    const auto at = [&run](const char* what) { return run.find(what); };
    ASSERT_NE(at("watching the intro video"), std::string::npos) << run;
    ASSERT_NE(at("the intro video ended"), std::string::npos);
    ASSERT_NE(at("pressed play in the menu"), std::string::npos);
    EXPECT_LT(at("MenuCanvas/PlayButton"), at("watching the intro video"));
    EXPECT_LT(at("the intro video ended"), at("pressed play in the menu"));
    EXPECT_EQ(Save()["videoPref"], platform::PrefValue::Int(1));
}

TEST_F(RunTest, MalformedSceneDataStopsBeforeAnythingIsSaved) {
    fs::create_directories(dir / "assets");
    for (const auto& entry : fs::directory_iterator(DefaultDataFolder()))
        fs::copy_file(entry.path(), dir / "assets" / entry.path().filename());
    std::ofstream(dir / "assets" / "levels.json") << R"({"levels": [{"pickPoints": []}]})";
    options.assetsDir = dir / "assets";
    options.seconds = 1;
    platform::LogCapture log;
    EXPECT_EQ(RunGame(options, out), 1);
    EXPECT_TRUE(log.Contains("levels.json", platform::LogLevel::Error));
    // Not even the folder: a refused start leaves nothing behind to mistake for a save.
    EXPECT_FALSE(fs::exists(options.dataDir));
}

TEST_F(RunTest, AbsurdOrMalformedSceneDataExitsWithOneNamingTheFile) {
    struct Case {
        const char* file;
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"sdk_settings.json", R"({"maxRewardedAdUnitId": 5})", "maxRewardedAdUnitId"},
        {"sdk_settings.json", "{not json", "sdk_settings.json"},
        {"store_items.json", nullptr, "bagManagerIndex"},
        // A loading bar aimed at a scene the build list lacks would hold the game on the loading screen.
        {"menu.json", R"({"loadingScene": "Nowhere"})", "Nowhere"},
        {"menu.json", R"({"loadingScene": "MainMenu", "introVideo": {"clip": "intro", "seconds": -1}})",
         "seconds"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir / "assets");
        for (const auto& entry : fs::directory_iterator(DefaultDataFolder()))
            fs::copy_file(entry.path(), dir / "assets" / entry.path().filename());
        if (c.text) {
            std::ofstream(dir / "assets" / c.file) << c.text;
        } else {
            // A bag index of two billion used to be allocated for and abort the game.
            std::ifstream in(dir / "assets" / c.file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string key = "\"bagManagerIndex\": 1";
            ASSERT_NE(text.find(key), std::string::npos);
            text.replace(text.find(key), key.size(), "\"bagManagerIndex\": 2000000000");
            std::ofstream(dir / "assets" / c.file) << text;
        }
        options.assetsDir = dir / "assets";
        options.seconds = 1;
        platform::LogCapture log;
        EXPECT_EQ(RunGame(options, out), 1) << c.file;
        EXPECT_TRUE(log.Contains((dir / "assets" / c.file).string(), platform::LogLevel::Error)) << c.file;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error)) << c.file;
        EXPECT_FALSE(fs::exists(options.dataDir)) << c.file;
    }
}

TEST_F(RunTest, AutoplayThatCannotReachItsGoalSaysSoAndStopsWithinBoundedGameTime) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        const char* mentions;
    };
    const Case cases[] = {
        {"a pick point outside the city", "levels.json",
         [](nlohmann::json& d) {
             for (auto& level : d["levels"])
                 for (auto& pick : level["pickPoints"]) pick["position"] = {300, 0, 300};
         },
         "the pick point at (300, 0, 300)"},
        {"a player start inside a building", "city.json",
         [](nlohmann::json& d) {
             const auto& building = d["buildings"][0];
             d["playerStart"] = building["center"];
         },
         "the pick point"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir / "assets");
        for (const auto& entry : fs::directory_iterator(DefaultDataFolder()))
            fs::copy_file(entry.path(), dir / "assets" / entry.path().filename());
        nlohmann::json doc;
        {
            std::ifstream in(dir / "assets" / c.file);
            doc = nlohmann::json::parse(in);
        }
        c.edit(doc);
        std::ofstream(dir / "assets" / c.file) << doc.dump();
        options.assetsDir = dir / "assets";
        options.autoplay = true;
        options.deliveries = 1;
        // A returning player's save: the first run's steps before the first offer are not what is tested.
        fs::create_directories(options.dataDir);
        ASSERT_TRUE(platform::SqlitePrefsBackend::Open(options.dataDir / "prefs.sqlite3")
                        ->Commit({{"tutorial", platform::PrefValue::Int(1)}, {"policy", platform::PrefValue::Int(1)}}));
        std::ostringstream transcript;
        EXPECT_EQ(RunGame(options, transcript), kAutoplayGaveUp) << c.name;
        const std::string text = transcript.str();
        const auto said = text.find("autoplay: cannot reach its goal");
        ASSERT_NE(said, std::string::npos) << c.name;
        EXPECT_NE(text.find(c.mentions, said), std::string::npos) << c.name << "\n" << text.substr(said);
        // The line's stamp is the game time it gave up at: within the first order's deadline and a bit.
        const auto stamp = text.rfind('[', said);
        ASSERT_NE(stamp, std::string::npos);
        EXPECT_LT(std::stod(text.substr(stamp + 1)), 200.0) << c.name;
    }
}

TEST_F(RunTest, ASaveThatCannotBeOpenedIsLeftAloneAndTheRunSaysNothingWasSaved) {
    // A folder where the file should be: SQLite cannot open it, and the machine, not the save, is at fault.
    fs::create_directories(options.dataDir / "prefs.sqlite3");
    std::ofstream(options.dataDir / "prefs.sqlite3" / "keep.txt") << "mine";
    options.seconds = 2;
    platform::LogCapture log;
    EXPECT_EQ(RunGame(options, out), kExitNotSaved);
    EXPECT_EQ(out.str().find("saved to"), std::string::npos) << "only said when it is true";
    EXPECT_NE(out.str().find("nothing was saved"), std::string::npos);
    EXPECT_TRUE(log.Contains("nothing will be saved", platform::LogLevel::Error));
    // Said once, not once a frame.
    int errors = 0;
    for (const auto& line : log.lines) errors += line.level == platform::LogLevel::Error;
    EXPECT_LE(errors, 2) << log.lines.back().text;
    EXPECT_TRUE(fs::exists(options.dataDir / "prefs.sqlite3" / "keep.txt"));
    EXPECT_FALSE(fs::exists(options.dataDir / "prefs.sqlite3.corrupt-1"));
}

TEST_F(RunTest, ASecondGameOnTheSameSaveFolderDoesNotStart) {
    options.seconds = 1;
    ASSERT_EQ(RunGame(options, out), kExitOk);
    const auto before = Save();
    {
        platform::FolderLock first(options.dataDir);  // the game already running
        ASSERT_TRUE(first.held());
        std::ostringstream second;
        platform::LogCapture log;
        EXPECT_EQ(RunGame(options, second), kExitNotStarted);
        EXPECT_TRUE(log.Contains("another game is running", platform::LogLevel::Error));
        EXPECT_EQ(second.str().find("saved to"), std::string::npos);
        EXPECT_EQ(Save(), before);
    }
    // Released with its holder: the next game starts.
    std::ostringstream third;
    EXPECT_EQ(RunGame(options, third), kExitOk);
}

TEST_F(RunTest, TheFolderLockIsReleasedWhenItsProcessDies) {
    fs::create_directories(options.dataDir);
    // The child says over a pipe when it holds the lock. Probing for it from here instead took the lock
    // for a moment itself, and a child that tried in that moment never held it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        platform::FolderLock lock(options.dataDir);
        const char held = lock.held() ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1) ::_exit(1);
        ::pause();  // holds it until killed
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    const bool told = ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    const bool seenHeld =
        platform::FolderLock(options.dataDir).state() == platform::FolderLock::State::HeldElsewhere;
    // Killed without a chance to clean up.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(told);
    ASSERT_EQ(held, 'y');
    ASSERT_TRUE(seenHeld);
    EXPECT_TRUE(platform::FolderLock(options.dataDir).held());
}

TEST_F(RunTest, SigtermAndSigintAreAQuitThatSaves) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(dir);
        std::ostringstream run;
        options.seconds = -1;  // only the signal ends this run
        // The handlers are in place before the save is opened, so its file showing up means they are.
        std::thread sender([this, signal] {
            while (!fs::exists(options.dataDir / "prefs.sqlite3"))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Time for the scene to be built and its first defaults written, even on a busy machine;
            // the point is what a quit in play keeps, not a quit during start-up.
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            std::raise(signal);
        });
        const int code = RunGame(options, run);
        sender.join();
        EXPECT_EQ(code, 128 + signal);
        EXPECT_NE(run.str().find("saved to"), std::string::npos);
        EXPECT_EQ(Save()["FirstTime"], platform::PrefValue::Int(1));  // the first frame's defaults landed
    }
}

}  // namespace
}  // namespace courier
