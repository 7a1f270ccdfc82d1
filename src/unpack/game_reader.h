#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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
    bool taken = false;  // clean, and its bytes went to a RecordSink rather than into `record`
};

// Takes the bytes of records as the game is read, before the reading is done (to write them out
// at once rather than hold them all): only those of the reading expected to be the game's, only
// records that read cleanly there. A record the finished reading holds for faulty after all, or a
// reading given up for the other header version, is not `taken` in the reading returned.
class RecordSink {
public:
    virtual ~RecordSink() = default;

    // Whether it took the bytes, which are valid for the call only; a reading that keeps bytes
    // keeps those it does not take.
    virtual bool take(const ResourceRead& resource, std::span<const std::uint8_t> bytes) = 0;
};

struct KindTotals {
    std::size_t entries = 0;   // whole entries in the directory
    std::size_t used = 0;      // entries that point at a record
    std::uint64_t bytes = 0;   // resource lengths of the records read cleanly
    std::uint64_t stored = 0;  // stored lengths of the same records
    std::size_t faults = 0;    // used entries whose record is faulty
};

// How the header version of a reading was decided.
enum class VersionDecision {
    switch_given,  // -v2 or -v3
    layout,        // a combined directory: only version 3 games use it
    walk,     // as the walk of the first VOL file says; the records agree or are alike either way
    records,  // the records the entries point at, against the walk
    unclear,  // the records are alike either way, but each version reads some the other does not
};

struct GameReading {
    HeaderVersion header_version = HeaderVersion::v2;
    VersionDecision decision = VersionDecision::switch_given;
    // In a game of four directory files, the walk of its first VOL file, whatever decided.
    std::optional<Version3Walk> walk;
    // With an unclear decision: the records that read cleanly with one version only.
    std::size_t clean_only_with_v2 = 0;
    std::size_t clean_only_with_v3 = 0;
    std::vector<ResourceRead> resources;  // every used entry, in kind order, then by number
    PerKind<KindTotals> totals;

    std::size_t fault_count() const;
};

// Reads every used entry of a game, in memory. A version from a switch is taken as it is, and so
// is version 3 for a combined directory. Otherwise every record the entries point at is read
// with both header versions, and the game's is the one whose records check out more often (a
// record ends where the next starts or the file ends, or decodes exactly), then the one that
// reads more records cleanly, however its VOL files start; only when the two are alike does the
// walk of the first VOL file decide (see walk_first_vol). Then a record that only one version
// reads cleanly is a fault: nothing is taken for clean that the decision alone makes so.
// A reading that drops the resources' bytes holds no more than the VOL files and a few numbers
// per entry: every mode of the program reads so, and takes each resource's bytes in turn from
// ResourceBytes (unpack/resource_bytes.h), so that its memory is bounded by the largest record.
GameReading read_game(const GameFiles& files, std::optional<HeaderVersion> switch_version,
                      RecordBytes bytes = RecordBytes::kept, RecordSink* sink = nullptr);

}  // namespace agi
