#pragma once

// What the tests of the logic layer share: the real games' vocabularies, inventories, logics
// and sources, and compiling a text with no files around it.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "format/object_file.h"
#include "format/words_tok.h"
#include "logic/compile_logic.h"
#include "support/test_support.h"

namespace agi::test {

// A game's words.tok and OBJECT, read from its game/ folder.
struct GameVocabulary {
    Vocabulary vocabulary;
    Inventory inventory;
};
GameVocabulary read_game_vocabulary(const std::filesystem::path& game_folder);

// The sample's words.tok and OBJECT.
GameVocabulary sample_vocabulary();

// Includes read from the folder of the including file, the name matched ignoring case.
IncludeResolver folder_includes();

// A source file read from disk, named by its path.
SourceFile source_file(const std::filesystem::path& path);

// Compiles `text` (named "test.txt") with these includes by name.
Result<CompiledLogic, std::vector<Diagnostic>> compile_text(
    const std::string& text, const GameVocabulary* words = nullptr,
    const std::map<std::string, std::string>& includes = {});

// Every diagnostic's line, one a line.
std::string diagnostic_lines(const std::vector<Diagnostic>& diagnostics);

}  // namespace agi::test
