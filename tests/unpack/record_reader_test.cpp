/*
 * Builds small games in memory, reads single records out of them through read_record, and compares
 * the bytes, the header and the fault with what the record layout demands. The first three tests
 * cover reads that succeed for both header versions: records stored as they are, a packed picture,
 * and LZW streams. A table of broken records then runs through one parameterized test, and the
 * last test looks at the details a failed read leaves behind. Directory entries are passed in
 * directly, so the games fill their VOL files and leave their directories empty.
 */
#include "unpack/record_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "agi/codec/lzw_encoder.h"
#include "in_memory_game.h"
#include "support/named_cases.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

// The GameFiles made here holds spans into the game's VOL bytes, so the game has to stay alive and
// unchanged while the record is read.
RecordRead read_at(const InMemoryGame& game, HeaderVersion version, ResourceKind kind, int vol,
                   std::uint32_t offset) {
    return read_record(game.files(), version, kind, DirEntry{vol, offset});
}

// A version 2 header is five bytes: two signature bytes, the VOL byte and one 16-bit length. The
// logic comes second in the file, so the read also shows that the offset is honoured.
TEST(RecordReader, VersionTwoRecordsAreCopiedLogicsIncluded) {
    // An encrypted logic stored as it is keeps its bytes: only LZW streams hold plain text.
    const Bytes logic{0x01, 0x00, 0xAA, 0x01, 0x00, 0x00, 0x05, 0x00, 'H' ^ 'A', 'i' ^ 'v'};
    InMemoryGame game;
    // The first record takes 5 header bytes and 1 stored byte, which puts the logic at offset 6.
    game.vols[1] = concat({v2_record(1, {0x77}), v2_record(1, logic)});
    RecordRead read = read_at(game, HeaderVersion::v2, ResourceKind::logic, 1, 6);
    ASSERT_FALSE(read.fault);
    EXPECT_PRED_FORMAT2(test::SameBytes, read.bytes, logic);
    // With one length in a version 2 header, stored_length has to equal the ten bytes of the
    // logic.
    EXPECT_EQ(read.header->stored_length, logic.size());
}

TEST(RecordReader, VersionThreeRecordsTurnBackIntoResourceFiles) {
    const Bytes logic{0x01, 0x00, 0xAA, 0x01, 0x00, 0x00, 0x05, 0x00, 'H' ^ 'A', 'i' ^ 'v'};
    InMemoryGame game;
    // Each offset is the sum of the records before it, with seven header bytes per record. The
    // ten-byte logic ends at 7 + 10 = 17, and the next two records hold four stored bytes each,
    // ending at 28 and 39. Changing the size of one record moves the offsets used below for all
    // later ones.
    game.vols[0] = concat({
        v3_stored(0, logic),                 // 0: a logic stored as it is
        v3_record(0x80, 5, kPackedPicture),  // 17: a packed picture
        v3_record(0x00, 1, kLzwOfA),         // 28: a view in LZW
        v3_stored(0, {}),                    // 39: an empty sound
    });
    RecordRead stored_logic = read_at(game, HeaderVersion::v3, ResourceKind::logic, 0, 0);
    ASSERT_FALSE(stored_logic.fault);
    EXPECT_PRED_FORMAT2(test::SameBytes, stored_logic.bytes, logic);

    RecordRead picture = read_at(game, HeaderVersion::v3, ResourceKind::picture, 0, 17);
    ASSERT_FALSE(picture.fault);
    EXPECT_PRED_FORMAT2(test::SameBytes, picture.bytes, kUnpackedPicture);
    // The flag comes from bit 7 of the VOL byte: 0x80 is VOL 0 with the flag set, so the entry's
    // VOL number still matches.
    EXPECT_TRUE(picture.header->packed_picture);

    RecordRead view = read_at(game, HeaderVersion::v3, ResourceKind::view, 0, 28);
    ASSERT_FALSE(view.fault);
    EXPECT_PRED_FORMAT2(test::SameBytes, view.bytes, Bytes{'A'});

    // An empty resource is a valid result, so empty bytes alone don't mean failure; the fault
    // tells the two apart.
    RecordRead sound = read_at(game, HeaderVersion::v3, ResourceKind::sound, 0, 39);
    ASSERT_FALSE(sound.fault);
    EXPECT_TRUE(sound.bytes.empty());
}

TEST(RecordReader, DecodedLogicGetsItsMessageTextEncryptedAgain) {
    // Code length 1, one code byte, one message, the 16-bit field, one message entry, then the
    // text "Hi\0" in plain, as a build puts it into the LZW stream.
    const Bytes plain{0x01, 0x00, 0xAA, 0x01, 0x00, 0x00, 0x05, 0x00, 'H', 'i', 0x00};
    // The buffer is larger than the stream, so the record below takes just the first stream_length
    // bytes; the zeros after them would otherwise count as stored data.
    std::array<std::uint8_t, 64> stream{};
    std::optional<std::size_t> stream_length = lzw_encode(plain, stream);
    ASSERT_TRUE(stream_length);
    InMemoryGame game;
    // The length handed to v3_record is that of the decoded logic, 11 bytes, while the stored
    // length follows from the stream itself.
    game.vols[0] = v3_record(0, static_cast<std::uint16_t>(plain.size()),
                             Bytes(stream.begin(), stream.begin() + *stream_length));

    RecordRead read = read_at(game, HeaderVersion::v3, ResourceKind::logic, 0, 0);
    ASSERT_FALSE(read.fault);
    // The first eight bytes, code and message table, stay plain. From there each text byte is
    // XORed with the next key letter, and the terminator is included: 0x00 ^ 'i' gives 'i'.
    const Bytes encrypted{0x01, 0x00, 0xAA,      0x01,      0x00,      0x00,
                          0x05, 0x00, 'H' ^ 'A', 'i' ^ 'v', 0x00 ^ 'i'};
    EXPECT_PRED_FORMAT2(test::SameBytes, read.bytes, encrypted);

    // The same stream as a view is taken as it decodes.
    RecordRead view = read_at(game, HeaderVersion::v3, ResourceKind::view, 0, 0);
    ASSERT_FALSE(view.fault);
    EXPECT_PRED_FORMAT2(test::SameBytes, view.bytes, plain);
}

// The rows below fill this as an aggregate, the case name of the base first and then the fields in
// the order declared here, so reordering fields means reordering every row.
struct FaultCase : NamedCase {
    HeaderVersion version;
    ResourceKind kind;
    DirEntry entry;
    Bytes vol1;  // VOL file 1; VOL file 0 does not exist
    RecordFault fault;
};

class RecordFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(RecordFaults, AreFound) {
    const FaultCase& fault_case = GetParam();
    InMemoryGame game;
    game.vols[1] = fault_case.vol1;
    RecordRead read =
        read_record(game.files(), fault_case.version, fault_case.kind, fault_case.entry);
    // Stops the test when no fault was set, since the next line dereferences it.
    ASSERT_TRUE(read.fault);
    EXPECT_EQ(*read.fault, fault_case.fault);
    // A fault leaves no partial output, even where a stream decoded some bytes before its length
    // proved wrong.
    EXPECT_TRUE(read.bytes.empty());
}

// Seven header bytes and three stored ones, so offset 9 is the last byte and offset 10 is already
// past the end.
const Bytes kCleanView = v3_stored(1, {0xAA, 0xBB, 0xCC});  // 10 bytes

// Works on its own copy, which keeps kCleanView intact for the other rows. The index is not
// checked and must lie inside the bytes.
Bytes changed(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Most rows differ from a good record in one respect. Offset 3 in kCleanView lands on the length
// bytes 0x03 0x00, not on a signature. HeaderCut has six of the seven header bytes, and
// VersionTwoLengthPastTheEnd announces four bytes where three follow. The last two rows decode
// without trouble but give one byte less than the header says: 1 against 2, and 5 against 6.
INSTANTIATE_TEST_SUITE_P(
    EachFault, RecordFaults,
    testing::Values(FaultCase{"NoVolFile",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {0, 0},
                              kCleanView,
                              RecordFault::no_vol_file},
                    FaultCase{"OffsetAtTheEnd",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 10},
                              kCleanView,
                              RecordFault::offset_past_end},
                    FaultCase{"OffsetPastTheEnd",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 0xFFFFF},
                              kCleanView,
                              RecordFault::offset_past_end},
                    FaultCase{"BadFirstSignatureByte",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 0},
                              changed(kCleanView, 0, 0x13),
                              RecordFault::bad_signature},
                    FaultCase{"BadSecondSignatureByte",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 0},
                              changed(kCleanView, 1, 0x00),
                              RecordFault::bad_signature},
                    FaultCase{"OffsetInsideARecord",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 3},
                              kCleanView,
                              RecordFault::bad_signature},
                    FaultCase{"VolByteDiffers",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 0},
                              changed(kCleanView, 2, 2),
                              RecordFault::vol_mismatch},
                    // Version 2 has no picture flag: a VOL byte of 0x81 is not VOL 1.
                    FaultCase{"VersionTwoVolByteWithBitSeven",
                              HeaderVersion::v2,
                              ResourceKind::picture,
                              {1, 0},
                              v2_record(0x81, {0xFF}),
                              RecordFault::vol_mismatch},
                    FaultCase{"StoredBytesCut",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 0},
                              Bytes(kCleanView.begin(), kCleanView.end() - 1),
                              RecordFault::record_past_end},
                    FaultCase{"HeaderCut",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 0},
                              {0x12, 0x34, 0x01, 0x03, 0x00, 0x03},
                              RecordFault::record_past_end},
                    FaultCase{"SignatureCut",
                              HeaderVersion::v3,
                              ResourceKind::view,
                              {1, 0},
                              {0x12},
                              RecordFault::record_past_end},
                    FaultCase{"VersionTwoLengthPastTheEnd",
                              HeaderVersion::v2,
                              ResourceKind::view,
                              {1, 0},
                              {0x12, 0x34, 0x01, 0x04, 0x00, 0xAA, 0xBB, 0xCC},
                              RecordFault::record_past_end},
                    FaultCase{"LzwWithoutClear",
                              HeaderVersion::v3,
                              ResourceKind::sound,
                              {1, 0},
                              v3_record(1, 1, {0x41, 0x83, 0x04, 0x04}),
                              RecordFault::lzw_broken},
                    FaultCase{"LzwCutBeforeEnd",
                              HeaderVersion::v3,
                              ResourceKind::sound,
                              {1, 0},
                              v3_record(1, 1, {0x00, 0x83}),
                              RecordFault::lzw_broken},
                    FaultCase{"LzwShorterThanTheHeaderSays",
                              HeaderVersion::v3,
                              ResourceKind::sound,
                              {1, 0},
                              v3_record(1, 2, kLzwOfA),
                              RecordFault::lzw_length},
                    FaultCase{"PictureShorterThanTheHeaderSays",
                              HeaderVersion::v3,
                              ResourceKind::picture,
                              {1, 0},
                              v3_record(0x81, 6, kPackedPicture),
                              RecordFault::picture_length}),
    CaseName());

TEST(RecordReader, FaultsKeepWhatTheMessagesTell) {
    InMemoryGame game;
    game.vols[1] = changed(kCleanView, 1, 0x99);
    RecordRead bad_signature =
        read_record(game.files(), HeaderVersion::v3, ResourceKind::view, {1, 0});
    // Both signature bytes are kept as found, including the first one, which is right.
    EXPECT_EQ(bad_signature.signature, (std::array<std::uint8_t, 2>{0x12, 0x99}));
    // vol_size is the size of the whole VOL file, here the ten bytes of kCleanView.
    EXPECT_EQ(bad_signature.vol_size, 10u);

    // Replacing the VOL bytes ends the life of the spans taken before, which is why each read
    // calls files() again.
    game.vols[1] = v3_record(1, 2, kLzwOfA);
    RecordRead short_stream =
        read_record(game.files(), HeaderVersion::v3, ResourceKind::view, {1, 0});
    // The decoded length and the header's length both survive the fault, so a message can set 1
    // against 2.
    EXPECT_EQ(short_stream.decoded_length, 1u);
    EXPECT_EQ(short_stream.header->length, 2u);

    game.vols[1] = v3_record(1, 1, {0x41, 0x83, 0x04, 0x04});
    RecordRead broken = read_record(game.files(), HeaderVersion::v3, ResourceKind::view, {1, 0});
    // The status narrows down a broken stream: this one does not begin with the clear code.
    EXPECT_EQ(broken.lzw_status, LzwDecodeStatus::missing_clear);
}

}  // namespace
}  // namespace agi::test
