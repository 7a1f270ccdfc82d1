#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/resource_kind.h"
#include "common/result.h"
#include "format/vol_limits.h"
#include "unpack/game_files.h"

namespace agi {

// The layout of a game, and for a combined directory its file name as found.
struct LayoutGuess {
    DirectoryLayout layout = DirectoryLayout::four_files;
    std::string combined_name;  // "KQ4DIR"
    std::string id;             // "KQ4": VOL files are named <ID>vol.N
};

// The games a folder holds, by the names of its files, matched ignoring case: a game of four
// directory files when any of the four directory file names is there (the missing ones are
// reported when read), and one game per name of the form <ID>dir with an ID of at least one
// character. A folder of more than one game is not read: which one a reader takes depends on
// the reader (ScummVM takes the first *dir file it finds).
struct GamesInFolder {
    bool four_files = false;
    std::vector<std::string> combined_names;  // as found, in byte order

    std::size_t count() const { return (four_files ? 1 : 0) + combined_names.size(); }
};
GamesInFolder games_in_folder(const std::vector<std::string>& file_names);

enum class GameFolderError {
    output_is_game_folder,  // an extraction would write into the game
    not_a_folder,
    no_directory_files,
    more_than_one_game,
    missing_directory_file,
    unreadable_directory_file,
    bad_combined_header,
    unreadable_vol_file,
};

struct GameFolderFailure {
    GameFolderError error = GameFolderError::not_a_folder;
    std::filesystem::path path;  // the file or folder the error is about
    GamesInFolder games;         // with more_than_one_game
};

// A game folder read into memory: the directory files, and the VOL files that used entries name.
struct GameFolder {
    LayoutGuess layout;
    PerKind<std::filesystem::path> directory_paths;  // all the combined file when combined
    std::array<std::filesystem::path, kMaxVolFiles> vol_paths;  // as found, or as they would be
    PerKind<std::vector<std::uint8_t>> directories;             // each kind's entries
    std::array<std::optional<std::vector<std::uint8_t>>, kMaxVolFiles> vols;

    GameFiles files() const;
};

// Which VOL files a load reads: every one a used entry names, or only the one that holds the
// first logic, and of it only as much from its start as the walk of the first VOL file reads
// (all the walk needs; the rest of the file is not read).
enum class VolFilesRead { all_used, first_logics_only };

Result<GameFolder, GameFolderFailure> load_game_folder(
    const std::filesystem::path& folder, VolFilesRead vols_read = VolFilesRead::all_used);

}  // namespace agi
