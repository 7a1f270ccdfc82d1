/*
 * Converts between a combined directory file and its four sections. Splitting reads the offsets
 * from the header, checks them and returns views into the caller's buffer, while joining copies
 * the sections into a new buffer and fills in the header on the way.
 */
#include "format/combined_directory.h"

#include <array>

namespace agi {

Result<CombinedDirectory::Sections, CombinedDirectoryError> CombinedDirectory::split(
    std::span<const std::uint8_t> file) {
    if (file.size() < kHeaderSize) {
        return Failure{CombinedDirectoryError::bad_header};
    }
    std::array<std::size_t, kKindCount + 1> bounds{};
    for (std::size_t i = 0; i < kKindCount; ++i) {
        bounds[i] = file[2 * i] | (static_cast<std::size_t>(file[2 * i + 1]) << 8);
    }
    bounds[kKindCount] = file.size();
    // Together with the ascending order checked below, testing the first offset keeps every
    // section out of the header.
    if (bounds[0] < kHeaderSize) {
        return Failure{CombinedDirectoryError::bad_header};
    }
    // Every bound is checked before any section is cut: a later offset past the end would
    // otherwise make an earlier section run past the file.
    for (std::size_t i = 0; i < kKindCount; ++i) {
        // Equal bounds pass and give an empty section.
        if (bounds[i] > bounds[i + 1]) {
            return Failure{CombinedDirectoryError::bad_header};
        }
    }
    Sections sections;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        sections.values[i] = file.subspan(bounds[i], bounds[i + 1] - bounds[i]);
    }
    return sections;
}

Result<std::vector<std::uint8_t>, CombinedDirectoryError> CombinedDirectory::join(
    const Sections& sections) {
    std::vector<std::uint8_t> file(kHeaderSize);
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const std::size_t offset = file.size();
        if (offset > 0xFFFF) {
            return Failure{CombinedDirectoryError::too_large};
        }
        // Sections of 6, 3, 0 and 9 bytes get the offsets 8, 14, 17 and 17, in a file of 26 bytes.
        file[2 * i] = static_cast<std::uint8_t>(offset & 0xFF);
        file[2 * i + 1] = static_cast<std::uint8_t>(offset >> 8);
        file.insert(file.end(), sections.values[i].begin(), sections.values[i].end());
    }
    return file;
}

}  // namespace agi
