/*
 * Loads what the logic tests compile with, from disk or from memory. A game's word and object
 * files become the vocabulary that compile_text hands to the compiler by pointer. Includes are
 * resolved in two ways: from the including file's folder, which relies on the path that
 * source_file stores as the name, or from a map of texts.
 */
#include "logic/logic_test_support.h"

#include <gtest/gtest.h>

#include "common/ascii.h"

namespace agi::test {

namespace fs = std::filesystem;

GameVocabulary read_game_vocabulary(const fs::path& game_folder) {
    GameVocabulary game;
    auto words = read_words_tok(read_bytes(game_folder / "words.tok"));
    // EXPECT, since ASSERT cannot be used in a function that returns a value: a file that fails to
    // read marks the test failed and leaves its half of the result empty.
    EXPECT_TRUE(words) << game_folder;
    if (words) {
        game.vocabulary = std::move(*words);
    }
    auto items = read_object_file(read_bytes(game_folder / "object"));
    EXPECT_TRUE(items) << game_folder;
    if (items) {
        game.inventory = std::move(*items);
    }
    return game;
}

GameVocabulary sample_vocabulary() {
    return read_game_vocabulary(fs::path(AGI_SAMPLE_DIR) / "game");
}

SourceFile source_file(const fs::path& path) {
    const Bytes bytes = read_bytes(path);
    // The name keeps the path as the caller spelled it, while the second string comes out the same
    // for different spellings of one file.
    return {path.string(), fs::weakly_canonical(path).string(),
            std::string(bytes.begin(), bytes.end())};
}

IncludeResolver folder_includes() {
    return
        [](const SourceFile& including, std::string_view name) -> Result<SourceFile, IncludeError> {
            const fs::path folder = fs::path(including.name).parent_path();
            std::error_code error;
            // With the error code given, a folder that cannot be opened yields no entries instead
            // of throwing, and the include ends as not found.
            for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
                // Only the bare file name is compared, so a name with a folder in it never
                // matches.
                if (equals_ignoring_ascii_case(entry.path().filename().string(), name)) {
                    return source_file(entry.path());
                }
            }
            return Failure{IncludeError::not_found};
        };
}

Result<CompiledLogic, std::vector<Diagnostic>> compile_text(
    const std::string& text, const GameVocabulary* words,
    const std::map<std::string, std::string>& includes) {
    LogicCompilation with;
    with.include = [&includes](const SourceFile&,
                               std::string_view name) -> Result<SourceFile, IncludeError> {
        // Unlike the folder search, this lookup is case-sensitive.
        auto found = includes.find(std::string(name));
        if (found == includes.end()) {
            return Failure{IncludeError::not_found};
        }
        return SourceFile{found->first, found->first, found->second};
    };
    // Without words, both pointers keep the defaults of LogicCompilation.
    if (words != nullptr) {
        with.vocabulary = &words->vocabulary;
        with.inventory = &words->inventory;
    }
    return compile_logic({"test.txt", "test.txt", text}, with);
}

std::string diagnostic_lines(const std::vector<Diagnostic>& diagnostics) {
    std::string lines;
    for (const Diagnostic& diagnostic : diagnostics) {
        lines += diagnostic.line() + "\n";
    }
    return lines;
}

}  // namespace agi::test
