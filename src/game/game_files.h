#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/resource_kind.h"

namespace agi {

// A directory entry's VOL number has four bits, so a game has at most these VOL files.
inline constexpr std::size_t kMaxVolFiles = 16;

// The bytes of one game, however they were found: one run of directory entries per kind (a
// directory file, or one section of a combined directory) and the VOL files, by number. Nothing
// here is owned; the spans point into buffers that live as long as the reading.
struct GameFiles {
    std::array<std::span<const std::uint8_t>, 4> directories;
    std::array<std::optional<std::span<const std::uint8_t>>, kMaxVolFiles>
        vols;  // nothing: missing

    std::span<const std::uint8_t> directory(ResourceKind kind) const {
        return directories[static_cast<std::size_t>(kind)];
    }
};

}  // namespace agi
