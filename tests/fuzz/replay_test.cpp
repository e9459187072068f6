/*
 * Runs the fuzz entries as ordinary tests, on inputs written here and on those kept in the corpus
 * folders. The entries return 0 for any input they get through and abort on a broken promise, so
 * finishing is the main thing tested and their results are ignored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game_data.h"
#include "tests/fuzz/fuzz_targets.h"

namespace courier::fuzz {
namespace {

namespace fs = std::filesystem;
using Entry = int (*)(const std::uint8_t*, std::size_t);

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Every input kept for `target` (seeds and the inputs that once broke it), run through its entry.
int ReplayKept(const std::string& target, Entry entry) {
    int replayed = 0;
    const fs::path dir = fs::path(COURIER_FUZZ_DIR) / "corpus" / target;
    // A missing folder counts as zero inputs. The remote-values and save-rows tests fail on that;
    // the scene-data test does not, as it has the shipped files for seeds.
    if (!fs::exists(dir)) return 0;
    for (const auto& file : fs::directory_iterator(dir)) {
        SCOPED_TRACE(file.path().string());
        const std::string bytes = ReadAll(file.path());
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    return replayed;
}

int Feed(Entry entry, const std::string& bytes) {
    return entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(FuzzReplay, SceneDataShippedFilesAndKeptInputs) {
    // The shipped files are the seeds: each one through the selector byte that picks it.
    const std::vector<std::string> files = SceneDataFiles();
    ASSERT_GE(files.size(), 6u);
    // Since i is below the file count, i % count is i again, and each shipped file replaces itself
    // with the same text.
    for (std::size_t i = 0; i < files.size(); ++i)
        Feed(SceneData, std::string(1, static_cast<char>(i)) + ReadAll(DefaultDataFolder() / files[i]));
    Feed(SceneData, "");
    // The explicit length makes this two bytes: selector 3, the fourth file, and an array that is
    // never closed.
    Feed(SceneData, std::string("\x03[", 2));
    ReplayKept("scene_data", SceneData);
}

TEST(FuzzReplay, RemoteValuesKeptInputs) {
    Feed(RemoteValues, "");
    Feed(RemoteValues, "1\n1\n0\n60\n2\n0\n1\n1\n0.1\ntrue\nfalse\n");
    // Here 1e39 is too large for a float but fits a double, while -1e309 is beyond both. The empty
    // line is a value too, for the seventh key, and the eighth gets a lone byte that is not valid
    // UTF-8.
    Feed(RemoteValues, "nan\ninf\n-1e309\n1e39\n  +7 \nTRUE\n\n\xff\n");
    EXPECT_GT(ReplayKept("remote_values", RemoteValues), 0);
}

TEST(FuzzReplay, SaveRowsKeptInputs) {
    Feed(SaveRows, "");
    EXPECT_GT(ReplayKept("save_rows", SaveRows), 0);
}

}  // namespace
}  // namespace courier::fuzz
