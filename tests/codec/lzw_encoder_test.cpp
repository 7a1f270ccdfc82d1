#include "agi/codec/lzw_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "agi/codec/lzw_decoder.h"
#include "lzw_test_streams.h"
#include "support/same_bytes.h"
#include "support/test_resources.h"

namespace agi {
namespace {

using test::Bytes;
using test::CodeList;
using test::kClear;
using test::kEnd;
using test::read_codes;

Bytes encode(std::span<const std::uint8_t> input) {
    Bytes area(input.size() * 2 + 16);
    const std::optional<std::size_t> length = lzw_encode(input, area);
    EXPECT_TRUE(length) << "no stream for " << input.size() << " bytes";
    area.resize(length.value_or(0));
    return area;
}

// Decodes into an area of exactly the input's length and into a larger one (where only END can
// stop the reader), and compares both with the input.
void expect_round_trip(std::span<const std::uint8_t> input, const Bytes& stream) {
    Bytes exact(input.size());
    LzwDecodeResult result = lzw_decode(stream, exact);
    EXPECT_EQ(result.status, LzwDecodeStatus::ok);
    EXPECT_EQ(result.written, input.size());
    EXPECT_EQ(result.consumed, stream.size()) << "END read at another width than written";
    EXPECT_PRED_FORMAT2(test::SameBytes, exact, input);

    Bytes larger(input.size() + 100);
    result = lzw_decode(stream, larger);
    EXPECT_EQ(result.status, LzwDecodeStatus::ok);
    ASSERT_EQ(result.written, input.size()) << "END is not where the input ends";
    EXPECT_PRED_FORMAT2(test::SameBytes, std::span(larger).first(input.size()), input);
}

// Every code at the width the reader expects, END last, and not a byte more.
void expect_reader_layout(const Bytes& stream) {
    const CodeList list = read_codes(stream);
    ASSERT_FALSE(list.codes.empty());
    EXPECT_EQ(list.codes.front(), kClear);
    EXPECT_EQ(list.codes.back(), kEnd);
    EXPECT_EQ(stream.size(), (list.bits + 7) / 8);
}

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

struct WorkedExample {
    const char* name;
    Bytes input;
    std::vector<std::uint32_t> codes;
    Bytes output;
};

TEST(LzwEncoder, WorkedExamplesByteForByte) {
    const std::vector<WorkedExample> examples = {
        {"one byte", {0x41}, {kClear, 65, kEnd}, {0x00, 0x83, 0x04, 0x04}},
        {"two bytes", {0x41, 0x42}, {kClear, 65, 66, kEnd}, {0x00, 0x83, 0x08, 0x09, 0x08}},
        {"16 zero bytes",
         Bytes(16, 0x00),
         {kClear, 0, 258, 259, 260, 261, 0, kEnd},
         {0x00, 0x01, 0x08, 0x1C, 0x48, 0xB0, 0x20, 0x80, 0x80}},
        {"TOBEORNOT",
         text_bytes("TOBEORNOTTOBEORTOBEORNOT"),
         {kClear, 84, 79, 66, 69, 79, 82, 78, 79, 84, 258, 260, 262, 267, 261, 263, 265, kEnd},
         {0x00, 0xA9, 0x3C, 0x11, 0x52, 0xE4, 0x89, 0x14, 0x27, 0x4F, 0xA8,
          0x08, 0x24, 0x68, 0x70, 0x61, 0xC1, 0x83, 0x09, 0x03, 0x02}},
        {"empty", {}, {kClear, kEnd}, {0x00, 0x03, 0x02}},
    };
    for (const WorkedExample& example : examples) {
        SCOPED_TRACE(example.name);
        const Bytes stream = encode(example.input);
        EXPECT_PRED_FORMAT2(test::SameBytes, stream, example.output);
        EXPECT_EQ(read_codes(stream).codes, example.codes);
        expect_round_trip(example.input, stream);
    }
}

TEST(LzwEncoder, RunOf300BytesGrowsOneByteACode) {
    const Bytes input(300, 0x61);
    const Bytes stream = encode(input);
    std::vector<std::uint32_t> expected = {kClear, 97};
    for (std::uint32_t code = 258; code <= 280; ++code) {
        expected.push_back(code);
    }
    expected.push_back(kEnd);
    EXPECT_EQ(read_codes(stream).codes, expected);
    EXPECT_EQ(stream.size(), 30u);
    expect_round_trip(input, stream);
}

TEST(LzwEncoder, EmptyInputReadsNothingFromTheInputArea) {
    // A span that starts at a byte but holds none: the byte must not be encoded.
    const std::uint8_t lying_there = 0x41;
    const Bytes stream = encode(std::span<const std::uint8_t>(&lying_there, 0));
    EXPECT_PRED_FORMAT2(test::SameBytes, stream, (Bytes{0x00, 0x03, 0x02}));
}

TEST(LzwEncoder, ShapedInputsRoundTrip) {
    for (const test::NamedInput& shaped : test::shaped_lzw_inputs()) {
        SCOPED_TRACE(shaped.name);
        const Bytes stream = encode(shaped.bytes);
        expect_reader_layout(stream);
        expect_round_trip(shaped.bytes, stream);
    }
}

TEST(LzwEncoder, RandomInputsOfManySizesRoundTrip) {
    for (std::size_t size = 1; size <= 65535; size = size * 2 + 3) {
        SCOPED_TRACE(size);
        const Bytes input = test::random_bytes(size, static_cast<std::uint32_t>(size), 16);
        const Bytes stream = encode(input);
        expect_reader_layout(stream);
        expect_round_trip(input, stream);
    }
}

// The final code and END must follow the widths the reader takes, at every growth point: the
// reader widens by position, so a missed growth test shifts every bit after it.
TEST(LzwEncoder, InputsEndingAtEachGrowthPointRoundTrip) {
    for (const std::uint32_t next_code : {512u, 513u, 1024u, 1025u, 2048u, 2049u}) {
        for (const bool pending_is_last_assigned : {false, true}) {
            SCOPED_TRACE("next code " + std::to_string(next_code) +
                         (pending_is_last_assigned ? ", pending the last code" : ""));
            const Bytes input =
                test::input_ending_at_next_code(next_code, pending_is_last_assigned);
            const test::ParseState state = test::parse(input);
            ASSERT_EQ(state.next_code, next_code);
            if (pending_is_last_assigned) {
                ASSERT_EQ(state.pending_code, next_code - 1);
            }

            const Bytes stream = encode(input);
            expect_reader_layout(stream);
            expect_round_trip(input, stream);

            const std::vector<std::uint32_t>& codes = read_codes(stream).codes;
            const std::size_t clears = std::count(codes.begin(), codes.end(), kClear);
            if (next_code <= 2048) {
                // CLEAR, one code per string assigned, the final code, END.
                EXPECT_EQ(codes.size(), 1 + (next_code - 258) + 1 + 1);
                EXPECT_EQ(clears, 1u);
                if (pending_is_last_assigned) {
                    EXPECT_EQ(codes[codes.size() - 2], next_code - 1);
                }
            } else {
                // The final string found the dictionary full: CLEAR at position 1792, then the
                // string encoded afresh.
                ASSERT_EQ(clears, 2u);
                EXPECT_EQ(codes[1792], kClear);
                EXPECT_LT(codes[1792 + 1], 256u);
            }
        }
    }
}

// The dictionary fills every 1,791 strings; each CLEAR is at position 1792 in 11 bits, the next
// code is a single byte in 9 bits, and the input is taken up again at the pending string.
TEST(LzwEncoder, RestartsTheDictionaryWhenFull) {
    const Bytes input = test::random_bytes(40000, 7, 64);
    const Bytes stream = encode(input);
    expect_reader_layout(stream);
    expect_round_trip(input, stream);

    const CodeList list = read_codes(stream);
    std::vector<std::size_t> clear_at;
    for (std::size_t i = 0; i < list.codes.size(); ++i) {
        if (list.codes[i] == kClear) {
            clear_at.push_back(i);
        }
    }
    ASSERT_GE(clear_at.size(), 3u);
    for (std::size_t k = 1; k < clear_at.size(); ++k) {
        SCOPED_TRACE("restart " + std::to_string(k));
        EXPECT_EQ(clear_at[k] - clear_at[k - 1], 1792u);
        EXPECT_LT(list.codes[clear_at[k] + 1], 256u);
    }

    // Decoding the codes before the first restart gives a prefix of the input that stops where
    // the string pending at the restart begins; the stream after it starts with that string.
    std::vector<std::uint32_t> first_part(list.codes.begin(), list.codes.begin() + clear_at[1]);
    first_part.push_back(kEnd);
    Bytes prefix(input.size());
    const LzwDecodeResult head = lzw_decode(test::write_codes(first_part), prefix);
    ASSERT_EQ(head.status, LzwDecodeStatus::ok);
    ASSERT_LT(head.written, input.size());
    EXPECT_PRED_FORMAT2(test::SameBytes, std::span(prefix).first(head.written),
                        std::span(input).first(head.written));
    EXPECT_EQ(list.codes[clear_at[1] + 1], input[head.written]);
}

// END comes one position after the final code, at that position's width: at 256 it is the first
// 10-bit code and at 768 the first 11-bit one, after as many restarts as came before. One bit
// short there and the stream ends a byte early and does not decode.
TEST(LzwEncoder, EndAtTheFirstPositionOfEachWidthAfterRestarts) {
    constexpr std::size_t kBitsOfFullDictionary = 255 * 9 + 512 * 10 + 1024 * 11;
    for (std::size_t restarts = 0; restarts <= 4; ++restarts) {
        for (const std::size_t end_position : {256u, 768u}) {
            SCOPED_TRACE(std::to_string(restarts) + " restarts, END at position " +
                         std::to_string(end_position));
            // Each byte is one code: 1,791 of them fill the dictionary, then CLEAR.
            const std::size_t last_codes = end_position - 1;
            const Bytes input = test::bytes_without_repeated_pairs(restarts * 1791 + last_codes);
            const Bytes stream = encode(input);

            const unsigned end_width = end_position == 256 ? 10 : 11;
            const std::size_t last_bits = end_position == 256 ? 255 * 9 : 255 * 9 + 512 * 10;
            const std::size_t bits =
                9 + restarts * (kBitsOfFullDictionary + 11) + last_bits + end_width;
            EXPECT_EQ(stream.size(), (bits + 7) / 8);

            const CodeList list = read_codes(stream);
            ASSERT_FALSE(list.codes.empty());
            EXPECT_EQ(list.codes.back(), kEnd);
            EXPECT_EQ(std::count(list.codes.begin(), list.codes.end(), kClear),
                      static_cast<std::ptrdiff_t>(restarts + 1));
            EXPECT_EQ(list.codes.size(), restarts * 1792 + 1 + end_position);
            expect_round_trip(input, stream);
        }
    }
}

TEST(LzwEncoder, EncoderObjectCanBeReused) {
    LzwEncoder encoder;
    const Bytes first = test::random_bytes(9000, 11, 8);
    const Bytes second(5, 0x41);
    Bytes area(20000);
    ASSERT_TRUE(encoder.encode(first, area));
    const std::optional<std::size_t> length = encoder.encode(second, area);
    ASSERT_TRUE(length);
    EXPECT_PRED_FORMAT2(test::SameBytes,
                        Bytes(area.begin(), area.begin() + static_cast<std::ptrdiff_t>(*length)),
                        encode(second));
}

// The area is followed by a guard region that must stay untouched.
TEST(LzwEncoder, RefusesAnAreaTooSmallWithoutWritingPastIt) {
    constexpr std::uint8_t kGuard = 0xA5;
    constexpr std::size_t kGuardSize = 64;
    const Bytes inputs[] = {{}, {0x41}, test::random_bytes(3000, 5), Bytes(5000, 0x07)};
    for (const Bytes& input : inputs) {
        SCOPED_TRACE(input.size());
        const Bytes stream = encode(input);
        for (std::size_t capacity = 0; capacity <= stream.size() + 9; ++capacity) {
            SCOPED_TRACE("capacity " + std::to_string(capacity));
            Bytes area(capacity + kGuardSize, kGuard);
            const std::optional<std::size_t> length =
                lzw_encode(input, std::span<std::uint8_t>(area.data(), capacity));
            if (capacity < stream.size()) {
                EXPECT_FALSE(length) << "capacity " << capacity;
            } else {
                ASSERT_EQ(length, stream.size()) << "capacity " << capacity;
                EXPECT_PRED_FORMAT2(test::SameBytes, std::span(area).first(stream.size()), stream);
            }
            EXPECT_TRUE(std::all_of(area.begin() + static_cast<std::ptrdiff_t>(capacity),
                                    area.end(), [](std::uint8_t b) { return b == kGuard; }))
                << "written past an area of " << capacity;
        }
    }
}

}  // namespace
}  // namespace agi
