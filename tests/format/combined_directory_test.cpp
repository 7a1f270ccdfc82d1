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
    const Bytes header{0x08, 0x00, 0x08, 0x01, 0x08, 0x01, 0x08, 0x01};
    std::copy(header.begin(), header.end(), file.begin());
    auto sections = CombinedDirectory::split(file);
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->values[0].size(), 0x100u);
    EXPECT_EQ(sections->values[3].size(), 3u);
}

struct BadHeader : test::NamedCase {
    Bytes file;
};

class CombinedDirectoryBadHeader : public testing::TestWithParam<BadHeader> {};

TEST_P(CombinedDirectoryBadHeader, IsRefused) {
    EXPECT_FALSE(CombinedDirectory::split(GetParam().file));
}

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
