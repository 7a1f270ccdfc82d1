#include <algorithm>
#include <array>

#include "agi/codec/lzw_decoder.h"
#include "agi/codec/lzw_encoder.h"
#include "fuzz_checks.h"
#include "lzw_reference_encoder.h"

namespace agi::fuzz {

namespace {

constexpr std::size_t kLargestInput = 65535;

// Eleven bits a byte at worst, and a few codes more (CLEARs, the final code, END).
std::size_t roomy_capacity(std::size_t input_size) {
    return input_size * 2 + 16;
}

// An encoder run into an area of exactly `capacity` bytes, so that a write past it is caught.
std::optional<Bytes> encode_into(std::span<const std::uint8_t> input, std::size_t capacity) {
    Bytes area(capacity);
    std::optional<std::size_t> length = lzw_encode(input, area);
    if (!length) {
        return std::nullopt;
    }
    return Bytes(area.begin(), area.begin() + static_cast<std::ptrdiff_t>(*length));
}

Finding check_decoding(std::span<const std::uint8_t> input, const Bytes& stream) {
    // An output of exactly the resource length: the reader stops when it is full.
    Bytes output(input.size());
    LzwDecodeResult result = lzw_decode(stream, output);
    if (result.status != LzwDecodeStatus::ok || result.written != input.size()) {
        return "the stream does not decode to the input's length";
    }
    if (!std::equal(output.begin(), output.end(), input.begin(), input.end())) {
        return "the stream decodes to other bytes";
    }
    // A larger output: the reader must stop at END, right after the last byte.
    Bytes larger(input.size() + 1);
    result = lzw_decode(stream, larger);
    if (result.status != LzwDecodeStatus::ok || result.written != input.size()) {
        return "the stream does not end with END right after the input's bytes";
    }
    return std::nullopt;
}

}  // namespace

Finding check_lzw_round_trip(std::span<const std::uint8_t> data) {
    std::span<const std::uint8_t> input = data.first(std::min(data.size(), kLargestInput));

    std::optional<Bytes> stream = encode_into(input, roomy_capacity(input.size()));
    if (!stream) {
        return "the stream does not fit twice the input's length";
    }
    constexpr std::array<std::uint8_t, 3> kClearThenEnd{0x00, 0x03, 0x02};
    if (input.empty() &&
        !std::equal(stream->begin(), stream->end(), kClearThenEnd.begin(), kClearThenEnd.end())) {
        return "an empty input does not give CLEAR and END only";
    }

    std::optional<Bytes> exact = encode_into(input, stream->size());
    if (exact != stream) {
        return "an area of exactly the stream's length does not give the same stream";
    }
    if (encode_into(input, stream->size() - 1)) {
        return "an area one byte short of the stream is not refused";
    }
    // The plain hashed dictionary finds the same strings, so it gives the same stream.
    static test::ReferenceLzwEncoder reference;
    if (reference.encode(input) != *stream) {
        return "the stream differs from the reference encoder's";
    }
    return check_decoding(input, *stream);
}

std::vector<Bytes> lzw_round_trip_seeds(const std::filesystem::path& folder) {
    constexpr std::array<std::string_view, 4> kKinds{"logic", "picture", "view", "sound"};
    return resource_files(folder, kKinds);
}

}  // namespace agi::fuzz
