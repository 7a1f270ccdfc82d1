/*
 * Checks splitting and joining a directory file that holds four sections behind a header of four
 * 16-bit offsets. A section has no stored length: it ends where the next one starts, or at the end
 * of the file, so the offsets must not fall and must lie between the header's end and the file's
 * end. values[0] to values[3] hold logic, picture, view and sound in that order, and two equal
 * offsets mean an empty section.
 */
#include "format/combined_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/same_bytes.h"

namespace agi {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CombinedDirectory, SectionsRunToTheNextOffsetAndTheLastToTheEnd) {
    // Offsets 8, 14, 14, 17: two logic entries, no picture, one view, two sound entries.
    const Bytes file{0x08, 0x00, 0x0E, 0x00, 0x0E, 0x00, 0x11, 0x00,  //
                     0x00, 0x00, 0x00, 0x10, 0x01, 0x02,              // logic
                     0x20, 0x00, 0x07,                                // view
                     0xFF, 0xFF, 0xFF, 0x30, 0x00, 0x00};             // sound
    // The lengths follow by subtraction: 14 - 8 = 6, 14 - 14 = 0, 17 - 14 = 3, and 23 - 17 = 6 for
    // the last, 23 being the file size.
    auto sections = CombinedDirectory::split(file);
    ASSERT_TRUE(sections);
    EXPECT_PRED_FORMAT2(test::SameBytes,
                        Bytes(sections->values[0].begin(), sections->values[0].end()),
                        (Bytes{0x00, 0x00, 0x00, 0x10, 0x01, 0x02}));
    EXPECT_TRUE(sections->values[1].empty());
    EXPECT_PRED_FORMAT2(test::SameBytes,
                        Bytes(sections->values[2].begin(), sections->values[2].end()),
                        (Bytes{0x20, 0x00, 0x07}));
    EXPECT_PRED_FORMAT2(test::SameBytes,
                        Bytes(sections->values[3].begin(), sections->values[3].end()),
                        (Bytes{0xFF, 0xFF, 0xFF, 0x30, 0x00, 0x00}));
}

TEST(CombinedDirectory, OffsetsAreLittleEndian) {
    Bytes file(0x0108 + 3, 0xFF);
    // 08 01 is 0x0108, or 264, which leaves 264 - 8 = 256 bytes for the first section and the 3
    // bytes behind it for the last. Read the other way round, 08 00 would be 2048, past the end of
    // the 267 bytes.
    const Bytes header{0x08, 0x00, 0x08, 0x01, 0x08, 0x01, 0x08, 0x01};
    std::copy(header.begin(), header.end(), file.begin());
    auto sections = CombinedDirectory::split(file);
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->values[0].size(), 0x100u);
    EXPECT_EQ(sections->values[3].size(), 3u);
}

TEST(CombinedDirectory, JoinWritesTheOffsetsThenTheSectionsAndSplitsBack) {
    const Bytes logic{0x00, 0x00, 0x00, 0x10, 0x01, 0x02};
    const Bytes view{0x20, 0x00, 0x07};
    CombinedDirectory::Sections sections;
    sections.values[0] = logic;
    sections.values[2] = view;
    auto joined = CombinedDirectory::join(sections);
    ASSERT_TRUE(joined);
    // The empty picture section gets offset 14, the same as the view behind it; the empty sound
    // section gets 17, the size of the file, which split must accept.
    EXPECT_PRED_FORMAT2(test::SameBytes, *joined,
                        (Bytes{0x08, 0x00, 0x0E, 0x00, 0x0E, 0x00, 0x11, 0x00,  //
                               0x00, 0x00, 0x00, 0x10, 0x01, 0x02, 0x20, 0x00, 0x07}));
    auto split = CombinedDirectory::split(*joined);
    ASSERT_TRUE(split);
    EXPECT_PRED_FORMAT2(test::SameBytes, split->values[0], logic);
    EXPECT_TRUE(split->values[1].empty());
    EXPECT_PRED_FORMAT2(test::SameBytes, split->values[2], view);
    EXPECT_TRUE(split->values[3].empty());
}

// A section may start at 0xFFFF, the last offset 16 bits hold, and not one byte later; the last
// section may run past it, since nothing points behind its start.
TEST(CombinedDirectory, JoinTakesSectionsStartingUpTo0xFFFF) {
    const Bytes sound{0x30, 0x00, 0x00};
    for (const std::size_t last_start : {std::size_t{0xFFFF}, std::size_t{0x10000}}) {
        SCOPED_TRACE("the last sections start at " + std::to_string(last_start));
        // With 65527 bytes of logic behind the 8 of the header, the next section starts at 65535;
        // one byte more gives 65536, which needs 17 bits.
        const Bytes logic(last_start - CombinedDirectory::kHeaderSize, 0xFF);
        CombinedDirectory::Sections sections;
        sections.values[0] = logic;
        sections.values[3] = sound;
        auto joined = CombinedDirectory::join(sections);
        if (last_start > 0xFFFF) {
            ASSERT_FALSE(joined);
            EXPECT_EQ(joined.error(), CombinedDirectoryError::too_large);
            continue;
        }
        ASSERT_TRUE(joined);
        EXPECT_EQ(joined->size(), 0xFFFFu + sound.size());
        // Picture and view are empty, so they share the start of the sound section and three
        // offsets read FF FF.
        EXPECT_PRED_FORMAT2(test::SameBytes, std::span(*joined).first(8),
                            (Bytes{0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
        auto split = CombinedDirectory::split(*joined);
        ASSERT_TRUE(split);
        EXPECT_EQ(split->values[0].size(), logic.size());
        EXPECT_PRED_FORMAT2(test::SameBytes, split->values[3], sound);
    }
}

struct BadHeader : test::NamedCase {
    Bytes file;
};

class CombinedDirectoryBadHeader : public testing::TestWithParam<BadHeader> {};

TEST_P(CombinedDirectoryBadHeader, IsRefused) {
    EXPECT_FALSE(CombinedDirectory::split(GetParam().file));
}

// The offset past the end is 10 in a file of 9 bytes. The offsets out of order, 8, 11, 8 and 11,
// all lie within the 11 bytes and are refused just because the third falls back.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombinedDirectoryBadHeader,
    testing::Values(
        BadHeader{"Empty", {}},
        BadHeader{"ShorterThanTheHeader", {0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08}},
        BadHeader{"OffsetInsideTheHeader", {0x07, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0xFF}},
        BadHeader{"OffsetPastTheEnd", {0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x0A, 0x00, 0xFF}},
        BadHeader{"OffsetsOutOfOrder", {0x08, 0x00, 0x0B, 0x00, 0x08, 0x00, 0x0B, 0x00, 1, 2, 3}}),
    test::CaseName());

}  // namespace
}  // namespace agi
