#pragma once

#include <ostream>

#include "app/options.h"

namespace courier {

/// Runs the game headless with `options`, printing what a player would see change to `out`.
/// Returns the process exit code.
int RunGame(const Options& options, std::ostream& out);

}  // namespace courier
