/*
 * Turns argv into Options in one pass, then checks the combinations. Each value is validated as it
 * is read, and the first problem ends the parse with its reason in error and no options. Defaults
 * are filled in before the loop, so an option given twice keeps its last value. Combinations are
 * judged only after the loop, which leaves the order of the options free.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "game/game_data.h"

namespace courier {

std::filesystem::path DefaultSaveFolder() {
    // A variable that is set but empty counts as unset, so the save never lands in a path built
    // from an empty string. With neither variable usable, the save goes under the current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "courier";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "courier";
    return std::filesystem::current_path() / "courier-save";
}

// Written by hand, not derived from the parser: a new option, default or limit has to be changed
// here as well.
std::string UsageText() {
    return "usage: courier [options]\n"
           "  --data-dir DIR   save folder (default $XDG_DATA_HOME/courier or ~/.local/share/courier)\n"
           "  --assets DIR     scene-data folder (default: this checkout's data/)\n"
           "  --seconds N      run N seconds of game time, then save and quit\n"
           "  --fast           run frames as fast as possible on a simulated clock\n"
           "  --autoplay       play by itself: accept, pick up, walk, deliver, take the result\n"
           "  --deliveries N   with --autoplay, quit after N deliveries\n"
           "  --monkey N       make N random touches, checking the game's invariants after every frame\n"
           "  --seed S         with --monkey, the seed of the touches (default 1)\n"
           "  --remote FILE    remote values (default: remote_config.json in the save folder)\n"
           "  --offline        start with the network down\n"
           "  --refresh-rate HZ  the display's refresh rate (default 60)\n"
           "  --window         play in a window (mouse and keys as touches)\n"
           "  --screenshot FILE  with --window, save the last frame as a PNG at quit\n"
           "  --help           show this text\n";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    o.dataDir = DefaultSaveFolder();
    o.assetsDir = DefaultDataFolder();
    // The seed has a default of 1, so its value alone cannot tell whether the user gave one.
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It takes whatever comes next: "--remote --fast" names a file called "--fast".
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option elsewhere on the line is still an error
            // even when help was asked for.
            o.help = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--screenshot") {
            const char* v = value("a picture file");
            if (!v) return std::nullopt;
            if (!*v) {
                error = "--screenshot needs a file, not an empty value";
                return std::nullopt;
            }
            o.screenshot = v;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--deliveries") {
            const char* v = value("a number of deliveries");
            if (!v) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            long n = std::strtol(v, &end, 10);
            // An empty value is tested apart, because strtol would stop at its terminator as if
            // all had been read. In "12x" end is left on the x, and a number too large for long
            // shows in errno, which is why that is cleared first.
            if (!*v || *end || errno != 0 || n < 1 || n > 1000000) {
                error = std::string("--deliveries: '") + v + "' is not a number of deliveries (1 or more)";
                return std::nullopt;
            }
            o.deliveries = static_cast<int>(n);
        } else if (a == "--monkey" || a == "--seed") {
            const bool monkey = a == "--monkey";
            const char* v = value(monkey ? "a number of touches" : "a seed");
            if (!v) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            // Read as long long because the largest seed, 4294967295, does not fit where long has
            // 32 bits. A seed may be 0, but a count of touches starts at 1, since 0 means no
            // monkey.
            long long n = std::strtoll(v, &end, 10);
            const long long most = monkey ? 100000000LL : 4294967295LL;
            if (!*v || *end || errno != 0 || n < (monkey ? 1 : 0) || n > most) {
                error = a + ": '" + v + "' is not " +
                        (monkey ? "a number of touches (1 to 100000000)" : "a seed (0 to 4294967295)");
                return std::nullopt;
            }
            if (monkey) {
                o.monkeyPresses = static_cast<int>(n);
            } else {
                o.seed = static_cast<std::uint32_t>(n);
                seedGiven = true;
            }
        } else if (a == "--refresh-rate") {
            const char* v = value("a refresh rate in Hz");
            if (!v) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            long n = std::strtol(v, &end, 10);
            // The upper limit also makes the cast to int below lossless.
            if (!*v || *end || errno != 0 || n < 1 || n > 1000) {
                error = std::string("--refresh-rate: '") + v + "' is not a refresh rate (1 to 1000 Hz)";
                return std::nullopt;
            }
            o.refreshRate = static_cast<int>(n);
        } else if (a == "--remote") {
            const char* v = value("a file of remote values");
            if (!v) return std::nullopt;
            if (!*v) {
                error = "--remote needs a file, not an empty value";
                return std::nullopt;
            }
            o.remoteFile = v;
        } else if (a == "--data-dir" || a == "--assets") {
            const char* v = value("a folder");
            if (!v) return std::nullopt;
            // An empty path would otherwise replace the default folder without a word.
            if (!*v) {
                error = a + " needs a folder, not an empty value";
                return std::nullopt;
            }
            (a == "--data-dir" ? o.dataDir : o.assetsDir) = v;
        } else if (a == "--seconds") {
            const char* v = value("a number of seconds");
            if (!v) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            double s = std::strtod(v, &end);
            // strtod accepts "inf" and "nan" as numbers, so isfinite has to turn them away.
            // Negative values are refused because Options uses them for a run without a limit.
            if (!*v || *end || errno != 0 || !std::isfinite(s) || s < 0) {
                error = std::string("--seconds: '") + v + "' is not a number of seconds (0 or more)";
                return std::nullopt;
            }
            o.seconds = s;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The default of -1 passes, so only a count the user gave asks for autoplay.
    if (o.deliveries > 0 && !o.autoplay) {
        error = "--deliveries needs --autoplay";
        return std::nullopt;
    }
    // "--seed 7" alone is refused rather than ignored, while "--seed 7 --monkey 100" passes in
    // either order.
    if (seedGiven && o.monkeyPresses == 0) {
        error = "--seed needs --monkey";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && !o.window) {
        error = "--screenshot needs --window";
        return std::nullopt;
    }
    if (o.monkeyPresses > 0 && o.autoplay) {
        error = "--monkey and --autoplay both want the screen; choose one";
        return std::nullopt;
    }
    return o;
}

}  // namespace courier
