#include "agi/codec/picture_packer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lzw_test_streams.h"
#include "support/same_bytes.h"

namespace agi {
namespace {

using test::Bytes;

Bytes pack(const Bytes& picture) {
    Bytes area(picture.size(), 0xEE);  // as large as the input: always enough
    const std::optional<std::size_t> length = pack_picture(picture, area);
    EXPECT_TRUE(length);
    area.resize(length.value_or(0));
    return area;
}

Bytes unpack(const Bytes& packed, std::size_t length) {
    Bytes output(length);
    const PictureUnpackResult result = unpack_picture(packed, output);
    output.resize(result.written);
    return output;
}

TEST(PicturePacker, PacksColourBytesAsNibbles) {
    const struct {
        const char* name;
        Bytes picture;
        Bytes packed;
    } cases[] = {
        {"worked example", {0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42}, {0xF0, 0x34, 0x1F, 0x2A, 0x42}},
        {"no colour command", {0x01, 0xF1, 0xFF, 0x00}, {0x01, 0xF1, 0xFF, 0x00}},
        {"ends with a colour command", {0x41, 0xF2}, {0x41, 0xF2}},
        {"last byte a colour byte", {0xF0, 0x05}, {0xF0, 0x50}},
        {"colour command as a colour byte", {0xF0, 0xF0, 0x05}, {0xF0, 0x05}},
        {"whole bytes straddle", {0xF2, 0x0F, 0xF0, 0x01}, {0xF2, 0xFF, 0x01}},
        {"high nibble of a colour byte dropped", {0xF0, 0x3C, 0x11}, {0xF0, 0xC1, 0x10}},
        {"empty", {}, {}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        EXPECT_PRED_FORMAT2(test::SameBytes, pack(example.picture), example.packed);
    }
}

TEST(PicturePacker, TellsWhetherEveryColourByteFitsANibble) {
    EXPECT_TRUE(picture_packs_losslessly(Bytes{0xF0, 0x0F, 0xF2, 0x00, 0xFF}));
    EXPECT_TRUE(picture_packs_losslessly(Bytes{0x41, 0xF0}));
    EXPECT_TRUE(picture_packs_losslessly(Bytes{}));
    EXPECT_FALSE(picture_packs_losslessly(Bytes{0xF0, 0x10}));
    EXPECT_FALSE(picture_packs_losslessly(Bytes{0xF0, 0xF0, 0x05}));
    EXPECT_FALSE(picture_packs_losslessly(Bytes{0x01, 0xF2, 0xFF}));
}

TEST(PicturePacker, UnpackingGivesLosslessPicturesBack) {
    const Bytes pictures[] = {
        {0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42},
        {0xF0, 0x05},
        {0xF0, 0x01, 0xF2},  // ends at a half byte with a colour command
        {0xF2, 0x0F, 0xF0, 0x01, 0xF8, 0x10, 0x20, 0xFF},
        {0x00},
    };
    for (const Bytes& picture : pictures) {
        SCOPED_TRACE(picture.size());
        ASSERT_TRUE(picture_packs_losslessly(picture));
        const Bytes packed = pack(picture);
        EXPECT_PRED_FORMAT2(test::SameBytes, unpack(packed, picture.size()), picture);
        Bytes output(picture.size() + 5);
        const PictureUnpackResult result = unpack_picture(packed, output);
        EXPECT_EQ(result.consumed, packed.size());
        // Beyond the picture only a colour nibble left in a half-filled last byte can follow.
        EXPECT_GE(result.written, picture.size());
        EXPECT_LE(result.written, picture.size() + 1);
        EXPECT_PRED_FORMAT2(test::SameBytes, std::span(output).first(picture.size()), picture);
    }
}

TEST(PicturePacker, UnpackerStopsAtTheLengthOrWhenNoWholeByteIsLeft) {
    const Bytes packed = {0xF0, 0x34, 0x1F, 0x2A, 0x42};
    EXPECT_PRED_FORMAT2(test::SameBytes, unpack(packed, 3), (Bytes{0xF0, 0x03, 0x41}));
    // 41 then a lone low nibble that is not a colour: nothing more.
    const Bytes ends_half = {0xF0, 0x54, 0x10};
    Bytes output(10);
    const PictureUnpackResult result = unpack_picture(ends_half, output);
    EXPECT_EQ(result.written, 3u);
    EXPECT_EQ(result.consumed, 3u);
    EXPECT_PRED_FORMAT2(test::SameBytes, unpack({}, 10), Bytes{});
}

TEST(PicturePacker, RefusesAnAreaTooSmallWithoutWritingPastIt) {
    constexpr std::uint8_t kGuard = 0xA5;
    const Bytes picture = {0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42, 0xF0, 0x01};
    const Bytes packed = pack(picture);
    ASSERT_EQ(packed.size(), 7u);  // three colour bytes save one byte and a half-filled one
    for (std::size_t capacity = 0; capacity <= picture.size(); ++capacity) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        Bytes area(capacity + 16, kGuard);
        const std::optional<std::size_t> length =
            pack_picture(picture, std::span<std::uint8_t>(area.data(), capacity));
        if (capacity < packed.size()) {
            EXPECT_FALSE(length) << capacity;
        } else {
            EXPECT_EQ(length, packed.size());
            EXPECT_PRED_FORMAT2(test::SameBytes, std::span(area).first(packed.size()), packed);
        }
        EXPECT_TRUE(std::all_of(area.begin() + static_cast<std::ptrdiff_t>(capacity), area.end(),
                                [](std::uint8_t b) { return b == kGuard; }));
    }
}

TEST(PicturePacker, RandomPicturesRoundTrip) {
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        // Many colour commands, and every colour byte cut to a nibble.
        Bytes picture = test::random_bytes(seed * 397 % 20000, seed);
        bool colour_next = false;
        for (std::uint8_t& byte : picture) {
            if (byte % 5 == 0) {
                byte = byte % 2 == 0 ? 0xF0 : 0xF2;
            }
            if (colour_next) {
                byte &= 0x0F;
            }
            colour_next = byte == 0xF0 || byte == 0xF2;
        }
        SCOPED_TRACE(picture.size());
        const Bytes packed = pack(picture);
        EXPECT_PRED_FORMAT2(test::SameBytes, unpack(packed, picture.size()), picture);
    }
}

// The unpacker takes eight bytes at a time between colours: a colour command at every place of
// such a block, after an even and an odd number of colour nibbles, and the output cut at every
// length. The plain bytes are those nearest a colour command in their bits.
TEST(PicturePacker, UnpacksRunsBetweenColoursAtEveryPlace) {
    constexpr std::uint8_t kNearColours[] = {0xF1, 0xF3, 0xFF, 0x00, 0x70, 0xF4, 0xE2, 0xF6};
    const auto plain = [&](Bytes& picture, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            picture.push_back(kNearColours[(picture.size() + i) % 8]);
        }
    };
    for (std::size_t before = 0; before < 18; ++before) {
        for (std::size_t between = 0; between < 18; ++between) {
            Bytes picture;
            plain(picture, before);
            picture.insert(picture.end(), {0xF0, 0x05});
            plain(picture, between);
            picture.insert(picture.end(), {0xF2, 0x0A});
            plain(picture, 20);
            SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(between));
            const Bytes packed = pack(picture);
            for (std::size_t length = 0; length <= picture.size(); ++length) {
                ASSERT_PRED_FORMAT2(
                    test::SameBytes, unpack(packed, length),
                    Bytes(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(length)));
            }
        }
    }
}

// The packer byte by byte, as the format says it: each byte after a colour command (a colour
// byte, which may itself be one) is one nibble, every other byte two.
Bytes pack_byte_by_byte(const Bytes& picture) {
    Bytes packed;
    bool half_byte = false;
    bool colour_next = false;
    for (const std::uint8_t byte : picture) {
        const bool colour_byte = colour_next;
        colour_next = byte == 0xF0 || byte == 0xF2;
        if (colour_byte && half_byte) {
            packed.back() = static_cast<std::uint8_t>(packed.back() | (byte & 0x0F));
        } else if (colour_byte) {
            packed.push_back(static_cast<std::uint8_t>(byte << 4));
        } else if (half_byte) {
            packed.back() = static_cast<std::uint8_t>(packed.back() | (byte >> 4));
            packed.push_back(static_cast<std::uint8_t>(byte << 4));
        } else {
            packed.push_back(byte);
        }
        half_byte = colour_byte != half_byte;
    }
    return packed;
}

bool packs_losslessly_byte_by_byte(const Bytes& picture) {
    for (std::size_t i = 1; i < picture.size(); ++i) {
        if ((picture[i - 1] == 0xF0 || picture[i - 1] == 0xF2) && picture[i] > 0x0F) {
            return false;
        }
    }
    return true;
}

// The packer and the check take eight bytes at a time between colour commands: pictures with
// colour commands at every place of such a block, runs of colour bytes that are themselves
// commands, colour bytes above a nibble, after an even and an odd number of nibbles, packed
// into every area from the packed length up, give what the byte-by-byte packer gives, and
// nothing is written past the area.
TEST(PicturePacker, PacksAsByteByByteAtEveryPlaceAndIntoEveryArea) {
    constexpr std::uint8_t kGuard = 0xA5;
    // Bytes near a colour command in their bits, commands, and colours in and out of a nibble.
    constexpr std::uint8_t kBytes[] = {0xF0, 0xF2, 0xF1, 0xF3, 0xFF, 0x00, 0x0F, 0x10,
                                       0x70, 0xF4, 0xE2, 0xF6, 0x05, 0xF0, 0x3C, 0x01};
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        const Bytes noise = test::random_bytes(seed % 61, seed);
        Bytes picture;
        for (std::size_t i = 0; i < noise.size(); ++i) {
            // Long plain runs in most pictures, dense commands in the others.
            const bool plain_run = seed % 3 != 0 && noise[i] % 8 != 0;
            picture.push_back(plain_run ? 0x41 : kBytes[noise[i] % std::size(kBytes)]);
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + testing::PrintToString(picture));
        EXPECT_EQ(picture_packs_losslessly(picture), packs_losslessly_byte_by_byte(picture));
        const Bytes expected = pack_byte_by_byte(picture);
        for (std::size_t capacity = expected.size(); capacity <= picture.size() + 1; ++capacity) {
            Bytes area(capacity + 16, kGuard);
            const std::optional<std::size_t> length =
                pack_picture(picture, std::span<std::uint8_t>(area.data(), capacity));
            ASSERT_EQ(length, expected.size()) << "capacity " << capacity;
            ASSERT_PRED_FORMAT2(test::SameBytes, std::span(area).first(expected.size()), expected);
            ASSERT_TRUE(std::all_of(area.begin() + static_cast<std::ptrdiff_t>(capacity),
                                    area.end(), [](std::uint8_t b) { return b == kGuard; }));
        }
    }
}

TEST(PicturePacker, UnpackerStaysWithinItsAreasOnArbitraryBytes) {
    constexpr std::uint8_t kGuard = 0x5A;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Bytes input = test::random_bytes(seed * 11 % 700, seed);
        const std::size_t length = seed * 7 % 1000;
        Bytes output(length + 16, kGuard);
        const PictureUnpackResult result =
            unpack_picture(input, std::span<std::uint8_t>(output.data(), length));
        EXPECT_LE(result.written, length);
        EXPECT_LE(result.consumed, input.size());
        EXPECT_TRUE(std::all_of(output.begin() + static_cast<std::ptrdiff_t>(length), output.end(),
                                [](std::uint8_t b) { return b == kGuard; }));
    }
}

}  // namespace
}  // namespace agi
