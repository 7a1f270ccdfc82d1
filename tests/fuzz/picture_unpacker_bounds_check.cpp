/*
 * Unpacks one payload into an output of the capacity that the input names and again into the
 * largest output. The first result must stay within both buffers and stop for a valid reason, and
 * the second must begin with the same bytes.
 */
#include <algorithm>
#include <array>

#include "agi/codec/picture_packer.h"
#include "fuzz_checks.h"

namespace agi::fuzz {

namespace {

// No two-byte capacity exceeds this, so the second output is not the smaller one.
constexpr std::size_t kLargestOutput = 65535;

}  // namespace

Finding check_picture_unpacker_bounds(std::span<const std::uint8_t> data) {
    std::optional<CapacityAndPayload> split = split_capacity(data);
    if (!split) {
        return std::nullopt;
    }
    // Exact sizes, so that the sanitizer catches a read or write past either end.
    Bytes output(split->capacity);
    const PictureUnpackResult result = unpack_picture(split->payload, output);
    if (result.written > output.size()) {
        return "the unpacker claims more bytes than its output holds";
    }
    if (result.consumed > split->payload.size()) {
        return "the unpacker claims more input than it was given";
    }
    // There are two reasons to stop, a full output or used-up input. Stopping at 10 of 20 bytes is
    // right just when the payload is spent.
    if (result.written < output.size() && result.consumed != split->payload.size()) {
        return "the unpacker stopped short of a full output with input left";
    }

    // The unpacker works front to back: a larger output starts with the same bytes.
    Bytes largest(kLargestOutput);
    const PictureUnpackResult wide = unpack_picture(split->payload, largest);
    if (wide.written < result.written || wide.consumed < result.consumed ||
        !std::equal(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(result.written),
                    largest.begin())) {
        return "a larger output does not start with the bytes of a smaller one";
    }
    return std::nullopt;
}

std::vector<Bytes> picture_unpacker_bounds_seeds(const std::filesystem::path& folder) {
    constexpr std::array<std::string_view, 1> kKinds{"picture"};
    std::vector<Bytes> seeds;
    for (const Bytes& picture : resource_files(folder, kKinds)) {
        // Packing does not lengthen a picture, so its own size is enough room. A picture that the
        // packer refuses gives no seed.
        Bytes packed(picture.size());
        if (std::optional<std::size_t> length = pack_picture(picture, packed)) {
            packed.resize(*length);
            // The capacity is the unpacked size, so the seed's first run has room for exactly the
            // whole picture.
            seeds.push_back(with_capacity(picture.size(), packed));
        }
    }
    return seeds;
}

}  // namespace agi::fuzz
