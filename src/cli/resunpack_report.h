#pragma once

#include <ostream>

#include "unpack/game_folder.h"
#include "unpack/game_reader.h"

namespace agi {

enum class VersionSource {
    switch_given,  // -v2 or -v3
    layout,        // a combined directory: version 3 games use it
    records,       // found by walking a VOL file
};

// "Game folder game: four directory files, version 2 headers (found in game/vol.0)\n"
void print_game_line(std::ostream& out, const std::filesystem::path& game_path,
                     const GameFolder& game, const GameReading& reading, VersionSource source);

// One line per faulty record, naming the kind, number, VOL file and offset.
void print_faults(std::ostream& out, const GameFolder& game, const GameReading& reading);

// Per kind and in total: entries, used entries, resource bytes and stored bytes of the records
// read cleanly, stored bytes as a share of resource bytes, faulty records.
void print_summary(std::ostream& out, const GameReading& reading);

}  // namespace agi
