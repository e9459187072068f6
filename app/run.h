#pragma once

#include <ostream>

#include "app/options.h"

namespace courier {

/// The exit code of an autoplay that could not reach its goal (it says why on the transcript).
inline constexpr int kAutoplayGaveUp = 4;

/// Runs the game headless with `options`, printing what a player would see change to `out`.
/// Returns the process exit code.
int RunGame(const Options& options, std::ostream& out);

}  // namespace courier
