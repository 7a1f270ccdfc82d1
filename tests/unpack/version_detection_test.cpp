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
};

class VersionDetection : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionDetection, IsFoundFromTheRecords) {
    InMemoryGame game;
    game.directories[0] = {0x20, 0x00, 0x00};
    game.vols[2] = GetParam().vol2;
    HeaderVersionGuess guess = detect_header_version(game.files());
    EXPECT_EQ(guess.version, GetParam().version);
    EXPECT_EQ(guess.vol_walked, 2);
}

const Bytes kV3 = v3_stored(2, {0xAA, 0xBB});

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionDetection,
    testing::Values(
        VersionCase{"OneVersion3Record", kV3, HeaderVersion::v3},
        VersionCase{"NineVersion3Records", repeated(kV3, 9), HeaderVersion::v3},
        // Only ten records are looked at: what follows them does not matter.
        VersionCase{"TenThenGarbage", concat({repeated(kV3, 10), {0x00}}), HeaderVersion::v3},
        VersionCase{"NineThenGarbage", concat({repeated(kV3, 9), {0x00}}), HeaderVersion::v2},
        VersionCase{"PictureFlagIsMasked", v3_stored(0x82, {0x01}), HeaderVersion::v3},
        VersionCase{"OtherVolByte", v3_stored(3, {0x01}), HeaderVersion::v2},
        // A cut last record is damage, which reading that record reports.
        VersionCase{"LastHeaderCut", concat({kV3, {0x12, 0x34, 0x02, 0x01, 0x00}}),
                    HeaderVersion::v3},
        VersionCase{"LastStoredBytesCut",
                    concat({kV3, {0x12, 0x34, 0x82, 0x05, 0x00, 0x05, 0x00, 0xAA}}),
                    HeaderVersion::v3},
        VersionCase{"LastSignatureCut", concat({kV3, {0x12}}), HeaderVersion::v3},
        VersionCase{"CutRecordOfAnotherVol", concat({kV3, {0x12, 0x34, 0x03, 0x01, 0x00}}),
                    HeaderVersion::v2},
        VersionCase{"GarbageAtTheEnd", concat({kV3, {0x00, 0x34, 0x02}}), HeaderVersion::v2},
        // A first record that does not fit decides nothing for version 3.
        VersionCase{"StoredLengthPastTheEnd",
                    {0x12, 0x34, 0x02, 0x01, 0x00, 0x05, 0x00, 0xAA},
                    HeaderVersion::v2},
        VersionCase{"VersionTwoRecords", repeated(v2_record(2, {0x05, 0x00, 0x01}), 3),
                    HeaderVersion::v2},
        VersionCase{"EmptyVolFile", {}, HeaderVersion::v2}),
    CaseName());

TEST(VersionDetection, WithoutLogicZeroTheFirstUsedEntryDecides) {
    InMemoryGame game;
    game.directories[0] = {0xFF, 0xFF, 0xFF};
    game.directories[1] = {0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00};
    game.vols[1] = v3_stored(1, {0x01});
    HeaderVersionGuess guess = detect_header_version(game.files());
    EXPECT_EQ(guess.version, HeaderVersion::v3);
    EXPECT_EQ(guess.vol_walked, 1);
}

TEST(VersionDetection, NothingToWalkMeansVersionTwo) {
    InMemoryGame no_entries;
    EXPECT_EQ(detect_header_version(no_entries.files()).version, HeaderVersion::v2);
    EXPECT_FALSE(detect_header_version(no_entries.files()).vol_walked);

    InMemoryGame missing_vol;
    missing_vol.directories[0] = {0x00, 0x00, 0x00};
    EXPECT_EQ(detect_header_version(missing_vol.files()).version, HeaderVersion::v2);
    EXPECT_FALSE(detect_header_version(missing_vol.files()).vol_walked);
}

}  // namespace
}  // namespace agi::test
