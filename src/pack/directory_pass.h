#pragma once

#include <cstdint>
#include <vector>

#include "common/file_finder.h"
#include "common/resource_kind.h"
#include "common/result.h"
#include "pack/build_failure.h"
#include "pack/build_settings.h"
#include "pack/console.h"
#include "pack/resource_packer.h"

namespace agi {

// The entries of the kind's directory file in the dir folder.
Result<std::vector<std::uint8_t>, BuildFailure> read_directory(ResourceKind kind,
                                                               const BuildSettings& settings,
                                                               FileFinder& finder);

struct PassOutcome {
    std::vector<std::uint8_t> entries;  // the new directory: one entry per whole input entry
    bool record_failed = false;         // a used entry was left empty because its record failed
    bool options_unreadable = false;    // a resource was stored as it is for want of its options
};

// Prints a line per entry and packs the resource of every used one. Entry n of the result
// points at the record of resource n; unused entries and failed records stay FF FF FF. A
// trailing part entry of one or two bytes is dropped.
PassOutcome pack_directory(ResourceKind kind, std::span<const std::uint8_t> directory,
                           const BuildSettings& settings, FileFinder& finder,
                           ResourcePacker& packer, BuildConsole& console);

}  // namespace agi
