#include "unpack/version_detection.h"

#include <gtest/gtest.h>

#include <string>

#include "in_memory_game.h"
#include "support/named_cases.h"

namespace agi::test {
namespace {

Bytes repeated(const Bytes& record, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), record.begin(), record.end());
    }
    return all;
}

struct VersionCase : NamedCase {
    Bytes vol2;  // the VOL file that holds logic 0, which the entry puts in VOL 2
    HeaderVersion version;
    std::size_t chained;  // whole records in a row that chain, as far as the walk goes
};

class VersionDetection : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionDetection, IsFoundFromTheRecords) {
    InMemoryGame game;
    game.directories[0] = {0x20, 0x00, 0x00};
    game.vols[2] = GetParam().vol2;
    const std::optional<Version3Walk> walk = walk_first_vol(game.files());
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->version(), GetParam().version);
    EXPECT_EQ(walk->vol, 2);
    EXPECT_EQ(walk->chained, GetParam().chained);
}

const Bytes kV3 = v3_stored(2, {0xAA, 0xBB});

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionDetection,
    testing::Values(
        VersionCase{"OneVersion3Record", kV3, HeaderVersion::v3, 1},
        VersionCase{"NineVersion3Records", repeated(kV3, 9), HeaderVersion::v3, 9},
        // Only ten records are looked at: what follows them does not matter.
        VersionCase{"TenThenGarbage", concat({repeated(kV3, 10), {0x00}}), HeaderVersion::v3, 10},
        VersionCase{"ElevenRecords", repeated(kV3, 11), HeaderVersion::v3, 10},
        VersionCase{"NineThenGarbage", concat({repeated(kV3, 9), {0x00}}), HeaderVersion::v2, 9},
        VersionCase{"PictureFlagIsMasked", v3_stored(0x82, {0x01}), HeaderVersion::v3, 1},
        VersionCase{"OtherVolByte", v3_stored(3, {0x01}), HeaderVersion::v2, 0},
        // A cut last record is damage, which reading that record reports.
        VersionCase{"LastHeaderCut", concat({kV3, {0x12, 0x34, 0x02, 0x01, 0x00}}),
                    HeaderVersion::v3, 1},
        VersionCase{"LastStoredBytesCut",
                    concat({kV3, {0x12, 0x34, 0x82, 0x05, 0x00, 0x05, 0x00, 0xAA}}),
                    HeaderVersion::v3, 1},
        VersionCase{"LastSignatureCut", concat({kV3, {0x12}}), HeaderVersion::v3, 1},
        VersionCase{"CutRecordOfAnotherVol", concat({kV3, {0x12, 0x34, 0x03, 0x01, 0x00}}),
                    HeaderVersion::v2, 1},
        VersionCase{"GarbageAtTheEnd", concat({kV3, {0x00, 0x34, 0x02}}), HeaderVersion::v2, 1},
        // A first record that does not fit decides nothing for version 3.
        VersionCase{"StoredLengthPastTheEnd",
                    {0x12, 0x34, 0x02, 0x01, 0x00, 0x05, 0x00, 0xAA},
                    HeaderVersion::v2,
                    0},
        // The first record happens to chain as a version 3 record (stored length 5), the
        // next offset falls inside the second record.
        VersionCase{"VersionTwoRecords", repeated(v2_record(2, {0x05, 0x00, 0x01}), 3),
                    HeaderVersion::v2, 1},
        VersionCase{"EmptyVolFile", {}, HeaderVersion::v2, 0}),
    CaseName());

TEST(VersionDetection, WithoutLogicZeroTheFirstUsedEntryDecides) {
    InMemoryGame game;
    game.directories[0] = {0xFF, 0xFF, 0xFF};
    game.directories[1] = {0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00};
    game.vols[1] = v3_stored(1, {0x01});
    const std::optional<Version3Walk> walk = walk_first_vol(game.files());
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->version(), HeaderVersion::v3);
    EXPECT_EQ(walk->vol, 1);
}

TEST(VersionDetection, NothingToWalkWithoutAUsedEntryOrItsVolFile) {
    InMemoryGame no_entries;
    EXPECT_FALSE(walk_first_vol(no_entries.files()));

    InMemoryGame missing_vol;
    missing_vol.directories[0] = {0x00, 0x00, 0x00};
    EXPECT_FALSE(walk_first_vol(missing_vol.files()));
    EXPECT_EQ(vol_of_first_logic(missing_vol.files()), 0);
}

}  // namespace
}  // namespace agi::test
