#include "agi/codec/lzw_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lzw_test_streams.h"
#include "support/same_bytes.h"

namespace agi {
namespace {

using test::Bytes;
using test::kClear;
using test::kEnd;
using test::write_codes;
using Codes = std::vector<std::uint32_t>;

struct Decoded {
    LzwDecodeStatus status;
    Bytes bytes;
};

Decoded decode(const Bytes& stream, std::size_t length) {
    Bytes output(length);
    const LzwDecodeResult result = lzw_decode(stream, output);
    output.resize(result.written);
    return {result.status, output};
}

// CLEAR, then `count` single-byte codes that each define an entry.
Codes clear_and_bytes(std::size_t count) {
    Codes codes = {kClear};
    for (std::size_t i = 0; i < count; ++i) {
        codes.push_back(static_cast<std::uint32_t>(i % 256));
    }
    return codes;
}

TEST(LzwDecoder, ReadsStringsDefinedFromThePreviousCode) {
    // 258 = "AB", 259 = "BA", 260 = "ABA" (its own first byte appended: defined as it is read).
    const Codes codes = {kClear, 'A', 'B', 258, 260, kEnd};
    const Decoded decoded = decode(write_codes(codes), 100);
    EXPECT_EQ(decoded.status, LzwDecodeStatus::ok);
    EXPECT_PRED_FORMAT2(test::SameBytes, decoded.bytes, (Bytes{'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
}

TEST(LzwDecoder, StopsAtTheLengthAndWantsEndRightThere) {
    // The string of 258 does not fit: the bytes stop at the resource length, as the
    // interpreter's do, but the stream is longer than the resource.
    const Decoded cut = decode(write_codes(Codes{kClear, 'A', 'B', 258, kEnd}), 3);
    EXPECT_EQ(cut.status, LzwDecodeStatus::too_long);
    EXPECT_PRED_FORMAT2(test::SameBytes, cut.bytes, (Bytes{'A', 'B', 'A'}));
    // A further code after the output is full.
    EXPECT_EQ(decode(write_codes(Codes{kClear, 'A', 'B', 'C', kEnd}), 2).status,
              LzwDecodeStatus::too_long);
    // No END after the last byte.
    EXPECT_EQ(decode(write_codes(Codes{kClear, 'A', 'B'}), 2).status, LzwDecodeStatus::truncated);
    // END right at the length; an empty resource is CLEAR and END alone.
    EXPECT_EQ(decode(write_codes(Codes{kClear, 'A', 'B', kEnd}), 2).status, LzwDecodeStatus::ok);
    EXPECT_EQ(decode(write_codes(Codes{kClear, kEnd}), 0).status, LzwDecodeStatus::ok);
    EXPECT_EQ(decode(write_codes(Codes{kClear, 'A', kEnd}), 0).status, LzwDecodeStatus::too_long);
}

TEST(LzwDecoder, CountsTheBytesUpToEnd) {
    // Four 9-bit codes fill 36 bits: five bytes, the last one in part.
    Bytes stream = write_codes(Codes{kClear, 'A', 'B', kEnd});
    ASSERT_EQ(stream.size(), 5u);
    stream.insert(stream.end(), {0x00, 0x00});
    Bytes output(2);
    const LzwDecodeResult result = lzw_decode(stream, output);
    EXPECT_EQ(result.status, LzwDecodeStatus::ok);
    EXPECT_EQ(result.consumed, 5u);
}

TEST(LzwDecoder, ClearRestartsTheDictionaryAndThePositions) {
    // After the second CLEAR, 258 is defined afresh (as "CD"), and the codes are 9 bits again.
    Codes codes = clear_and_bytes(300);
    codes.insert(codes.end(), {kClear, 'C', 'D', 258, kEnd});
    const Decoded decoded = decode(write_codes(codes), 1000);
    ASSERT_EQ(decoded.status, LzwDecodeStatus::ok);
    ASSERT_EQ(decoded.bytes.size(), 304u);
    EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(decoded.bytes.end() - 4, decoded.bytes.end()),
                        (Bytes{'C', 'D', 'C', 'D'}));
}

TEST(LzwDecoder, WidensByPositionWhateverTheCode) {
    // Position 256 is read in 10 bits even though it is a single byte; END at 768 in 11 bits.
    Codes codes = clear_and_bytes(767);
    codes.push_back(kEnd);
    const Bytes stream = write_codes(codes);
    EXPECT_EQ(stream.size(), (9 + 255 * 9 + 512 * 10 + 11 + 7) / 8);
    const Decoded decoded = decode(stream, 2000);
    EXPECT_EQ(decoded.status, LzwDecodeStatus::ok);
    EXPECT_EQ(decoded.bytes.size(), 767u);
}

TEST(LzwDecoder, Rejections) {
    Codes full_then_byte = clear_and_bytes(1791);
    full_then_byte.push_back('A');
    Codes full_then_end = clear_and_bytes(1791);
    full_then_end.push_back(kEnd);
    const struct {
        const char* name;
        Bytes stream;
        std::size_t length;
        LzwDecodeStatus status;
        std::size_t written;
    } cases[] = {
        {"no CLEAR first", write_codes(Codes{'A', 'B', kEnd}), 10, LzwDecodeStatus::missing_clear,
         0},
        {"empty input", {}, 10, LzwDecodeStatus::truncated, 0},
        {"first code cut short", {0x00}, 10, LzwDecodeStatus::truncated, 0},
        {"a string code right after CLEAR", write_codes(Codes{kClear, 258, kEnd}), 10,
         LzwDecodeStatus::bad_code, 0},
        {"a code beyond the next one", write_codes(Codes{kClear, 'A', 259, kEnd}), 10,
         LzwDecodeStatus::bad_code, 1},
        {"a code past the defined ones after a second CLEAR",
         write_codes(Codes{kClear, 'A', 'B', 'C', kClear, 'A', 260, kEnd}), 10,
         LzwDecodeStatus::bad_code, 4},
        {"ends before the length", write_codes(Codes{kClear, 'A', 'B'}), 3,
         LzwDecodeStatus::truncated, 2},
        {"a string past the table's 2,048 entries", write_codes(full_then_byte), 4000,
         LzwDecodeStatus::bad_code, 1791},
        {"END where the table is full", write_codes(full_then_end), 4000, LzwDecodeStatus::ok,
         1791},
    };
    for (const auto& rejection : cases) {
        SCOPED_TRACE(rejection.name);
        const Decoded decoded = decode(rejection.stream, rejection.length);
        EXPECT_EQ(decoded.status, rejection.status);
        EXPECT_EQ(decoded.bytes.size(), rejection.written);
    }
}

// Arbitrary bytes after a CLEAR: whatever they say, the reader keeps to its areas (the guard
// after the output stays as it was) and always answers.
TEST(LzwDecoder, StaysWithinItsAreasOnArbitraryBytes) {
    constexpr std::uint8_t kGuard = 0x5A;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Bytes stream = test::random_bytes(1 + seed * 7 % 3000, seed);
        stream[0] = 0x00;
        if (stream.size() > 1) {
            stream[1] |= 0x01;  // CLEAR first, so that the codes after it are read
        }
        const std::size_t length = seed * 13 % 5000;
        Bytes output(length + 32, kGuard);
        const LzwDecodeResult result =
            lzw_decode(stream, std::span<std::uint8_t>(output.data(), length));
        EXPECT_LE(result.written, length);
        EXPECT_TRUE(std::all_of(output.begin() + static_cast<std::ptrdiff_t>(length), output.end(),
                                [](std::uint8_t b) { return b == kGuard; }));
    }
}

}  // namespace
}  // namespace agi
