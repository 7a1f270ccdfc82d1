#include "resunpack/png_encoding.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <limits>

#include "render/ega_palette.h"

namespace agi {
namespace {

constexpr std::size_t kColours = kEgaPalette.size();
constexpr std::uint8_t kColourTypePalette = 3;
// No row filter: a palette's indices are no quantities whose differences compress, and deflate
// finds a row that repeats the one above as it is.
constexpr std::uint8_t kFilterNone = 0;
constexpr int kDeflateLevel = 6;

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.insert(out.end(),
               {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

// Starts a chunk of `type`; returns where its length field stands, for close_chunk.
std::size_t open_chunk(std::vector<std::uint8_t>& out, const char (&type)[5]) {
    const std::size_t start = out.size();
    append_u32(out, 0);
    out.insert(out.end(), type, type + 4);
    return start;
}

// Fills in the length of the chunk that starts at `start` and appends the CRC of its type and
// data.
void close_chunk(std::vector<std::uint8_t>& out, std::size_t start) {
    const std::size_t data_length = out.size() - start - 8;
    const auto length = static_cast<std::uint32_t>(data_length);
    for (std::size_t i = 0; i < 4; ++i) {
        out[start + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), out.data() + start + 4, static_cast<uInt>(data_length + 4));
    append_u32(out, static_cast<std::uint32_t>(crc));
}

// Which EGA colours an image uses, and the place of each in the file's palette.
struct Palette {
    std::array<std::uint8_t, kColours> place{};   // by EGA index
    std::array<std::uint8_t, kColours> colour{};  // by place: the EGA index
    std::size_t size = 0;
    std::uint8_t bit_depth = 4;  // bits a pixel: 1, 2 or 4
};

Palette palette_of(const IndexedImage& image) {
    std::array<bool, kColours> used{};
    for (const std::uint8_t index : image.pixels) {
        used[index & 0x0F] = true;
    }
    Palette palette;
    for (std::size_t index = 0; index < kColours; ++index) {
        if (used[index]) {
            palette.colour[palette.size] = static_cast<std::uint8_t>(index);
            palette.place[index] = static_cast<std::uint8_t>(palette.size++);
        }
    }
    palette.bit_depth = palette.size <= 2 ? 1 : palette.size <= 4 ? 2 : 4;
    return palette;
}

// The image's rows as the file holds them before deflate: a filter byte, then every pixel twice,
// packed from the high bits of each byte. Two shown pixels take 2, 4 or 8 bits, so they never
// straddle a byte.
void pack_rows(const IndexedImage& image, const Palette& palette, std::vector<std::uint8_t>& rows) {
    const unsigned step = 2u * palette.bit_depth;
    std::array<std::uint8_t, kColours> doubled{};
    for (std::size_t index = 0; index < kColours; ++index) {
        doubled[index] = static_cast<std::uint8_t>(palette.place[index] << palette.bit_depth |
                                                   palette.place[index]);
    }
    const std::size_t row_bytes = (image.width * step + 7) / 8;
    rows.resize((1 + row_bytes) * image.height);
    std::uint8_t* out = rows.data();
    const std::uint8_t* pixel = image.pixels.data();
    for (std::size_t y = 0; y < image.height; ++y) {
        *out++ = kFilterNone;
        if (step == 8) {  // the usual case, a picture: one byte a pixel
            for (std::size_t x = 0; x < image.width; ++x) {
                out[x] = doubled[pixel[x] & 0x0F];
            }
            out += image.width;
            pixel += image.width;
            continue;
        }
        unsigned byte = 0;
        unsigned bits = 0;
        for (std::size_t x = 0; x < image.width; ++x) {
            byte = byte << step | doubled[*pixel++ & 0x0F];
            bits += step;
            if (bits == 8) {
                *out++ = static_cast<std::uint8_t>(byte);
                byte = 0;
                bits = 0;
            }
        }
        if (bits != 0) {
            *out++ = static_cast<std::uint8_t>(byte << (8 - bits));
        }
    }
}

}  // namespace

// zlib's stream, made once and reset for each image.
struct PngEncoder::Deflater {
    z_stream stream{};
    bool ready = false;

    Deflater() { ready = deflateInit(&stream, kDeflateLevel) == Z_OK; }
    ~Deflater() {
        if (ready) {
            deflateEnd(&stream);
        }
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Deflates `in` as one zlib stream onto the end of `out`; false when zlib has no memory.
    bool append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in) {
        if (!ready || deflateReset(&stream) != Z_OK) {
            return false;
        }
        const std::size_t start = out.size();
        const uLong bound = deflateBound(&stream, static_cast<uLong>(in.size()));
        out.resize(start + bound);
        // zlib takes its input through a pointer to non-const and only reads it.
        stream.next_in = const_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        stream.next_out = out.data() + start;
        stream.avail_out = static_cast<uInt>(bound);
        const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
        out.resize(finished ? start + stream.total_out : start);
        return finished;
    }
};

PngEncoder::PngEncoder() : deflater_(std::make_unique<Deflater>()) {}

PngEncoder::~PngEncoder() = default;

std::span<const std::uint8_t> PngEncoder::encode(const IndexedImage& image) {
    // Every length of the file must fit its 31-bit fields and zlib's counts.
    constexpr std::size_t kLargest = std::numeric_limits<std::int32_t>::max() / 4;
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != image.width * image.height || image.pixels.size() > kLargest) {
        return {};
    }
    const Palette palette = palette_of(image);
    pack_rows(image, palette, rows_);

    png_.assign(kSignature.begin(), kSignature.end());
    const std::size_t header = open_chunk(png_, "IHDR");
    append_u32(png_, static_cast<std::uint32_t>(2 * image.width));
    append_u32(png_, static_cast<std::uint32_t>(image.height));
    // Deflate, the standard filters, no interlace.
    png_.insert(png_.end(), {palette.bit_depth, kColourTypePalette, 0, 0, 0});
    close_chunk(png_, header);

    const std::size_t colours = open_chunk(png_, "PLTE");
    for (std::size_t place = 0; place < palette.size; ++place) {
        const Rgb rgb = kEgaPalette[palette.colour[place]];
        png_.insert(png_.end(), {rgb.red, rgb.green, rgb.blue});
    }
    close_chunk(png_, colours);

    const std::size_t data = open_chunk(png_, "IDAT");
    if (!deflater_->append(png_, rows_)) {
        return {};
    }
    close_chunk(png_, data);

    close_chunk(png_, open_chunk(png_, "IEND"));
    return png_;
}

}  // namespace agi
