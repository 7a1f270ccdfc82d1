#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/resource_kind.h"
#include "format/dir_entry.h"
#include "unpack/game_files.h"
#include "unpack/record_reader.h"
#include "unpack/version_detection.h"

namespace agi {

struct ResourceRead {
    ResourceKind kind = ResourceKind::logic;
    int number = 0;  // the entry's position in its directory
    DirEntry entry;
    RecordRead record;
};

struct KindTotals {
    std::size_t entries = 0;   // whole entries in the directory
    std::size_t used = 0;      // entries that point at a record
    std::uint64_t bytes = 0;   // resource lengths of the records read cleanly
    std::uint64_t stored = 0;  // stored lengths of the same records
    std::size_t faults = 0;    // used entries whose record is faulty
};

struct GameReading {
    HeaderVersion header_version = HeaderVersion::v2;
    bool version_forced = false;
    HeaderVersionGuess guess;             // when not forced
    std::vector<ResourceRead> resources;  // every used entry, in kind order, then by number
    PerKind<KindTotals> totals;

    std::size_t fault_count() const;
};

// Reads every used entry of a game, in memory. A `forced_version` (from a switch, or from a
// layout that only version 3 games use) is taken instead of what the records show.
GameReading read_game(const GameFiles& files, std::optional<HeaderVersion> forced_version);

}  // namespace agi
