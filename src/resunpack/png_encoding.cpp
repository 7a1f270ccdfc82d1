#include "resunpack/png_encoding.h"

#include <cstddef>

#include "render/ega_palette.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace agi {
namespace {

void append_bytes(void* context, void* data, int size) {
    auto* png = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    png->insert(png->end(), bytes, bytes + static_cast<std::size_t>(size));
}

}  // namespace

std::vector<std::uint8_t> encode_png(const IndexedImage& image) {
    constexpr std::size_t kChannels = 3;
    const std::size_t width = 2 * image.width;
    std::vector<std::uint8_t> rgb(width * image.height * kChannels);
    std::size_t at = 0;
    for (const std::uint8_t index : image.pixels) {
        const Rgb colour = kEgaPalette[index & 0x0F];
        for (int twice = 0; twice < 2; ++twice) {
            rgb[at++] = colour.red;
            rgb[at++] = colour.green;
            rgb[at++] = colour.blue;
        }
    }
    std::vector<std::uint8_t> png;
    const int written = stbi_write_png_to_func(
        append_bytes, &png, static_cast<int>(width), static_cast<int>(image.height),
        static_cast<int>(kChannels), rgb.data(), static_cast<int>(width * kChannels));
    if (written == 0) {
        png.clear();
    }
    return png;
}

}  // namespace agi
