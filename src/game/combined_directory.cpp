/*
 * Cuts a combined directory file into four sections, each running from its own offset to the next
 * bound. The result points into the caller's buffer, which must outlive it.
 */
#include "game/combined_directory.h"

namespace agi {

std::optional<std::array<std::span<const std::uint8_t>, 4>> CombinedDirectory::split(
    std::span<const std::uint8_t> file) {
    if (file.size() < kHeaderSize) {
        return std::nullopt;
    }
    std::array<std::size_t, 5> bounds{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The low byte comes first: 08 01 (hex) is offset 0x0108, or 264.
        bounds[i] = file[2 * i] | (static_cast<std::size_t>(file[2 * i + 1]) << 8);
    }
    bounds[4] = file.size();
    if (bounds[0] < kHeaderSize) {
        return std::nullopt;
    }
    std::array<std::span<const std::uint8_t>, 4> sections;
    for (std::size_t i = 0; i < 4; ++i) {
        if (bounds[i] > bounds[i + 1]) {
            return std::nullopt;
        }
        sections[i] = file.subspan(bounds[i], bounds[i + 1] - bounds[i]);
    }
    return sections;
}

}  // namespace agi
