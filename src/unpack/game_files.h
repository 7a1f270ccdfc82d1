#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/resource_kind.h"
#include "format/vol_limits.h"

namespace agi {

enum class DirectoryLayout {
    four_files,  // logdir, picdir, viewdir, snddir with vol.N
    combined,    // <ID>dir with <ID>vol.N
};

// The bytes of one game, however they were found: one run of directory entries per kind (a
// directory file, or one section of a combined directory) and the VOL files, by number. Nothing
// here is owned; the spans point into buffers that live as long as the reading.
struct GameFiles {
    DirectoryLayout layout = DirectoryLayout::four_files;
    PerKind<std::span<const std::uint8_t>> directories;
    std::array<std::optional<std::span<const std::uint8_t>>, kMaxVolFiles>
        vols;  // nothing: missing
};

}  // namespace agi
