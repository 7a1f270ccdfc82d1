/*
 * Tests how a resource becomes a volume record, a header followed by the stored bytes, for both
 * header versions, with and without compression. The expected records are written out byte by
 * byte, and the in-place variant is compared with the copying one.
 */
#include "pack/make_record.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "format/vol_record_header.h"
#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

using test::Bytes;

Bytes record(const Bytes& resource, ResourceKind kind, const RecordFormat& format, int vol,
             const ResourceOptions& options = {}) {
    // Kept from call to call, so the result is copied out before returning. Two calls can then be
    // compared in one expectation, though the second reuses the workspace of the first.
    static RecordWorkspace workspace;
    const std::span<const std::uint8_t> bytes =
        make_record(resource, kind, options, format, vol, workspace);
    return {bytes.begin(), bytes.end()};
}

// Version 2 has a five-byte header with one length; version 3 adds the stored length. In the
// packed record the volume byte 0x81 is volume 1 with the flag 0x80, and the lengths are 6 and 5:
// the colours after F0 and F2 shrink to a nibble each, which saves one byte.
TEST(MakeRecord, HeaderOfEachVersionThenTheStoredBytes) {
    const Bytes picture{0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42};
    EXPECT_PRED_FORMAT2(test::SameBytes,
                        record(picture, ResourceKind::picture, {HeaderVersion::v2, false}, 1),
                        (Bytes{0x12, 0x34, 0x01, 0x06, 0x00, 0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42}));
    EXPECT_PRED_FORMAT2(
        test::SameBytes, record(picture, ResourceKind::picture, {HeaderVersion::v3, false}, 1),
        (Bytes{0x12, 0x34, 0x01, 0x06, 0x00, 0x06, 0x00, 0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42}));
    EXPECT_PRED_FORMAT2(
        test::SameBytes, record(picture, ResourceKind::picture, {HeaderVersion::v3, true}, 1),
        (Bytes{0x12, 0x34, 0x81, 0x06, 0x00, 0x05, 0x00, 0xF0, 0x34, 0x1F, 0x2A, 0x42}));
    // Options that forbid compression keep the bytes as they are.
    EXPECT_PRED_FORMAT2(
        test::SameBytes,
        record(picture, ResourceKind::picture, {HeaderVersion::v3, true}, 1, {0, 1}),
        record(picture, ResourceKind::picture, {HeaderVersion::v3, false}, 1));
}

TEST(MakeRecord, EmptyResourceGivesTheHeaderAlone) {
    EXPECT_PRED_FORMAT2(test::SameBytes,
                        record({}, ResourceKind::view, {HeaderVersion::v2, false}, 4),
                        (Bytes{0x12, 0x34, 0x04, 0x00, 0x00}));
    EXPECT_PRED_FORMAT2(test::SameBytes,
                        record({}, ResourceKind::view, {HeaderVersion::v3, false}, 4),
                        (Bytes{0x12, 0x34, 0x04, 0x00, 0x00, 0x00, 0x00}));
}

// The three codes are nine bits each, lowest bits first: 0x100, 0x41 and 0x101 make 27 bits, which
// fill the four bytes 00 83 04 04.
TEST(MakeRecord, CompressedViewCarriesBothLengthsAndNoFlag) {
    // A view of one byte grows to CLEAR, the byte and END: S = 4 > L = 1.
    EXPECT_PRED_FORMAT2(test::SameBytes,
                        record({0x41}, ResourceKind::view, {HeaderVersion::v3, true}, 0),
                        (Bytes{0x12, 0x34, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x83, 0x04, 0x04}));
}

// A record that stores the resource as it is gets its header in front of the bytes as they were
// read, in either header version; one that stores compressed bytes gets it in front of those.
TEST(MakeRecord, RecordOfAResourceReadIntoTheWorkspaceIsMadeWhereItLies) {
    const Bytes view{0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41};
    // Separate from the workspace inside record(), so the expected bytes are made in other memory.
    RecordWorkspace workspace;
    for (const RecordFormat format :
         {RecordFormat{HeaderVersion::v2, false}, RecordFormat{HeaderVersion::v3, false},
          RecordFormat{HeaderVersion::v3, true}}) {
        SCOPED_TRACE(format.compress ? "compressed" : "as it is");
        const std::size_t header_size = VolRecordHeader::size_for(format.version);
        // make_record_in_place is given just a length, so the bytes must lie in the resource area
        // beforehand. They are copied in afresh for each format.
        std::copy(view.begin(), view.end(), workspace.resource_area().begin());
        const std::span<const std::uint8_t> made = make_record_in_place(
            view.size(), ResourceKind::view, ResourceOptions{}, format, 2, workspace);
        EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(made.begin(), made.end()),
                            record(view, ResourceKind::view, format, 2));
        if (!format.compress) {
            // The stored bytes begin exactly where the resource was put, so the header, five or
            // seven bytes, went into room in front of it and nothing was moved.
            EXPECT_EQ(made.data() + header_size, workspace.resource_area().data());
        }
    }
}

}  // namespace
}  // namespace agi
