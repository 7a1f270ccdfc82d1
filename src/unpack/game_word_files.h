#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "format/object_file.h"
#include "format/words_tok.h"

namespace agi {

// A game's words.tok or OBJECT file, found in its folder ignoring case: its bytes, and what
// they say when they read as such a file.
template <typename T>
struct GameWordFile {
    std::filesystem::path path;                      // empty when the folder has none
    std::optional<std::vector<std::uint8_t>> bytes;  // nothing when it cannot be read
    std::optional<T> value;                          // nothing when it does not read as one

    bool found() const { return !path.empty(); }
};

struct GameWordFiles {
    GameWordFile<Vocabulary> words;
    GameWordFile<Inventory> objects;
};

// The larger of the two files a game may have is far below this.
inline constexpr std::size_t kMaxWordFileSize = 1 << 20;

GameWordFiles read_game_word_files(const std::filesystem::path& game_folder);

}  // namespace agi
