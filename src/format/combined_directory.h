#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/resource_kind.h"
#include "common/result.h"

namespace agi {

enum class CombinedDirectoryError {
    bad_header,  // an offset inside the header or past the end, or offsets out of kind order
    too_large,   // a section would start past the reach of a 16-bit offset
};

// The one directory file of a version 3 game (<ID>DIR): a header of four little-endian 16-bit
// offsets, of the logic, picture, view and sound sections, then the sections, each a run of
// 3-byte entries up to the next section's offset (the last one up to the end of the file).
struct CombinedDirectory {
    static constexpr std::size_t kHeaderSize = 8;

    using Sections = PerKind<std::span<const std::uint8_t>>;

    // The four sections in kind order; they point into `file`.
    static Result<Sections, CombinedDirectoryError> split(std::span<const std::uint8_t> file);

    // The file that holds `sections` one after the other, behind the header.
    static Result<std::vector<std::uint8_t>, CombinedDirectoryError> join(const Sections& sections);
};

}  // namespace agi
