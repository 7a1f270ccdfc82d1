/*
 * Loads a game folder into memory: it works out the directory layout from the file names, reads
 * the directory bytes, then reads just the VOL files those directories refer to. load_game_folder
 * runs the steps in this order because each needs the one before: the layout gives the names to
 * open, and the decoded entries give the VOL numbers. A failure comes back as an error with the
 * path it concerns, but a VOL file that cannot be opened only leaves its slot empty.
 */
#include "game/game_folder.h"

#include <algorithm>
#include <system_error>

#include "common/file_finder.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "common/resource_kind.h"
#include "dir/dir_entry.h"
#include "game/combined_directory.h"

namespace agi {
namespace fs = std::filesystem;

namespace {

// Far beyond any real directory (256 entries a kind) or VOL file (records start below 1 MiB);
// larger files are refused rather than read into memory.
constexpr std::size_t kMaxDirectoryBytes = 1 << 20;
constexpr std::size_t kMaxVolBytes = 16 << 20;

constexpr std::string_view kCombinedSuffix = "dir";

bool is_four_file_name(std::string_view name) {
    return std::any_of(kResourceKinds.begin(), kResourceKinds.end(), [name](ResourceKind kind) {
        return equals_ignoring_ascii_case(name, directory_file_name(kind));
    });
}

// Names come in whatever order the file system lists them. A folder that cannot be listed, or a
// listing that breaks off, ends the loop without an error, and the names gathered so far are
// returned. Links to regular files count, since is_regular_file follows them.
std::vector<std::string> regular_file_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's own error, so that one entry whose type cannot be read is
        // skipped and does not end the listing.
        std::error_code type_error;
        if (it->is_regular_file(type_error)) {
            names.push_back(it->path().filename().string());
        }
    }
    return names;
}

GameFolderResult failure(GameFolderError error, const fs::path& path) {
    GameFolderResult result;
    result.error = error;
    result.path = path;
    return result;
}

// Needs game.layout to be set. failed_path is updated before each read, so on any error it names
// the file that caused it.
std::optional<GameFolderError> read_directories(const fs::path& folder, FileFinder& finder,
                                                GameFolder& game, fs::path& failed_path) {
    if (game.layout.layout == DirectoryLayout::combined) {
        const fs::path path = folder / game.layout.combined_name;
        // All kinds share the one file, so each kind's path is the same.
        game.directory_paths.fill(path);
        failed_path = path;
        FileReadResult file = read_whole_file(path, kMaxDirectoryBytes);
        if (file.status != ReadStatus::ok) {
            return GameFolderError::unreadable_directory_file;
        }
        auto sections = CombinedDirectory::split(file.bytes);
        if (!sections) {
            return GameFolderError::bad_combined_header;
        }
        for (std::size_t i = 0; i < sections->size(); ++i) {
            // Each kind gets its own copy of its bytes, as the file's buffer is gone once this
            // function returns.
            game.directories[i].assign((*sections)[i].begin(), (*sections)[i].end());
        }
        return std::nullopt;
    }
    for (ResourceKind kind : kResourceKinds) {
        const std::size_t index = static_cast<std::size_t>(kind);
        game.directory_paths[index] = finder.find(folder, directory_file_name(kind));
        failed_path = game.directory_paths[index];
        FileReadResult file = read_whole_file(failed_path, kMaxDirectoryBytes);
        // Only a file that cannot be opened counts as missing; one that fails in another way is
        // reported as unreadable.
        if (file.status == ReadStatus::cannot_open) {
            return GameFolderError::missing_directory_file;
        }
        if (file.status != ReadStatus::ok) {
            return GameFolderError::unreadable_directory_file;
        }
        game.directories[index] = std::move(file.bytes);
    }
    return std::nullopt;
}

// Decodes every whole entry of every kind and marks the VOL it names. The loop condition ignores a
// part entry at the end: with 3-byte entries, 7 bytes give entries at 0 and 3 and the last byte is
// left alone.
std::array<bool, kMaxVolFiles> vols_in_use(const GameFolder& game) {
    std::array<bool, kMaxVolFiles> used{};
    for (const std::vector<std::uint8_t>& directory : game.directories) {
        for (std::size_t at = 0; at + DirEntry::kSize <= directory.size(); at += DirEntry::kSize) {
            auto entry =
                DirEntry::decode(std::span(directory).subspan(at).first<DirEntry::kSize>());
            if (entry) {
                used[static_cast<std::size_t>(entry->vol)] = true;
            }
        }
    }
    return used;
}

}  // namespace

// One four-file name is enough to settle on that layout, even when a combined directory lies
// beside it; the default LayoutGuess stands for it.
std::optional<LayoutGuess> guess_layout(const std::vector<std::string>& file_names) {
    if (std::any_of(file_names.begin(), file_names.end(), is_four_file_name)) {
        return LayoutGuess{};
    }
    std::vector<std::string> sorted = file_names;
    // Sorting makes the choice independent of the listing order: with BBDIR and AADIR both
    // present, AADIR is taken.
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
        // A bare "DIR" does not qualify, because at least one character must be left for the ID.
        // For AADIR, 5 - 3 = 2, so the ID is "AA".
        if (name.size() > kCombinedSuffix.size() &&
            equals_ignoring_ascii_case(
                std::string_view(name).substr(name.size() - kCombinedSuffix.size()),
                kCombinedSuffix)) {
            return LayoutGuess{DirectoryLayout::combined, name,
                               name.substr(0, name.size() - kCombinedSuffix.size())};
        }
    }
    return std::nullopt;
}

// The VOL spans look into this object's vectors, so it must outlive the result and keep those
// vectors unchanged. A VOL that was not loaded stays unset.
GameFiles GameFolder::files() const {
    GameFiles files;
    for (std::size_t i = 0; i < directories.size(); ++i) {
        files.directories[i] = directories[i];
    }
    for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
        if (vols[n]) {
            files.vols[n] = std::span<const std::uint8_t>(*vols[n]);
        }
    }
    return files;
}

GameFolderResult load_game_folder(const fs::path& folder) {
    std::error_code error;
    // With an error code passed in, a path that is missing or cannot be examined gives false as
    // well, and ends up as the same error.
    if (!fs::is_directory(folder, error)) {
        return failure(GameFolderError::not_a_folder, folder);
    }
    std::optional<LayoutGuess> layout = guess_layout(regular_file_names(folder));
    if (!layout) {
        return failure(GameFolderError::no_directory_files, folder);
    }
    GameFolder game;
    game.layout = *layout;
    FileFinder finder;
    fs::path failed_path;
    if (auto directory_error = read_directories(folder, finder, game, failed_path)) {
        return failure(*directory_error, failed_path);
    }
    const std::array<bool, kMaxVolFiles> used = vols_in_use(game);
    for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
        // The path is recorded for every VOL number, including those no entry uses and that are
        // therefore not read.
        game.vol_paths[n] =
            finder.find(folder, game.layout.id + vol_file_name(static_cast<int>(n)));
        if (!used[n]) {
            continue;
        }
        FileReadResult file = read_whole_file(game.vol_paths[n], kMaxVolBytes);
        if (file.status == ReadStatus::ok) {
            // When the file cannot be opened neither branch runs: the slot stays empty and loading
            // goes on. Any other failure ends the load.
            game.vols[n] = std::move(file.bytes);
        } else if (file.status != ReadStatus::cannot_open) {
            return failure(GameFolderError::unreadable_vol_file, game.vol_paths[n]);
        }
    }
    GameFolderResult result;
    result.game = std::move(game);
    return result;
}

}  // namespace agi
