#pragma once

#include <filesystem>

#include "unpack/game_folder.h"
#include "unpack/game_reader.h"

namespace agi {

// A game as a report shows it: its path as typed, its files and their reading.
struct ReportedGame {
    const std::filesystem::path& path;
    const GameFolder& folder;
    const GameReading& reading;
};

}  // namespace agi
