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

// How the header version of a reading was chosen.
enum class VersionChoice {
    forced,   // a switch, or a layout that only version 3 games use
    walked,   // as the walk of one VOL file says, and the records agree or are alike either way
    records,  // the records the entries point at, against the walk
    unclear,  // the records are alike either way, but each version reads some the other does not
};

struct GameReading {
    HeaderVersion header_version = HeaderVersion::v2;
    bool version_forced = false;
    VersionChoice choice = VersionChoice::forced;
    HeaderVersionGuess guess;  // the walk, when not forced
    // With an unclear choice: the records that read cleanly with one version only.
    std::size_t clean_only_with_v2 = 0;
    std::size_t clean_only_with_v3 = 0;
    std::vector<ResourceRead> resources;  // every used entry, in kind order, then by number
    PerKind<KindTotals> totals;

    std::size_t fault_count() const;
};

// Reads every used entry of a game, in memory. A `forced_version` (from a switch, or from a
// layout that only version 3 games use) is taken as it is. Otherwise every record the entries
// point at is read with both header versions, and the game's is the one whose records check out
// more often (a record ends where the next starts or the file ends, or decodes exactly), then the
// one that reads more records cleanly, however its VOL files start; only when the two are alike
// does the walk of one VOL file decide (see detect_header_version). Then a record that only one
// version reads cleanly is a fault: nothing is taken for clean that the choice alone makes so.
GameReading read_game(const GameFiles& files, std::optional<HeaderVersion> forced_version);

}  // namespace agi
