/*
 * Looks up a game's words.tok and object files and reads each in stages (path, bytes, parsed
 * value), a failed stage leaving its own field empty, so a caller can tell a missing file from an
 * unreadable or malformed one.
 */
#include "unpack/game_word_files.h"

#include "common/file.h"
#include "common/file_finder.h"

namespace agi {
namespace {

template <typename T, typename E>
GameWordFile<T> read_word_file(FileFinder& finder, const std::filesystem::path& folder,
                               std::string_view name,
                               Result<T, E> (*read)(std::span<const std::uint8_t>)) {
    GameWordFile<T> file;
    std::optional<std::filesystem::path> path = finder.find_listed(folder, name);
    if (!path) {
        return file;
    }
    file.path = *path;
    auto bytes = read_whole_file(*path, kMaxWordFileSize);
    if (!bytes) {
        return file;
    }
    // Parsed before the move below, which would empty the vector; bytes that do not parse are
    // still kept.
    if (auto value = read(*bytes)) {
        file.value = std::move(*value);
    }
    file.bytes = std::move(*bytes);
    return file;
}

}  // namespace

GameWordFiles read_game_word_files(const std::filesystem::path& game_folder) {
    FileFinder finder;
    return {read_word_file(finder, game_folder, "words.tok", read_words_tok),
            read_word_file(finder, game_folder, "object", read_object_file)};
}

}  // namespace agi
