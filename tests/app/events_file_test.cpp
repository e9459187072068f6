/*
 * Plays three autoplay deliveries in this process against a temporary save folder, then reads the
 * events.jsonl left behind as one JSON object per line. The fixture resets the static state and
 * removes the folder on both sides of the run. The test sorts the records by kind and name, then
 * checks the groups against the delivery count and against each other.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "game/game_data.h"
#include "interface/statics.h"
#include "platform/prefs_sqlite.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

/// The records a whole autoplay run leaves in the save folder's events.jsonl.
class EventsFileRunTest : public ::testing::Test {
protected:
    // The statics go first because RunGame shares this process with other tests. The process id in
    // the folder name keeps test processes running side by side apart, and remove_all clears what
    // an earlier process with the same id may have left.
    void SetUp() override {
        ResetInterfaceStatics();
        dir = fs::temp_directory_path() / ("courier-events-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        options.dataDir = dir / "save";
        options.assetsDir = DefaultDataFolder();
        options.fast = true;
        options.autoplay = true;
    }
    void TearDown() override {
        fs::remove_all(dir);
        ResetInterfaceStatics();
    }
    // Parsing runs with exceptions off, so a malformed line comes back as a discarded value: it
    // fails the test with its text and the remaining lines are still read. A missing file gives an
    // empty vector, which the caller has to check for.
    std::vector<nlohmann::json> Lines() const {
        std::ifstream in(options.dataDir / "events.jsonl");
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << line;
            if (!j.is_discarded()) lines.push_back(std::move(j));
        }
        return lines;
    }

    fs::path dir;
    Options options;
    std::ostringstream out;
};

TEST_F(EventsFileRunTest, ThreeDeliveriesLeaveEveryServicesRecords) {
    options.deliveries = 3;
    ASSERT_EQ(RunGame(options, out), 0);
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());

    std::vector<nlohmann::json> started, finished, revenue;
    int fullScreenShows = 0;
    bool gameOpenAtTheThirdService = false;
    for (const auto& l : lines) {
        // The records are const, and operator[] on a const JSON object must not be given an absent
        // key, so the three keys are proved present before they are read.
        ASSERT_TRUE(l.contains("service") && l.contains("kind") && l.contains("name")) << l.dump();
        const std::string kind = l["kind"], name = l["name"];
        if (kind == "attribution" && name == "level_started") started.push_back(l);
        if (kind == "attribution" && name == "level_finished") finished.push_back(l);
        if (kind == "attribution" && (name == "applovin_max_sdk" || name == "admob_sdk")) revenue.push_back(l);
        // The kind is tested first so that the action is looked up on ad records only.
        if (kind == "ad" && l["params"]["action"] == "Show") ++fullScreenShows;
        if (kind == "third" && name == "Extras" && l["params"]["payload"] == R"({"Level_1":"_gameopen"})")
            gameOpenAtTheThirdService = true;
    }
    // The dispatcher is there from the start-up scene on, and its first report reaches the third service
    // once that is up.
    EXPECT_TRUE(gameOpenAtTheThirdService);

    // These sizes are fatal checks because the loop below indexes both vectors up to 2.
    ASSERT_EQ(started.size(), 3u);
    ASSERT_EQ(finished.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Orders are numbered from 1 and stored as text, so index 0 must read "1".
        EXPECT_EQ(started[i]["params"]["order"], std::to_string(i + 1));
        const auto& p = finished[i]["params"];
        EXPECT_EQ(p["order"], std::to_string(i + 1));
        EXPECT_EQ(p["accepted_order_count"], "1") << i;
        EXPECT_EQ(p["delivered_order_count"], "1") << i;
        EXPECT_GE(std::stoi(p["received_order_count"].get<std::string>()), 1) << "one per pick point";
        EXPECT_EQ(p.size(), 27u) << "the event name and the 26 values";
    }
    // Every full-screen ad the stand-in showed was paid, and each paid impression has its record.
    EXPECT_GE(fullScreenShows, 1);
    EXPECT_EQ(static_cast<int>(revenue.size()), fullScreenShows);
    for (const auto& r : revenue) EXPECT_EQ(r["params"]["currency"], "USD");
}

}  // namespace
}  // namespace courier
