// Every real logic through the decompiler and back through the compiler, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "logic/decompile_logic.h"
#include "logic/logic_test_support.h"
#include "support/same_bytes.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

// Decompiles and compiles back every logic file of `res`; gives the count that came back
// the same.
int round_trip_folder(const fs::path& res, const test::GameVocabulary& words) {
    int same = 0;
    // A missing folder throws here, which fails the test instead of passing as a folder with no
    // logics.
    for (const fs::directory_entry& entry : fs::directory_iterator(res)) {
        const std::string name = entry.path().filename().string();
        // The whole name has to match: "logic.12" is taken, "logic.12.options" is not.
        if (!std::regex_match(name, std::regex("logic\\.[0-9]+"))) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const test::Bytes logic = test::read_bytes(entry.path());
        // Both directions use the same words and items, so that a word or item written out as text
        // can be found again when it is compiled.
        auto text = decompile_logic(logic, &words.vocabulary, &words.inventory);
        if (!text) {
            ADD_FAILURE() << "not decompiled: error " << static_cast<int>(text.error().error)
                          << " at " << text.error().offset;
            // A logic that fails either step is reported and left out of the count, and the rest
            // are still tried.
            continue;
        }
        auto compiled = test::compile_text(*text, &words);
        if (!compiled) {
            ADD_FAILURE() << test::diagnostic_lines(compiled.error()) << *text;
            continue;
        }
        EXPECT_PRED_FORMAT2(test::SameBytes, compiled->bytes, logic) << *text;
        // Counted apart from the expectation above, which reports a difference but gives the
        // caller no number.
        same += compiled->bytes == logic ? 1 : 0;
    }
    return same;
}

TEST(RoundTrip, EveryLogicOfTheSampleComesBackTheSame) {
    const test::GameVocabulary words = test::sample_vocabulary();
    // The fixed count catches a folder where no name matched, which would otherwise pass; it has
    // to change when the sample gains or loses a logic.
    EXPECT_EQ(round_trip_folder(fs::path(AGI_SAMPLE_DIR) / "res", words), 4);
}

TEST(RoundTrip, EveryLogicOfTheRealGamesComesBackTheSame) {
    const std::optional<fs::path> games = test::games_dir();
    if (!games) {
        GTEST_SKIP() << "no real games found (set AGI_GAMES_DIR)";
    }
    for (const std::string& game : test::game_names()) {
        const test::GameVocabulary words = test::read_game_vocabulary(*games / game / "game");
        // The count is only printed here, as it differs by game; differences already fail the test
        // inside round_trip_folder.
        std::cout << game << ": " << round_trip_folder(*games / game / "res", words) << "\n";
    }
}

}  // namespace
}  // namespace agi
