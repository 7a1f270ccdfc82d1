#include "format/words_tok.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace agi {
namespace {

using test::Bytes;

// A words.tok of these entries in this order: the letter index (every slot pointing at
// `start`, or only the ones given), the entries from `start` on (the index's last bytes
// overlapping them when start < 52), and the end mark.
Bytes words_file(const std::vector<std::pair<std::string, std::uint16_t>>& words,
                 std::size_t start = 52) {
    Bytes body;
    std::string previous;
    for (const auto& [word, group] : words) {
        std::size_t shared = 0;
        while (shared < word.size() && shared < previous.size() &&
               word[shared] == previous[shared]) {
            ++shared;
        }
        body.push_back(static_cast<std::uint8_t>(shared));
        for (std::size_t i = shared; i < word.size(); ++i) {
            auto byte = static_cast<std::uint8_t>(word[i] ^ 0x7F);
            body.push_back(i + 1 == word.size() ? static_cast<std::uint8_t>(byte | 0x80) : byte);
        }
        body.push_back(static_cast<std::uint8_t>(group >> 8));
        body.push_back(static_cast<std::uint8_t>(group & 0xFF));
        previous = word;
    }
    body.push_back(0);
    Bytes file(52, 0);
    file[0] = static_cast<std::uint8_t>(start >> 8);
    file[1] = static_cast<std::uint8_t>(start & 0xFF);
    file.resize(start);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(WordsTok, EntriesAreReadInFileOrderFromTheLowestLetterOffset) {
    // Capitalised words first, as a tool that sorts by byte value writes them; the entries
    // start at 51, inside the index, so the index's last byte is the first entry's count.
    const Bytes file = words_file({{"Jeff", 50},
                                   {"Keys", 51},
                                   {"a", 0},
                                   {"anyword", 1},
                                   {"jeff", 52},
                                   {"look", 2},
                                   {"look around", 2},
                                   {"rol", 9999}},
                                  51);
    auto read = read_words_tok(file);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->words().size(), 8u);
    EXPECT_EQ(read->words()[0].text, "Jeff");
    EXPECT_EQ(read->words()[6].text, "look around");
    EXPECT_EQ(read->words()[7].group, 9999);

    EXPECT_EQ(read->group_of("LOOK"), 2);
    EXPECT_EQ(read->group_of("look around"), 2);
    EXPECT_EQ(read->group_of("jeff"), 50);  // the first entry of the same lower case wins
    EXPECT_EQ(read->group_of("keys"), 51);
    EXPECT_FALSE(read->group_of("lookaround"));

    EXPECT_EQ(read->word_of(2), "look");
    EXPECT_EQ(read->word_of(50), "Jeff");
    EXPECT_FALSE(read->word_of(52));  // "jeff" is looked up as group 50
    EXPECT_FALSE(read->word_of(3));
}

TEST(WordsTok, AFileWithNoLetterOffsetHoldsNoWords) {
    auto read = read_words_tok(Bytes(53, 0));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->words().empty());
}

TEST(WordsTok, DamagedFilesAreRefused) {
    const Bytes good = words_file({{"door", 4}, {"doors", 4}});
    Bytes unterminated = good;
    unterminated.resize(52 + 3);  // "do" of "door", no last letter, no group, no end
    Bytes shares_too_much = good;
    shares_too_much[52] = 1;  // the first entry has no entry before it
    Bytes no_end_mark = good;
    no_end_mark[no_end_mark.size() - 1] = 7;
    Bytes extra = good;
    extra.push_back(0);
    Bytes past_end(52, 0);
    past_end[1] = 60;
    past_end.push_back(0);
    const std::vector<std::pair<Bytes, WordsTokError>> cases = {
        {Bytes(51, 0), WordsTokError::too_short},
        {past_end, WordsTokError::start_past_end},
        {unterminated, WordsTokError::entry_past_end},
        {shares_too_much, WordsTokError::shares_too_much},
        {no_end_mark, WordsTokError::no_end_mark},
        {extra, WordsTokError::entry_past_end},  // the first 0 is read as an entry's count
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto read = read_words_tok(cases[i].first);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), cases[i].second);
    }
}

TEST(WordsTok, TheRealGamesVocabulariesRead) {
    const auto games = test::games_dir();
    if (!games) {
        GTEST_SKIP() << "no real games found (set AGI_GAMES_DIR)";
    }
    for (const std::string& game : test::game_names()) {
        SCOPED_TRACE(game);
        auto read = read_words_tok(test::read_bytes(*games / game / "game" / "words.tok"));
        ASSERT_TRUE(read);
        EXPECT_GT(read->words().size(), 200u);
        EXPECT_EQ(read->group_of("anyword"), 1);
        EXPECT_EQ(read->group_of("rol"), 9999);
        EXPECT_EQ(read->group_of("a"), 0);
    }
}

}  // namespace
}  // namespace agi
