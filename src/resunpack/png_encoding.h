#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/indexed_image.h"

namespace agi {

// Writes images of EGA colour indices as PNG files, each pixel shown twice as wide as it is high
// (as the interpreter's screen shows it): 2 * width by height, in indexed colour. The palette
// holds the EGA colours the image uses, in the order of their indices, and a pixel takes the
// fewest bits that tell them apart (4 for a picture of more than four colours, 1 or 2 for a
// sheet of few); the rows are deflated by zlib, unfiltered. The encoder keeps zlib's state and
// its areas from one image to the next.
class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The PNG file of `image`, valid until the next call; empty when zlib could not get its
    // memory, or for an image of no pixels.
    std::span<const std::uint8_t> encode(const IndexedImage& image);

private:
    struct Deflater;
    std::unique_ptr<Deflater> deflater_;
    std::vector<std::uint8_t> rows_;
    std::vector<std::uint8_t> png_;
};

}  // namespace agi
