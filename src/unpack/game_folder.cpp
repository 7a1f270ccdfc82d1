/*
 * Loads one game from a folder into buffers that GameFolder owns. The file names settle the
 * layout, the layout says how the directories are read, and the decoded directory entries say
 * which VOL files to read, so the steps depend on this order. A failure ends the load with the
 * path it concerns, except that a VOL file that cannot be opened just leaves its slot empty.
 * GameFolder::files then gives the readers a view of the buffers without copying them.
 */
#include "unpack/game_folder.h"

#include <algorithm>
#include <system_error>

#include "common/file.h"
#include "common/file_finder.h"
#include "common/path_text.h"
#include "common/resource_kind.h"
#include "format/combined_directory.h"
#include "format/dir_entry.h"
#include "format/file_names.h"
#include "unpack/version_detection.h"

namespace agi {
namespace fs = std::filesystem;

namespace {

// Far beyond any real VOL file (records start below 1 MiB); larger files are refused rather
// than read into memory.
constexpr std::size_t kMaxVolBytes = 16 << 20;

// The names as UTF-8 text; a name taken from here goes back to a path through path_from_text.
std::vector<std::string> regular_file_names(const fs::path& folder) {
    // Errors end the listing without being reported: the names found so far are returned, and an
    // entry whose type cannot be read is left out. A folder that cannot be listed at all therefore
    // ends as no_directory_files.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code type_error;
        if (it->is_regular_file(type_error)) {
            names.push_back(path_text(it->path().filename()));
        }
    }
    return names;
}

Failure<GameFolderFailure> failure(GameFolderError error, const fs::path& path) {
    return Failure{GameFolderFailure{error, path, {}}};
}

// The walk of the first VOL file looks at its first kVersion3RecordsToChain records: when they
// chain within a part of the file from its start, that part walks as the whole file does. The
// part doubles until they do or it is the whole file.
constexpr std::size_t kFirstWalkedPart = 64 << 10;

// Reads a growing part of the VOL file, asking after each step whether the walk has seen enough.
// Bytes already read are kept, so each round reads only what is new.
Result<std::vector<std::uint8_t>, FileError> read_walked_part(const fs::path& path,
                                                              const GameFolder& game,
                                                              std::size_t vol) {
    std::error_code error;
    // Refuses a large file before reading any of it. A failed size query is passed over, since the
    // open and the limit in the loop still apply.
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > kMaxVolBytes) {
        return Failure{FileError::too_large};
    }
    Result<File, FileError> file = File::open(path, File::Mode::read);
    if (!file) {
        return Failure{file.error()};
    }
    std::vector<std::uint8_t> part;
    for (std::size_t length = kFirstWalkedPart;; length *= 2) {
        const std::size_t had = part.size();
        // The one byte beyond the limit makes the loop end. 64 KiB doubled eight times is exactly
        // 16 MiB, and the next round asks for 16 MiB + 1: either the read falls short and the file
        // is whole, or it fills and the file is too large.
        part.resize(std::min(length, kMaxVolBytes + 1));
        Result<std::size_t, FileError> count =
            file->read_some(std::span<std::uint8_t>(part).subspan(had));
        if (!count) {
            return Failure{count.error()};
        }
        // A read that does not fill the room is taken as the end of the file. A file of exactly 64
        // KiB fills the first round, so it is known to be whole only after a second round adds
        // nothing.
        const bool whole = had + *count < part.size();
        part.resize(had + *count);
        if (part.size() > kMaxVolBytes) {
            return Failure{FileError::too_large};
        }
        // The view is built anew each round because resizing may move the buffer. The part is put
        // into the view only, as the game has no bytes for this VOL file yet.
        GameFiles files = game.files();
        files.vols[vol] = std::span<const std::uint8_t>(part);
        const std::optional<Version3Walk> walk = walk_first_vol(files);
        if (whole || (walk && walk->chained == kVersion3RecordsToChain)) {
            return part;
        }
    }
}

Result<void, GameFolderFailure> read_combined_directory(const fs::path& folder, GameFolder& game) {
    const fs::path path = folder / path_from_text(game.layout.combined_name);
    game.directory_paths = {path, path, path, path};
    // The name came from the folder listing, so even a file that cannot be opened counts as
    // unreadable here, not as missing.
    auto file = read_whole_file(path, kMaxDirectoryFileSize);
    if (!file) {
        return failure(GameFolderError::unreadable_directory_file, path);
    }
    auto sections = CombinedDirectory::split(*file);
    if (!sections) {
        return failure(GameFolderError::bad_combined_header, path);
    }
    for (ResourceKind kind : kResourceKinds) {
        // Copied into the game's own vectors, because the file buffer ends with this function.
        game.directories[kind].assign((*sections)[kind].begin(), (*sections)[kind].end());
    }
    return {};
}

Result<void, GameFolderFailure> read_directory_files(const fs::path& folder, FileFinder& finder,
                                                     GameFolder& game) {
    for (ResourceKind kind : kResourceKinds) {
        const fs::path path = finder.find(folder, directory_file_name(kind));
        game.directory_paths[kind] = path;
        auto file = read_whole_file(path, kMaxDirectoryFileSize);
        if (!file) {
            // One of the four names is enough to make a folder count as this layout, so the others
            // may well be absent; that case is reported apart from a file that opens but fails to
            // read.
            return failure(file.error() == FileError::cannot_open
                               ? GameFolderError::missing_directory_file
                               : GameFolderError::unreadable_directory_file,
                           path);
        }
        game.directories[kind] = std::move(*file);
    }
    return {};
}

std::array<bool, kMaxVolFiles> vols_in_use(const GameFolder& game) {
    std::array<bool, kMaxVolFiles> used{};
    for (const std::vector<std::uint8_t>& directory : game.directories) {
        // A tail shorter than one entry is ignored, and an empty directory marks nothing.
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

GamesInFolder games_in_folder(const std::vector<std::string>& file_names) {
    GamesInFolder games;
    games.four_files = std::any_of(file_names.begin(), file_names.end(), is_directory_file_name);
    for (const std::string& name : file_names) {
        // The four fixed names are ruled out first because they fit the combined form too:
        // "logdir" would otherwise count as a game with the ID "log".
        if (!is_directory_file_name(name) && combined_directory_id(name)) {
            games.combined_names.push_back(name);
        }
    }
    // Directory iteration has no set order, so sorting gives the same list for the same files.
    std::sort(games.combined_names.begin(), games.combined_names.end());
    return games;
}

// The spans point into this object's vectors, so the view must not be used after they are resized
// or destroyed.
GameFiles GameFolder::files() const {
    GameFiles files;
    files.layout = layout.layout;
    for (ResourceKind kind : kResourceKinds) {
        files.directories[kind] = directories[kind];
    }
    for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
        // A VOL file that was not loaded stays nothing in the view, which differs from an empty
        // file, whose span is present with size zero.
        if (vols[n]) {
            files.vols[n] = std::span<const std::uint8_t>(*vols[n]);
        }
    }
    return files;
}

Result<GameFolder, GameFolderFailure> load_game_folder(const fs::path& folder,
                                                       VolFilesRead vols_read) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return failure(GameFolderError::not_a_folder, folder);
    }
    const GamesInFolder games = games_in_folder(regular_file_names(folder));
    if (games.count() == 0) {
        return failure(GameFolderError::no_directory_files, folder);
    }
    if (games.count() > 1) {
        return Failure{GameFolderFailure{GameFolderError::more_than_one_game, folder, games}};
    }
    GameFolder game;
    if (!games.four_files) {
        // The count is exactly one here, so without the four files there is one combined name, and
        // its ID is present because only names with an ID are listed.
        const std::string& name = games.combined_names.front();
        game.layout = {DirectoryLayout::combined, name, std::string(*combined_directory_id(name))};
    }
    FileFinder finder;
    const Result<void, GameFolderFailure> read = game.layout.layout == DirectoryLayout::combined
                                                     ? read_combined_directory(folder, game)
                                                     : read_directory_files(folder, finder, game);
    if (!read) {
        return Failure{read.error()};
    }
    std::array<bool, kMaxVolFiles> used = vols_in_use(game);
    if (vols_read == VolFilesRead::first_logics_only) {
        const std::optional<int> first = vol_of_first_logic(game.files());
        for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
            // Keeps at most one mark. With VOL files 0, 1 and 2 in use and the first logic in 1,
            // only 1 stays; with no first logic, no VOL file is read.
            used[n] = used[n] && first && static_cast<std::size_t>(*first) == n;
        }
    }
    for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
        // Set before the check for use, so that paths are known for VOL files that are not read as
        // well.
        game.vol_paths[n] = finder.find(folder, vol_file_name(static_cast<int>(n), game.layout.id));
        if (!used[n]) {
            continue;
        }
        auto file = vols_read == VolFilesRead::first_logics_only
                        ? read_walked_part(game.vol_paths[n], game, n)
                        : read_whole_file(game.vol_paths[n], kMaxVolBytes);
        // Only a file that opens but cannot be read, or is too large, stops the load; one that
        // cannot be opened is left as nothing.
        if (file) {
            game.vols[n] = std::move(*file);
        } else if (file.error() != FileError::cannot_open) {
            return failure(GameFolderError::unreadable_vol_file, game.vol_paths[n]);
        }
    }
    return game;
}

}  // namespace agi
