/*
 * Checks the header in front of a VOL record, byte for byte, in both its versions. Version 2 takes
 * five bytes: 12 34, the VOL number and the length, low byte first. Version 3 adds the stored
 * length and, in the top bit of the VOL byte, a flag for packed pictures.
 */
#include "format/vol_record_header.h"
#include "support/same_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace agi {
namespace {

// The buffer has room for the longest header; encode returns how much it used, and the rest is cut
// off.
std::vector<std::uint8_t> encoded(const VolRecordHeader& header) {
    std::array<std::uint8_t, VolRecordHeader::kMaxSize> bytes{};
    std::size_t size = header.encode(bytes);
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

TEST(VolRecordHeader, VersionTwoHasNoStoredLengthAndNoFlag) {
    VolRecordHeader header{.version = HeaderVersion::v2,
                           .vol = 1,
                           .packed_picture = true,
                           .length = 600,
                           .stored_length = 570};
    // 600 is 0x0258, stored as 58 02; the 570 and the picture flag leave no trace.
    EXPECT_PRED_FORMAT2(test::SameBytes, encoded(header),
                        (std::vector<std::uint8_t>{0x12, 0x34, 0x01, 0x58, 0x02}));
}

TEST(VolRecordHeader, VersionThreePackedPictureRoundTrips) {
    VolRecordHeader header{.version = HeaderVersion::v3,
                           .vol = 1,
                           .packed_picture = true,
                           .length = 600,
                           .stored_length = 570};
    std::vector<std::uint8_t> bytes = encoded(header);
    // 81 is the flag 80 joined with VOL 1, and 570 is 0x023A, stored as 3A 02.
    EXPECT_PRED_FORMAT2(test::SameBytes, bytes,
                        (std::vector<std::uint8_t>{0x12, 0x34, 0x81, 0x58, 0x02, 0x3A, 0x02}));
    std::optional<VolRecordHeader> decoded = VolRecordHeader::decode(bytes, HeaderVersion::v3);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->vol, 1);
    EXPECT_TRUE(decoded->packed_picture);
    EXPECT_EQ(decoded->length, 600);
    EXPECT_EQ(decoded->stored_length, 570);
}

TEST(VolRecordHeader, DecodeRefusesShortInputAndBadSignature) {
    std::vector<std::uint8_t> bad_signature{0x12, 0x35, 0x00, 0x01, 0x00};
    EXPECT_FALSE(VolRecordHeader::decode(bad_signature, HeaderVersion::v2));
    // Six bytes would do for version 2 but are one short of the seven of version 3.
    std::vector<std::uint8_t> short_v3{0x12, 0x34, 0x00, 0x01, 0x00, 0x01};
    EXPECT_FALSE(VolRecordHeader::decode(short_v3, HeaderVersion::v3));
}

}  // namespace
}  // namespace agi
