/*
 * Decodes one stream twice, first into an output of the capacity that the input names and then
 * into the largest output, and compares the two results. The first run is tested for its own
 * limits, the second for agreement with the first. Damaged streams are welcome: a fault status is
 * no finding as long as it is reported consistently.
 */
#include <algorithm>
#include <array>

#include "agi/codec/lzw_decoder.h"
#include "agi/codec/lzw_encoder.h"
#include "fuzz_checks.h"

namespace agi::fuzz {

namespace {

// Equal to the largest capacity that the two-byte prefix can name, FF FF, so the second output is
// at least as large as the first.
constexpr std::size_t kLargestOutput = 65535;

}  // namespace

Finding check_lzw_decoder_bounds(std::span<const std::uint8_t> data) {
    std::optional<CapacityAndPayload> split = split_capacity(data);
    if (!split) {
        return std::nullopt;
    }
    // Exact sizes, so that the sanitizer catches a read or write past either end.
    Bytes output(split->capacity);
    const LzwDecodeResult result = lzw_decode(split->payload, output);
    if (result.written > output.size()) {
        return "the decoder claims more bytes than its output holds";
    }
    // This status means that data is left over, which can be known just when the output is full.
    if (result.status == LzwDecodeStatus::too_long && result.written != output.size()) {
        return "a stream that goes on past the output is reported before the output is full";
    }
    if (result.status == LzwDecodeStatus::ok && result.consumed > split->payload.size()) {
        return "the decoder claims to have used more bytes than the stream holds";
    }
    if (result.status == LzwDecodeStatus::missing_clear && result.written != 0) {
        return "a stream without CLEAR first produced bytes";
    }

    // The reader works front to back: a larger output starts with the same bytes.
    Bytes largest(kLargestOutput);
    const LzwDecodeResult wide = lzw_decode(split->payload, largest);
    if (wide.written < result.written ||
        !std::equal(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(result.written),
                    largest.begin())) {
        return "a larger output does not start with the bytes of a smaller one";
    }
    // A fault found before the output was full is found again; END where it was is read again.
    if (result.status != LzwDecodeStatus::ok && result.status != LzwDecodeStatus::too_long &&
        result.status != wide.status) {
        return "a larger output changes the fault found in the stream";
    }
    // A stream that ended well must give the same length and use the same input bytes, however
    // much room is left.
    if (result.status == LzwDecodeStatus::ok &&
        (wide.status != LzwDecodeStatus::ok || wide.written != result.written ||
         wide.consumed != result.consumed)) {
        return "a larger output reads a sound stream otherwise";
    }
    return std::nullopt;
}

std::vector<Bytes> lzw_decoder_bounds_seeds(const std::filesystem::path& folder) {
    constexpr std::array<std::string_view, 4> kKinds{"logic", "picture", "view", "sound"};
    std::vector<Bytes> seeds;
    for (const Bytes& resource : resource_files(folder, kKinds)) {
        Bytes stream(resource.size() * 2 + 16);
        // The encoder returns nothing when the area is too small. The 16 extra bytes matter for
        // short input: an empty resource still needs a few bytes of codes.
        if (std::optional<std::size_t> length = lzw_encode(resource, stream)) {
            // Cuts off the unused room, so that the payload ends with the stream.
            stream.resize(*length);
            seeds.push_back(with_capacity(resource.size(), stream));
        }
    }
    return seeds;
}

}  // namespace agi::fuzz
