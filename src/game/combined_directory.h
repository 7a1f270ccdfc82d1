#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace agi {

// The one directory file of a version 3 game (<ID>dir): a header of four little-endian 16-bit
// offsets, of the logic, picture, view and sound sections, then the sections, each a run of
// 3-byte entries up to the next section's offset (the last one up to the end of the file).
struct CombinedDirectory {
    static constexpr std::size_t kHeaderSize = 8;

    // The four sections in kind order, or nothing when the header does not fit the file: an
    // offset inside the header or past the end, or offsets out of kind order.
    static std::optional<std::array<std::span<const std::uint8_t>, 4>> split(
        std::span<const std::uint8_t> file);
};

}  // namespace agi
