#pragma once

#include <filesystem>
#include <ostream>

#include "unpack/game_diff.h"
#include "unpack/game_folder.h"
#include "unpack/game_reader.h"

namespace agi {

// One of the two games compared: its path as typed, its files and their reading.
struct ComparedGame {
    const std::filesystem::path& path;
    const GameFolder& folder;
    const GameReading& reading;
};

// One line per resource that differs: "Changed logic.3: ...", "Only in game: picture.5", or
// for each game whose record is faulty "Unreadable logic.3 at offset 10 of game/vol.0: ...".
void print_differences(std::ostream& out, const ComparedGame& first, const ComparedGame& second,
                       const GameDiff& diff);

// Per kind and in total: resources that are the same, changed, only in the first or the second
// game, and unreadable in either; then the verdict and a blank line.
void print_diff_summary(std::ostream& out, const GameDiff& diff);

}  // namespace agi
