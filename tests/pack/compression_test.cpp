#include "pack/compression.h"

#include <gtest/gtest.h>

#include <string>

#include "agi/codec/lzw_decoder.h"
#include "agi/codec/lzw_encoder.h"
#include "agi/codec/message_toggle.h"
#include "support/same_bytes.h"
#include "support/test_resources.h"
#include "support/test_support.h"

namespace agi {
namespace {

using test::Bytes;

// The stored bytes, copied out of the workspace, and the resource as compression left it; one
// workspace serves every call, as in a build.
struct Stored {
    Bytes bytes;
    bool packed_picture = false;
    Bytes resource_after;
};

Stored compress(const Bytes& resource, ResourceKind kind, const ResourceOptions& options,
                bool compression_switch) {
    static CompressionWorkspace workspace;
    Bytes in_place = resource;
    const StoredForm form =
        select_and_compress(in_place, kind, options, compression_switch, workspace);
    return {Bytes(form.bytes.begin(), form.bytes.end()), form.packed_picture, in_place};
}

const ResourceOptions kAllowed{};
const ResourceOptions kForbidden{0, 1};

void expect_as_it_is(const Stored& stored, const Bytes& resource) {
    EXPECT_PRED_FORMAT2(test::SameBytes, stored.bytes, resource);
    EXPECT_FALSE(stored.packed_picture);
    EXPECT_PRED_FORMAT2(test::SameBytes, stored.resource_after, resource);
}

TEST(Compression, NothingIsCompressedWithoutTheSwitchOrWhenTheOptionsForbidIt) {
    const Bytes picture{0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42};
    const Bytes view(100, 0x00);
    for (bool compression_switch : {false, true}) {
        const ResourceOptions& options = compression_switch ? kForbidden : kAllowed;
        expect_as_it_is(compress(picture, ResourceKind::picture, options, compression_switch),
                        picture);
        expect_as_it_is(compress(view, ResourceKind::view, options, compression_switch), view);
    }
}

TEST(Compression, PicturesArePackedAndFlaggedOnlyWhenTheLengthChanges) {
    const Bytes packable{0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42};
    Stored packed = compress(packable, ResourceKind::picture, kAllowed, true);
    EXPECT_PRED_FORMAT2(test::SameBytes, packed.bytes, (Bytes{0xF0, 0x34, 0x1F, 0x2A, 0x42}));
    EXPECT_TRUE(packed.packed_picture);

    for (const Bytes& same_length :
         {Bytes{0x41, 0x42, 0xFF}, Bytes{0x41, 0xF0, 0x05}, Bytes{0xF0, 0x05}, Bytes{}}) {
        SCOPED_TRACE(testing::PrintToString(same_length));
        expect_as_it_is(compress(same_length, ResourceKind::picture, kAllowed, true), same_length);
    }
}

// The packer would keep only the low nibble of a colour byte above 0x0F.
TEST(Compression, PictureThatWouldNotPackLosslesslyIsStoredAsItIs) {
    for (const Bytes& lossy :
         {Bytes{0xF0, 0x13, 0x41, 0xF2, 0x0A, 0x42}, Bytes{0xF2, 0xFF, 0x01, 0x02, 0xF0, 0x01},
          Bytes{0xF0, 0xF0, 0x15, 0x01}}) {
        SCOPED_TRACE(testing::PrintToString(lossy));
        expect_as_it_is(compress(lossy, ResourceKind::picture, kAllowed, true), lossy);
    }
}

TEST(Compression, ViewsAndSoundsAreLzwEncodedEvenWhenThatMakesThemLonger) {
    Stored one_byte = compress(Bytes{0x41}, ResourceKind::view, kAllowed, true);
    EXPECT_PRED_FORMAT2(test::SameBytes, one_byte.bytes, (Bytes{0x00, 0x83, 0x04, 0x04}));
    EXPECT_FALSE(one_byte.packed_picture);

    Stored zeros = compress(Bytes(16, 0x00), ResourceKind::sound, kAllowed, true);
    EXPECT_PRED_FORMAT2(test::SameBytes, zeros.bytes,
                        (Bytes{0x00, 0x01, 0x08, 0x1C, 0x48, 0xB0, 0x20, 0x80, 0x80}));
    EXPECT_FALSE(zeros.packed_picture);
}

TEST(Compression, LzwResultLargerThanTheStoredLengthFieldIsNotWritten) {
    // Random bytes take about 11 bits each: far more than 65,535 bytes of stream.
    const Bytes noise = test::random_bytes(65535, 7);
    for (ResourceKind kind : {ResourceKind::view, ResourceKind::sound, ResourceKind::logic}) {
        SCOPED_TRACE(kind_name(kind));
        expect_as_it_is(compress(noise, kind, kAllowed, true), noise);
    }
    // Smaller noise grows too, but fits: it is stored encoded.
    const Bytes small_noise = test::random_bytes(1000, 8);
    Stored grown = compress(small_noise, ResourceKind::view, kAllowed, true);
    EXPECT_GT(grown.bytes.size(), small_noise.size());
    Bytes decoded(small_noise.size());
    EXPECT_EQ(lzw_decode(grown.bytes, decoded).written, small_noise.size());
    EXPECT_PRED_FORMAT2(test::SameBytes, decoded, small_noise);
}

// The stored-length field holds 65,535 at most: a stream of that length is stored, one a byte
// longer leaves the resource stored as it is.
TEST(Compression, LzwStreamOfTheLargestStoredLengthIsKeptAndOneByteMoreIsNot) {
    LzwEncoder encoder;
    Bytes area(70000);
    for (const std::size_t stream_length : {65535u, 65536u}) {
        SCOPED_TRACE("a stream of " + std::to_string(stream_length) + " bytes");
        // Each byte of these takes one code; 50,252 bytes make 65,535 bytes of stream.
        const Bytes resource = test::bytes_without_repeated_pairs(50252 + (stream_length - 65535));
        ASSERT_EQ(encoder.encode(resource, area), stream_length);
        const Stored stored = compress(resource, ResourceKind::sound, kAllowed, true);
        if (stream_length == 65535) {
            ASSERT_EQ(stored.bytes.size(), 65535u);
            Bytes decoded(resource.size());
            EXPECT_EQ(lzw_decode(stored.bytes, decoded).status, LzwDecodeStatus::ok);
            EXPECT_PRED_FORMAT2(test::SameBytes, decoded, resource);
        } else {
            expect_as_it_is(stored, resource);
        }
    }
}

// The text is toggled where the logic lies, which then holds the plain text the encoder read.
TEST(Compression, LogicIsEncodedWithItsMessageTextInPlain) {
    Bytes code(300, 0x00);
    const Bytes logic = test::logic_with_message(code, "The door is locked. The door is locked.");
    Stored stored = compress(logic, ResourceKind::logic, kAllowed, true);
    EXPECT_LT(stored.bytes.size(), logic.size());
    EXPECT_FALSE(stored.packed_picture);

    Bytes plain = logic;
    toggle_messages(plain);
    EXPECT_PRED_FORMAT2(test::SameBytes, stored.resource_after, plain);
    Bytes decoded(logic.size());
    EXPECT_EQ(lzw_decode(stored.bytes, decoded).written, logic.size());
    EXPECT_PRED_FORMAT2(test::SameBytes, decoded, plain);
}

// Such a record reads as stored as it is, and the interpreter toggles its text itself: it must
// hold the logic's own bytes, not the toggled ones.
TEST(Compression, LogicWhoseLzwFormIsExactlyItsLengthKeepsItsOwnBytes) {
    const Bytes logic = test::logic_whose_lzw_form_is_as_long(11, "Nothing happens.");
    ASSERT_FALSE(logic.empty()) << "no logic found whose LZW form is exactly its length";
    expect_as_it_is(compress(logic, ResourceKind::logic, kAllowed, true), logic);
}

}  // namespace
}  // namespace agi
