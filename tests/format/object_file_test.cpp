/*
 * Checks read_object_file, which turns the bytes of an object file into items with a name and a
 * room, and the lookups on its result. Inputs are built in memory by a helper, plain or toggled,
 * and some are then damaged to see which error comes back. Files of real games are read as well
 * where they are found.
 */
#include "format/object_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "agi/codec/message_toggle.h"
#include "support/test_support.h"

namespace agi {
namespace {

using test::Bytes;

// Lays out a file as a header of three bytes, an entry of three bytes per item, then the names,
// each ended by 0. Offsets count from the end of the header: for one item "key" in room 1 the
// table length is 3 and the name's offset is also 3, giving 03 00 10 03 00 01, then the name.
Bytes object_file(const std::vector<std::pair<std::string, std::uint8_t>>& items, bool encrypted) {
    const std::size_t table = 3 * items.size();
    Bytes index;
    Bytes names;
    for (const auto& [name, room] : items) {
        const std::size_t offset = table + names.size();
        index.insert(index.end(), {static_cast<std::uint8_t>(offset & 0xFF),
                                   static_cast<std::uint8_t>(offset >> 8), room});
        names.insert(names.end(), name.begin(), name.end());
        names.push_back(0);
    }
    Bytes file{static_cast<std::uint8_t>(table & 0xFF), static_cast<std::uint8_t>(table >> 8), 16};
    file.insert(file.end(), index.begin(), index.end());
    file.insert(file.end(), names.begin(), names.end());
    if (encrypted) {
        // The header is toggled along with the rest, and the reader is not told: it must find out
        // from the bytes.
        toggle_text(file);
    }
    return file;
}

TEST(ObjectFile, ReadsPlainAndEncryptedFiles) {
    // "Coin" and "coin" count as one name, as the lookups ignore case, and "?" is there twice, so
    // only item 2 has a name to itself.
    const std::vector<std::pair<std::string, std::uint8_t>> items = {
        {"?", 0}, {"Coin", 4}, {"leaf", 255}, {"?", 0}, {"coin", 1}};
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted);
        auto read = read_object_file(object_file(items, encrypted));
        ASSERT_TRUE(read);
        ASSERT_EQ(read->items.size(), 5u);
        EXPECT_EQ(read->max_animated_objects, 16);
        EXPECT_EQ(read->items[1].name, "Coin");
        EXPECT_EQ(read->items[2].room, 255);
        EXPECT_EQ(read->number_of("COIN"), 1u);  // the lowest of two
        EXPECT_EQ(read->number_of("Leaf"), 2u);
        EXPECT_FALSE(read->number_of("key"));
        EXPECT_TRUE(read->name_is_unique(2));
        EXPECT_FALSE(read->name_is_unique(1));
        EXPECT_FALSE(read->name_is_unique(0));
        // Number 5 is one past the last item; it gives false.
        EXPECT_FALSE(read->name_is_unique(5));
    }
}

TEST(ObjectFile, DamagedFilesAreRefused) {
    Bytes no_zero = object_file({{"key", 1}}, false);
    no_zero.pop_back();
    Bytes name_past_end = object_file({{"key", 1}}, false);
    // Byte 3 is the low byte of the first name's offset, and 40 lies beyond the end of this
    // ten-byte file.
    name_past_end[3] = 40;
    // The second input claims a table of 6 bytes, two entries, but holds only one.
    const std::vector<std::pair<Bytes, ObjectFileError>> cases = {
        {Bytes{3, 0}, ObjectFileError::too_short},
        {Bytes{6, 0, 16, 3, 0, 1}, ObjectFileError::table_past_end},
        {no_zero, ObjectFileError::name_past_end},
        {name_past_end, ObjectFileError::name_past_end},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto read = read_object_file(cases[i].first);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), cases[i].second);
    }
}

TEST(ObjectFile, TheRealGamesInventoriesRead) {
    const auto games = test::games_dir();
    if (!games) {
        GTEST_SKIP() << "no real games found (set AGI_GAMES_DIR)";
    }
    for (const std::string& game : test::game_names()) {
        SCOPED_TRACE(game);
        auto read = read_object_file(test::read_bytes(*games / game / "game" / "object"));
        ASSERT_TRUE(read);
        ASSERT_GT(read->items.size(), 5u);
        EXPECT_EQ(read->items[0].name, "?");
    }
}

}  // namespace
}  // namespace agi
