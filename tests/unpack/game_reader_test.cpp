#include "unpack/game_reader.h"

#include <gtest/gtest.h>

#include "in_memory_game.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

// Version 3 records: logic 0 and 2, picture 1 (packed), sound 0 (faulty: VOL 1 is missing).
InMemoryGame version_3_game() {
    InMemoryGame game;
    game.vols[0] = concat({v3_stored(0, {0x01, 0x02, 0x03}),      // 0
                           v3_record(0, 1, kLzwOfA),              // 10
                           v3_record(0x80, 5, kPackedPicture)});  // 21
    game.directories[0] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x07};
    game.directories[1] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x15};
    game.directories[3] = {0x10, 0x00, 0x00};
    return game;
}

TEST(GameReader, ReadsEveryUsedEntryInKindOrderWithTotals) {
    GameReading reading = read_game(version_3_game().files(), std::nullopt);
    EXPECT_EQ(reading.header_version, HeaderVersion::v3);
    EXPECT_EQ(reading.decision, VersionDecision::walk);
    ASSERT_TRUE(reading.walk);
    EXPECT_EQ(reading.walk->vol, 0);

    ASSERT_EQ(reading.resources.size(), 4u);
    EXPECT_EQ(reading.resources[0].kind, ResourceKind::logic);
    EXPECT_EQ(reading.resources[0].number, 0);
    EXPECT_EQ(reading.resources[1].number, 2);
    EXPECT_PRED_FORMAT2(test::SameBytes, reading.resources[1].record.bytes, Bytes{'A'});
    EXPECT_EQ(reading.resources[2].kind, ResourceKind::picture);
    EXPECT_EQ(reading.resources[2].number, 1);
    EXPECT_PRED_FORMAT2(test::SameBytes, reading.resources[2].record.bytes, kUnpackedPicture);
    EXPECT_EQ(reading.resources[3].kind, ResourceKind::sound);
    EXPECT_EQ(reading.resources[3].record.fault, RecordFault::no_vol_file);

    const KindTotals& logic = reading.totals.values[0];
    EXPECT_EQ(logic.entries, 3u);  // the trailing byte is no entry
    EXPECT_EQ(logic.used, 2u);
    EXPECT_EQ(logic.bytes, 3u + 1u);
    EXPECT_EQ(logic.stored, 3u + 4u);
    EXPECT_EQ(logic.faults, 0u);
    const KindTotals& picture = reading.totals.values[1];
    EXPECT_EQ(picture.entries, 2u);
    EXPECT_EQ(picture.bytes, 5u);
    EXPECT_EQ(picture.stored, 4u);
    EXPECT_EQ(reading.totals.values[2].entries, 0u);
    const KindTotals& sound = reading.totals.values[3];
    EXPECT_EQ(sound.used, 1u);
    EXPECT_EQ(sound.bytes, 0u);
    EXPECT_EQ(sound.faults, 1u);
    EXPECT_EQ(reading.fault_count(), 1u);
}

TEST(GameReader, VersionOfASwitchIsTakenOverTheRecords) {
    // As version 2 the first record's length is 3 and its bytes follow a 5-byte header, so the
    // stored-length field comes out as the resource's first two bytes.
    GameReading reading = read_game(version_3_game().files(), HeaderVersion::v2);
    EXPECT_EQ(reading.header_version, HeaderVersion::v2);
    EXPECT_EQ(reading.decision, VersionDecision::switch_given);
    // Still walked: readers that look at the first VOL file are judged by it.
    ASSERT_TRUE(reading.walk);
    EXPECT_EQ(reading.walk->chained, 3u);
    EXPECT_PRED_FORMAT2(test::SameBytes, reading.resources[0].record.bytes,
                        (Bytes{0x03, 0x00, 0x01}));
}

TEST(GameReader, CombinedDirectoryIsReadWithVersion3UnlessASwitchSaysOtherwise) {
    // Version 2 records, which the records alone would show.
    InMemoryGame game;
    game.vols[0] = concat({v2_record(0, {0x01}), v2_record(0, {0x02, 0x03})});
    game.directories[0] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x06};
    GameFiles files = game.files();
    EXPECT_EQ(read_game(files, std::nullopt).decision, VersionDecision::walk);
    files.layout = DirectoryLayout::combined;
    const GameReading by_layout = read_game(files, std::nullopt);
    EXPECT_EQ(by_layout.header_version, HeaderVersion::v3);
    EXPECT_EQ(by_layout.decision, VersionDecision::layout);
    EXPECT_FALSE(by_layout.walk);
    const GameReading by_switch = read_game(files, HeaderVersion::v2);
    EXPECT_EQ(by_switch.header_version, HeaderVersion::v2);
    EXPECT_EQ(by_switch.decision, VersionDecision::switch_given);
    EXPECT_EQ(by_switch.fault_count(), 0u);
}

TEST(GameReader, VersionTwoGameIsFoundAndCopied) {
    InMemoryGame game;
    game.vols[0] = concat({v2_record(0, {0x01}), v2_record(0, {0x02, 0x03})});
    game.directories[2] = {0x00, 0x00, 0x06, 0x00, 0x00, 0x00};
    GameReading reading = read_game(game.files(), std::nullopt);
    EXPECT_EQ(reading.header_version, HeaderVersion::v2);
    ASSERT_EQ(reading.resources.size(), 2u);
    EXPECT_PRED_FORMAT2(test::SameBytes, reading.resources[0].record.bytes, (Bytes{0x02, 0x03}));
    EXPECT_PRED_FORMAT2(test::SameBytes, reading.resources[1].record.bytes, (Bytes{0x01}));
    EXPECT_EQ(reading.totals.values[2].bytes, 3u);
    EXPECT_EQ(reading.totals.values[2].stored, 3u);
}

// A reading that drops the bytes finds the same records, faults and totals, and holds no bytes.
TEST(GameReader, DroppingTheBytesChangesNothingElse) {
    const InMemoryGame game = version_3_game();
    for (const std::optional<HeaderVersion> version :
         {std::optional<HeaderVersion>{}, std::optional{HeaderVersion::v3}}) {
        SCOPED_TRACE(version ? "version 3 from a switch" : "the version the walk finds");
        const GameReading kept = read_game(game.files(), version);
        const GameReading dropped = read_game(game.files(), version, RecordBytes::dropped);
        EXPECT_EQ(dropped.header_version, kept.header_version);
        ASSERT_EQ(dropped.resources.size(), kept.resources.size());
        for (std::size_t i = 0; i < kept.resources.size(); ++i) {
            EXPECT_EQ(dropped.resources[i].record.fault, kept.resources[i].record.fault) << i;
            EXPECT_TRUE(dropped.resources[i].record.bytes.empty()) << i;
        }
        EXPECT_FALSE(kept.resources[1].record.bytes.empty());
        EXPECT_EQ(dropped.totals.values[0].bytes, kept.totals.values[0].bytes);
        EXPECT_EQ(dropped.fault_count(), kept.fault_count());
    }
}

// VOL file 0 starts with three bytes that are no record, so its walk gives nothing and guesses
// version 2; the records the entries point at check out as version 3 only. The reading that
// keeps its bytes is the walk's, so the records' version is read again, bytes and all.
TEST(GameReader, RecordsThatOverruleTheWalkKeepTheirBytes) {
    InMemoryGame game = version_3_game();
    game.vols[0]->insert(game.vols[0]->begin(), {0x00, 0x00, 0x00});
    game.directories[0] = {0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x0D};
    game.directories[1] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x18};
    game.directories[3] = {};
    GameReading reading = read_game(game.files(), std::nullopt);
    ASSERT_TRUE(reading.walk);
    EXPECT_EQ(reading.walk->version(), HeaderVersion::v2);
    EXPECT_EQ(reading.decision, VersionDecision::records);
    EXPECT_EQ(reading.header_version, HeaderVersion::v3);
    ASSERT_EQ(reading.resources.size(), 3u);
    EXPECT_PRED_FORMAT2(test::SameBytes, reading.resources[0].record.bytes,
                        (Bytes{0x01, 0x02, 0x03}));
    EXPECT_PRED_FORMAT2(test::SameBytes, reading.resources[1].record.bytes, Bytes{'A'});
    EXPECT_PRED_FORMAT2(test::SameBytes, reading.resources[2].record.bytes, kUnpackedPicture);
}

}  // namespace
}  // namespace agi::test
