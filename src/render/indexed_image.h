#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace agi {

// A picture of EGA colour indices (0 to 15), row by row from the top left.
struct IndexedImage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height

    std::uint8_t at(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

}  // namespace agi
