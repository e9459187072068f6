#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::desktop {

/// Writes `rgb` (rows top first, 3 bytes a pixel) as an 8-bit RGB PNG. On failure returns false and says
/// why in `error`; a file half written is removed rather than left looking like a picture.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error);

}  // namespace platform::desktop
