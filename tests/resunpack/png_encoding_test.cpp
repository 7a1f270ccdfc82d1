// The PNG encoder: images of every number of colours and of widths that do and do not fill a
// byte, read back chunk by chunk (every CRC checked with zlib) and decoded by stb_image.

#include "resunpack/png_encoding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "render/ega_palette.h"
#include "support/same_bytes.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace agi::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::string type;
    Bytes data;
};

std::uint32_t u32_at(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// The chunks of a PNG file after its signature; a failure for a bad signature, a chunk that runs
// past the end or a wrong CRC.
std::vector<Chunk> chunks_of(const Bytes& png) {
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<Chunk> chunks;
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    std::size_t at = 8;
    while (at < png.size()) {
        if (png.size() - at < 12 || png.size() - at - 12 < u32_at(png, at)) {
            ADD_FAILURE() << "chunk at " << at << " runs past the end";
            return chunks;
        }
        const std::size_t length = u32_at(png, at);
        Chunk chunk{std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                    Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))};
        const uLong crc =
            crc32(crc32(0L, Z_NULL, 0), png.data() + at + 4, static_cast<uInt>(length + 4));
        EXPECT_EQ(u32_at(png, at + 8 + length), crc) << chunk.type << " chunk's CRC";
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

// An image of `colours` (EGA indices), each used at least once, in a pattern that changes from
// row to row.
IndexedImage image_of(std::size_t width, std::size_t height, const Bytes& colours) {
    IndexedImage image{width, height, Bytes(width * height)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = colours[(i * 7 + i / width) % colours.size()];
    }
    for (std::size_t i = 0; i < colours.size() && i < image.pixels.size(); ++i) {
        image.pixels[i] = colours[i];
    }
    return image;
}

// stb_image's reading of `png` shows every pixel of `image` twice, side by side, in its colour.
void expect_decodes_to(const Bytes& png, const IndexedImage& image) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* rgb = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height,
                                         &channels, 3);
    ASSERT_NE(rgb, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, static_cast<int>(2 * image.width));
    EXPECT_EQ(height, static_cast<int>(image.height));
    std::size_t wrong = 0;
    if (width == static_cast<int>(2 * image.width) && height == static_cast<int>(image.height)) {
        for (std::size_t i = 0; i < 2 * image.pixels.size(); ++i) {
            const Rgb want = kEgaPalette[image.pixels[i / 2]];
            wrong += Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]} == want ? 0u : 1u;
        }
    }
    stbi_image_free(rgb);
    EXPECT_EQ(wrong, 0u);
}

TEST(PngEncoding, EveryNumberOfColoursAndEveryWidthDecodesToItsPixels) {
    // The colours used, and the bits a pixel that tell them apart.
    const std::vector<std::pair<Bytes, std::uint8_t>> palettes{
        {{15}, 1},
        {{7, 8}, 1},
        {{0, 15}, 1},
        {{1, 4, 9}, 2},
        {{0, 5, 10, 15}, 2},
        {{2, 3, 6, 11, 14}, 4},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4},
    };
    PngEncoder encoder;
    for (const auto& [colours, bit_depth] : palettes) {
        // Shown widths of 2 to 18 pixels: a row ends inside a byte, at its end, or spans several.
        for (const std::size_t width : {1u, 2u, 3u, 4u, 5u, 7u, 9u, 160u}) {
            const std::size_t height =
                width == 160 ? 168 : std::max<std::size_t>(3, (colours.size() + width - 1) / width);
            SCOPED_TRACE(std::to_string(colours.size()) + " colours, " + std::to_string(width) +
                         " x " + std::to_string(height));
            const IndexedImage image = image_of(width, height, colours);
            const std::span<const std::uint8_t> encoded = encoder.encode(image);
            const Bytes png(encoded.begin(), encoded.end());
            const std::vector<Chunk> chunks = chunks_of(png);
            ASSERT_EQ(chunks.size(), 4u);
            EXPECT_EQ(chunks[0].type, "IHDR");
            EXPECT_EQ(chunks[1].type, "PLTE");
            EXPECT_EQ(chunks[2].type, "IDAT");
            EXPECT_EQ(chunks[3].type, "IEND");
            EXPECT_EQ(chunks[3].data.size(), 0u);
            ASSERT_EQ(chunks[0].data.size(), 13u);
            EXPECT_EQ(u32_at(chunks[0].data, 0), 2 * width);
            EXPECT_EQ(u32_at(chunks[0].data, 4), height);
            // Bit depth, indexed colour, deflate, the standard filters, no interlace.
            EXPECT_EQ(Bytes(chunks[0].data.begin() + 8, chunks[0].data.end()),
                      (Bytes{bit_depth, 3, 0, 0, 0}));
            Bytes palette;
            for (const std::uint8_t index : colours) {
                const Rgb rgb = kEgaPalette[index];
                palette.insert(palette.end(), {rgb.red, rgb.green, rgb.blue});
            }
            EXPECT_PRED_FORMAT2(SameBytes, chunks[1].data, palette);
            expect_decodes_to(png, image);
        }
    }
}

TEST(PngEncoding, AnEncoderKeptFromImageToImageWritesWhatAFreshOneWrites) {
    const IndexedImage large = image_of(160, 168, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const IndexedImage small = image_of(5, 2, {7, 8});
    PngEncoder fresh;
    const std::span<const std::uint8_t> first = fresh.encode(small);
    const Bytes alone(first.begin(), first.end());
    PngEncoder kept;
    kept.encode(large);
    const std::span<const std::uint8_t> after = kept.encode(small);
    EXPECT_PRED_FORMAT2(SameBytes, Bytes(after.begin(), after.end()), alone);
}

TEST(PngEncoding, AnImageOfNoPixelsGivesNoFile) {
    PngEncoder encoder;
    EXPECT_TRUE(encoder.encode(IndexedImage{}).empty());
    EXPECT_TRUE(encoder.encode(IndexedImage{0, 5, {}}).empty());
    EXPECT_TRUE(encoder.encode(IndexedImage{4, 1, {1, 2}}).empty());  // fewer pixels than its size
}

}  // namespace
}  // namespace agi::test
