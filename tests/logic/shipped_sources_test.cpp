// The real games' own sources compile to the logics they ship, but for the two their README
// names: countryoforigin's logic 99 uses a word its words.tok no longer has, and buddhies'
// logic 94 holds a space more than its source gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "logic/logic_test_support.h"
#include "support/same_bytes.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

TEST(ShippedSources, CompileToTheShippedLogics) {
    const std::optional<fs::path> games = test::games_dir();
    if (!games) {
        GTEST_SKIP() << "no real games found (set AGI_GAMES_DIR)";
    }
    std::map<std::string, std::pair<int, int>> counts;  // same, sources
    for (const std::string& game : test::game_names()) {
        const test::GameVocabulary words = test::read_game_vocabulary(*games / game / "game");
        LogicCompilation with{test::folder_includes(), &words.vocabulary, &words.inventory};
        for (const fs::directory_entry& entry : fs::directory_iterator(*games / game / "src")) {
            std::smatch number;
            const std::string name = entry.path().filename().string();
            if (!std::regex_match(name, number, std::regex("logic([0-9]+)\\.txt"))) {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            ++counts[game].second;
            auto compiled = compile_logic(test::source_file(entry.path()), with);
            if (game == "countryoforigin" && number[1] == "99") {
                ASSERT_FALSE(compiled);
                EXPECT_EQ(
                    test::diagnostic_lines(compiled.error()),
                    entry.path().string() + ":13:19: error: unknown word 'on': not in words.tok\n");
                continue;
            }
            ASSERT_TRUE(compiled) << test::diagnostic_lines(compiled.error());
            EXPECT_TRUE(compiled->warnings.empty()) << test::diagnostic_lines(compiled->warnings);
            const test::Bytes shipped =
                test::read_bytes(*games / game / "res" / ("logic." + number[1].str()));
            if (game == "buddhies" && number[1] == "94") {
                // "... quit the game" " or view ...": the shipped text has "game  or".
                EXPECT_EQ(compiled->bytes.size() + 1, shipped.size());
                continue;
            }
            EXPECT_PRED_FORMAT2(test::SameBytes, compiled->bytes, shipped);
            counts[game].first += compiled->bytes == shipped ? 1 : 0;
        }
    }
    if (counts.count("countryoforigin") != 0) {
        EXPECT_EQ(counts["countryoforigin"], std::make_pair(24, 25));
    }
    if (counts.count("buddhies") != 0) {
        EXPECT_EQ(counts["buddhies"], std::make_pair(21, 22));
    }
}

}  // namespace
}  // namespace agi
