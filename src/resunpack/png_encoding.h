#pragma once

#include <cstdint>
#include <vector>

#include "render/indexed_image.h"

namespace agi {

// The PNG file of an image of EGA colour indices, each pixel shown twice as wide as it is high
// (as the interpreter's screen shows it): 24-bit colour, 2 * width by height. Empty when the
// encoder could not get its memory.
std::vector<std::uint8_t> encode_png(const IndexedImage& image);

}  // namespace agi
