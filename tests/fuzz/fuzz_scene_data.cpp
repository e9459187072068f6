/*
 * Replaces one shipped scene-data file with fuzz bytes, loads the whole set, and plays the result
 * briefly if the loader accepts it. The work is done on a private copy of the data folder that
 * lasts for the life of the process, so the shipped files are only read. After each load the
 * altered file gets its shipped text back, which means an input meets a set with one changed file
 * and does not depend on the inputs before it.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "core/global_constant.h"
#include "game/game_data.h"
#include "game/scenes.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_targets.h"

namespace courier::fuzz {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    COURIER_FUZZ_CHECK(out.good(), "cannot write the scene-data copy");
}

/// A copy of the shipped scene data in a folder of this process's own, made once.
struct DataCopy {
    fs::path dir;
    std::vector<std::string> names = SceneDataFiles();
    // Runs parallel to names: shipped[i] is the original text of names[i], kept in memory to
    // restore the file after each input.
    std::vector<std::string> shipped;

    DataCopy() {
        dir = fs::temp_directory_path() / ("courier-fuzz-data-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        COURIER_FUZZ_CHECK(!names.empty(), "no scene data to start from");
        for (const std::string& name : names) {
            shipped.push_back(ReadAll(DefaultDataFolder() / name));
            WriteAll(dir / name, shipped.back().data(), shipped.back().size());
        }
    }
    ~DataCopy() {
        // The error-code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

/// Two seconds of the gameplay scene built from `data`, on a fake clock and a save in memory.
void PlayBriefly(GameData data) {
    GlobalConstant::ResetAll();
    {
        platform::Engine engine(std::make_unique<platform::FakeTimeSource>(),
                                std::make_unique<platform::MemoryPrefsBackend>());
        // After the engine: the stand-ins' pump hooks into it.
        platform::sdk::SdkRegistry::InstallRecording(data.sdk);
        // The data is moved away here, so data.sdk has to be read before this line.
        RegisterScenes(engine, std::make_shared<const GameData>(std::move(data)));
        engine.LoadSceneNow(kGameplayScene);
        for (int frame = 0; frame < 120; ++frame) engine.StepFrame(1.0f / 60.0f);
        platform::sdk::SdkRegistry::Reset();
    }
    GlobalConstant::ResetAll();
}

}  // namespace

std::vector<std::string> SceneDataFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(DefaultDataFolder()))
        if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting makes a selector byte pick the same
    // file on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

int SceneData(const std::uint8_t* data, std::size_t size) {
    static DataCopy copy;
    // Without a first byte there is no file to pick, and size - 1 below would wrap around.
    if (size == 0) return 0;
    // With six files, a first byte of 8 picks index 2. An input of just that byte leaves the
    // picked file empty.
    const std::size_t which = data[0] % copy.names.size();
    const fs::path file = copy.dir / copy.names[which];
    WriteAll(file, reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<GameData> loaded;
    {
        platform::LogCapture quiet;  // refusals are the expected answer to most inputs
        loaded = LoadGameData(copy.dir);
    }
    // Restored before the play, which needs only the data already in memory.
    WriteAll(file, copy.shipped[which].data(), copy.shipped[which].size());
    if (loaded) {
        platform::LogCapture quiet;
        PlayBriefly(std::move(*loaded));
    }
    return 0;
}

}  // namespace courier::fuzz
