#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "game/game_reader.h"

namespace agi {

// Writes into `folder` (created when missing) every resource read cleanly, as <kind>.<number>,
// and the four directory files logDir, picDir, viewDir and sndDir holding each kind's whole
// entries, so that the folder serves a build as its resource path and its dir path at once.
// Files of these names are replaced; nothing else in the folder is touched. Returns the path
// that could not be written, or nothing when everything was.
std::optional<std::filesystem::path> write_extraction(
    const GameReading& reading, const std::array<std::span<const std::uint8_t>, 4>& directories,
    const std::filesystem::path& folder);

}  // namespace agi
