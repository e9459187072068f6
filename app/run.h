#pragma once

#include <ostream>

#include "app/options.h"

namespace courier {

/// Exit codes of a run. A run stopped by SIGINT or SIGTERM quits as usual (frame ended, save committed)
/// and returns the shell's 128 + signal (130, 143) when the save landed.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNotStarted = 1;  // scene data refused, save folder unusable or held by another game
inline constexpr int kExitNotSaved = 3;    // the game ran, but its progress could not be saved
/// The exit code of an autoplay that could not reach its goal (it says why on the transcript).
inline constexpr int kAutoplayGaveUp = 4;
/// The exit code of a `--monkey` run that found a broken invariant (printed with the touches before it).
inline constexpr int kExitInvariantBroken = 5;

/// Runs the game headless with `options`, printing what a player would see change to `out`.
/// Returns the process exit code.
int RunGame(const Options& options, std::ostream& out);

}  // namespace courier
