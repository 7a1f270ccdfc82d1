/*
 * Checks that two games are compared by their decoded resources and not by how these are stored.
 * The tests build games as bytes in memory, one in version 2 form and one in version 3 form with
 * equal resources, and then alter a game to get a known difference. GameRead keeps a game, the
 * views of its bytes and its reading together, since the comparison needs the views to decode
 * again. Entries of a diff point into the two readings, so these must outlive a diff whose entries
 * are followed.
 */
#include "unpack/game_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "agi/codec/lzw_encoder.h"
#include "agi/codec/message_toggle.h"
#include "in_memory_game.h"

namespace agi::test {
namespace {

// A logic with one message: code length 1, code 0x00, one message entry, text "Hi" and its NUL.
const Bytes kPlainLogic{0x01, 0x00, 0x00, 0x01, 0x05, 0x00, 0x03, 0x00, 'H', 'i', 0x00};

// Takes a copy because toggle_messages changes the bytes in place, while kPlainLogic must stay
// plain.
Bytes encrypted(Bytes logic) {
    toggle_messages(logic);
    return logic;
}

Bytes lzw(const Bytes& bytes) {
    // The encoder writes into a buffer of given size, so it gets ample room, 38 bytes for the 11
    // of kPlainLogic, and the length it returns then cuts off the unused tail.
    Bytes stream(bytes.size() * 2 + 16);
    stream.resize(*lzw_encode(bytes, stream));
    return stream;
}

// A version 2 game of four records in vol.0, each stored as it is: logic 0 (message text
// encrypted, as version 2 games hold it), picture 0, view 1 and sound 2.
InMemoryGame version_2_game() {
    InMemoryGame game;
    // Each offset is the sum of the record sizes before it, a record being a 5-byte header and its
    // bytes: 5 + 11 = 16, 16 + 5 + 5 = 26, 26 + 5 + 3 = 34. Changing one length moves the offsets
    // that the later directory entries must give.
    const Bytes logic = v2_record(0, encrypted(kPlainLogic));  // 0, 16 bytes
    const Bytes picture = v2_record(0, kUnpackedPicture);      // 16, 10 bytes
    const Bytes view = v2_record(0, {0x01, 0x02, 0x03});       // 26, 8 bytes
    const Bytes sound = v2_record(0, {0x0A, 0x0B});            // 34
    game.vols[0] = concat({logic, picture, view, sound});
    game.directories[0] = entry(0, 0);
    game.directories[1] = entry(0, 16);
    game.directories[2] = concat({kEmptyEntry, entry(0, 26)});
    game.directories[3] = concat({kEmptyEntry, kEmptyEntry, entry(0, 34)});
    return game;
}

// The same resources as version 3 records in another order across two VOL files: the logic as an
// LZW stream of its plain text, the picture packed, the others stored as they are.
InMemoryGame version_3_game() {
    InMemoryGame game;
    const Bytes logic = lzw(kPlainLogic);
    // Version 3 headers take 7 bytes, so the record after the two-byte sound starts at 9, and in
    // vol.0 the one after the three-byte view starts at 10.
    game.vols[1] = concat({v3_stored(1, {0x0A, 0x0B}),                                   // 0
                           v3_record(1, static_cast<std::uint16_t>(kPlainLogic.size()),  // 9
                                     logic)});
    game.vols[0] = concat({v3_stored(0, {0x01, 0x02, 0x03}),      // 0
                           v3_record(0x80, 5, kPackedPicture)});  // 10
    game.directories[0] = entry(1, 9);
    game.directories[1] = entry(0, 10);
    // The empty entries at the end make this directory longer than its version 2 counterpart,
    // which must not count as a difference.
    game.directories[2] = concat({kEmptyEntry, entry(0, 0), kEmptyEntry, kEmptyEntry});
    game.directories[3] = concat({kEmptyEntry, kEmptyEntry, entry(1, 0)});
    return game;
}

// A game and its reading, which holds no resource's bytes: the comparison decodes them again.
struct GameRead {
    explicit GameRead(InMemoryGame held)
        : game(std::move(held)),
          files(game.files()),
          reading(read_game(files, std::nullopt, RecordBytes::dropped)) {}
    // A copy's files would still view the VOL bytes of the object it was copied from, so copying
    // is ruled out.
    GameRead(const GameRead&) = delete;
    GameRead& operator=(const GameRead&) = delete;

    // Members are initialised in the order declared here: files views the bytes in game, and
    // reading is made from files. Reordering them would read members that do not exist yet.
    InMemoryGame game;
    GameFiles files;
    GameReading reading;
};

GameDiff diff_games(const GameRead& first, const GameRead& second) {
    // The qualified name reaches the tested function; unqualified, the name would find this
    // helper, which hides it.
    return agi::diff_games({first.files, first.reading}, {second.files, second.reading});
}

TEST(GameDiff, GamesStoredInAnotherVersionOrderAndFormAreTheSame) {
    const GameRead v2(version_2_game());
    const GameRead v3(version_3_game());
    ASSERT_EQ(v2.reading.header_version, HeaderVersion::v2);
    ASSERT_EQ(v3.reading.header_version, HeaderVersion::v3);
    // Without this check a record faulty in the fixture would show up later as a puzzling
    // difference.
    ASSERT_EQ(v2.reading.fault_count() + v3.reading.fault_count(), 0u);
    // The logic really is an LZW stream of plain text, the picture really is packed.
    ASSERT_NE(v3.reading.resources[0].record.header->stored_length, kPlainLogic.size());
    ASSERT_TRUE(v3.reading.resources[1].record.header->packed_picture);

    const GameDiff diff = diff_games(v2, v3);
    EXPECT_TRUE(diff.same());
    EXPECT_TRUE(diff.differences.empty());
    for (ResourceKind kind : kResourceKinds) {
        EXPECT_EQ(diff.totals[kind].same, 1u) << kind_name(kind);
    }
    EXPECT_EQ(diff.all().same, 4u);
}

TEST(GameDiff, AChangedMessageIsFoundAtItsFirstByte) {
    InMemoryGame changed = version_2_game();
    Bytes logic = kPlainLogic;
    logic[9] = 'o';  // "Ho"
    // The new record is as long as the old, 5 + 11 = 16 bytes, so it can overwrite it at offset 0
    // and leave the other entries valid.
    std::copy_n(v2_record(0, encrypted(logic)).begin(), 16, changed.vols[0]->begin());
    const GameRead first(version_3_game());
    const GameRead second(std::move(changed));

    const GameDiff diff = diff_games(first, second);
    ASSERT_EQ(diff.differences.size(), 1u);
    const ResourceDiff& difference = diff.differences[0];
    EXPECT_EQ(difference.difference, ResourceDifference::changed);
    EXPECT_EQ(difference.kind, ResourceKind::logic);
    EXPECT_EQ(difference.number, 0);
    // The offset counts in the decoded resource, where 'i' is byte 9, not in the record, where the
    // header would make it 14. The first game stores this logic as LZW and the second encrypted,
    // yet the bytes before it match.
    EXPECT_EQ(difference.first_difference, 9u);
    EXPECT_EQ(difference.first, &first.reading.resources[0]);
    EXPECT_EQ(difference.second, &second.reading.resources[0]);
    EXPECT_EQ(diff.totals[ResourceKind::logic].changed, 1u);
    EXPECT_EQ(diff.all().same, 3u);
    EXPECT_FALSE(diff.same());
}

TEST(GameDiff, ALongerResourceDiffersWhereTheShorterEnds) {
    InMemoryGame longer = version_2_game();
    *longer.vols[0] = concat({*longer.vols[0], v2_record(0, {0x0A, 0x0B, 0x0C})});  // at 41
    // Only the entry moves, to 34 + 5 + 2 = 41. The old sound record stays in the VOL file, but
    // nothing points at it.
    longer.directories[3] = concat({kEmptyEntry, kEmptyEntry, entry(0, 41)});
    // Both readings are temporaries that end with this statement, so the checks below must not
    // follow the first and second pointers of the difference.
    const GameDiff diff = diff_games(GameRead(version_2_game()), GameRead(std::move(longer)));
    ASSERT_EQ(diff.differences.size(), 1u);
    EXPECT_EQ(diff.differences[0].kind, ResourceKind::sound);
    // The shorter sound, 0A 0B, is a prefix of the longer, so the first difference is its length,
    // 2.
    EXPECT_EQ(diff.differences[0].first_difference, 2u);
}

TEST(GameDiff, ResourcesOfOneGameOnlyAreNamedInKindAndNumberOrder) {
    InMemoryGame fewer = version_2_game();
    fewer.directories[2] = concat({kEmptyEntry, kEmptyEntry});  // no view 1
    InMemoryGame more = version_2_game();
    // Two entries may share one record and still count as two resources, so picture 1 needs no
    // bytes of its own.
    more.directories[1] = concat({entry(0, 16), entry(0, 16)});  // picture 1 too
    const GameRead first(std::move(fewer));
    const GameRead second(std::move(more));

    const GameDiff diff = diff_games(first, second);
    ASSERT_EQ(diff.differences.size(), 2u);
    EXPECT_EQ(diff.differences[0].difference, ResourceDifference::only_in_second);
    EXPECT_EQ(diff.differences[0].kind, ResourceKind::picture);
    EXPECT_EQ(diff.differences[0].number, 1);
    EXPECT_EQ(diff.differences[0].first, nullptr);
    // The second reading lists logic 0, picture 0 and then picture 1, hence index 2.
    EXPECT_EQ(diff.differences[0].second, &second.reading.resources[2]);
    EXPECT_EQ(diff.differences[1].difference, ResourceDifference::only_in_second);
    EXPECT_EQ(diff.differences[1].kind, ResourceKind::view);

    const GameDiff reverse = diff_games(second, first);
    ASSERT_EQ(reverse.differences.size(), 2u);
    EXPECT_EQ(reverse.differences[0].difference, ResourceDifference::only_in_first);
    EXPECT_EQ(reverse.differences[0].second, nullptr);
    EXPECT_EQ(reverse.totals[ResourceKind::picture].only_in_first, 1u);
    EXPECT_EQ(reverse.totals[ResourceKind::view].only_in_first, 1u);
    EXPECT_EQ(reverse.all().differing(), 2u);
}

TEST(GameDiff, AFaultyRecordInEitherGameIsUnreadableNotChanged) {
    InMemoryGame damaged = version_2_game();
    (*damaged.vols[0])[26] = 0x00;  // the view's signature
    const GameRead clean(version_2_game());
    const GameRead faulty(std::move(damaged));
    ASSERT_EQ(faulty.reading.fault_count(), 1u);

    // The last pair compares the faulty game with itself: even identical bytes are not called the
    // same when they can't be decoded.
    for (const auto& [sides, diff] : {std::pair{"clean, faulty", diff_games(clean, faulty)},
                                      std::pair{"faulty, clean", diff_games(faulty, clean)},
                                      std::pair{"faulty, faulty", diff_games(faulty, faulty)}}) {
        SCOPED_TRACE(sides);
        ASSERT_EQ(diff.differences.size(), 1u);
        EXPECT_EQ(diff.differences[0].difference, ResourceDifference::unreadable);
        EXPECT_EQ(diff.differences[0].kind, ResourceKind::view);
        // A faulty record still has its place in the reading, so both sides are set, unlike for a
        // resource that one game lacks.
        EXPECT_NE(diff.differences[0].first, nullptr);
        EXPECT_NE(diff.differences[0].second, nullptr);
        EXPECT_EQ(diff.totals[ResourceKind::view].unreadable, 1u);
        EXPECT_EQ(diff.all().same, 3u);
        EXPECT_FALSE(diff.same());
    }
}

TEST(GameDiff, GamesWithoutResourcesAreTheSame) {
    const GameDiff diff = diff_games(GameRead(InMemoryGame{}), GameRead(InMemoryGame{}));
    EXPECT_TRUE(diff.same());
    // Being the same here means that nothing differs, not that something matched.
    EXPECT_EQ(diff.all().same, 0u);
}

}  // namespace
}  // namespace agi::test
