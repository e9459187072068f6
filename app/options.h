#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace courier {

/// What the command line asked for.
struct Options {
    std::filesystem::path dataDir;    // the save folder
    std::filesystem::path assetsDir;  // scene data
    double seconds = -1;              // game seconds to run; negative: until quit
    bool fast = false;                // run frames as fast as possible on a simulated clock
    bool help = false;
    bool autoplay = false;  // play by itself through the same buttons and joystick a touch would use
    int deliveries = -1;    // with autoplay: stop after this many deliveries; negative: no limit
    int monkeyPresses = 0;  // random touches to make, checking the game's invariants after each frame
    std::uint32_t seed = 1;  // with the monkey: the random touches' seed
    std::filesystem::path remoteFile;  // remote values; empty: remote_config.json in the save folder
    bool offline = false;              // the device starts with no network
    int refreshRate = 60;              // the display's refresh rate, Hz
    bool window = false;               // play in a desktop window instead of headless
    std::filesystem::path screenshot;  // with the window: a PNG of the last frame at quit; empty: none
};

/// Parses argv. On a bad option or value returns nothing and writes the reason to `error`.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

/// The usage text of `--help`.
std::string UsageText();

/// The default save folder: $XDG_DATA_HOME/courier, else ~/.local/share/courier.
std::filesystem::path DefaultSaveFolder();

}  // namespace courier
