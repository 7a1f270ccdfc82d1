/*
 * Writes a build's new directories as four files or as one combined file, depending on whether the
 * game ID is empty. Both forms are used in the same order: check takes the input sizes before
 * anything is written, and write takes the finished entries after the passes. Files are opened at
 * their staged paths, while errors name the final path. The combined form runs the same join in
 * both steps, so check meets a size problem before any packing is done.
 */
#include "pack/directory_output.h"

#include <system_error>

#include "common/file.h"
#include "format/combined_directory.h"
#include "format/dir_entry.h"
#include "format/file_names.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

Failure<BuildFailure> failure(BuildError error, const fs::path& path) {
    return Failure{BuildFailure{error, path}};
}

// A folder of that name would keep the new file from its place.
Result<void, BuildFailure> check_name_free(const fs::path& final_path) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is not taken for a folder. If
    // nothing has the name, or its status cannot be read, the type is not directory either and the
    // name counts as free.
    if (fs::symlink_status(final_path, error).type() == fs::file_type::directory) {
        return failure(BuildError::new_directory_unopenable, final_path);
    }
    return {};
}

Result<void, BuildFailure> write_file(std::string_view name, std::span<const std::uint8_t> bytes,
                                      StagedBuild& staged) {
    Result<File, FileError> file = File::open(staged.staged_path(name), File::Mode::write);
    if (!file) {
        return failure(BuildError::new_directory_unopenable, staged.final_path(name));
    }
    // Added as soon as the file has been opened, so the staged build knows of it even if the write
    // below fails.
    staged.add(name);
    const Result<void, FileError> written = file->write_all(bytes);
    // Closed even after a failed write, and its result is tested too, since buffered bytes may
    // fail to reach the disk only at this point.
    const Result<void, FileError> closed = file->close();
    if (!written || !closed) {
        return failure(BuildError::new_directory_write_failed, staged.final_path(name));
    }
    return {};
}

class FourDirectoryFiles : public DirectoryOutput {
public:
    explicit FourDirectoryFiles(const fs::path& folder) : folder_(folder) {}

    // The sizes play no part here, because each kind has a file of its own.
    Result<void, BuildFailure> check(const PerKind<std::size_t>&) const override {
        for (ResourceKind kind : kResourceKinds) {
            if (auto free = check_name_free(folder_ / directory_file_name(kind)); !free) {
                return free;
            }
        }
        return {};
    }

    Result<void, BuildFailure> write(const PerKind<std::vector<std::uint8_t>>& entries,
                                     StagedBuild& staged) const override {
        // Stops at the first failure; files already written for earlier kinds are still only
        // staged.
        for (ResourceKind kind : kResourceKinds) {
            if (auto written = write_file(directory_file_name(kind), entries[kind], staged);
                !written) {
                return written;
            }
        }
        return {};
    }

private:
    // Used by check alone; write takes its paths from the staged build.
    fs::path folder_;
};

class CombinedDirectoryFile : public DirectoryOutput {
public:
    CombinedDirectoryFile(const fs::path& folder, const std::string& id)
        : folder_(folder), name_(combined_directory_name(id)) {}

    Result<void, BuildFailure> check(const PerKind<std::size_t>& sizes) const override {
        if (auto free = check_name_free(folder_ / name_); !free) {
            return free;
        }
        // The new sections are as long as the input ones, less any part entry.
        PerKind<std::vector<std::uint8_t>> sections;
        for (ResourceKind kind : kResourceKinds) {
            // Rounds down to whole entries, as DirectoryPass does: with 3-byte entries, 8 bytes
            // become 8 - 2 = 6. The sections are zero-filled and serve only for the trial join
            // below.
            sections[kind].resize(sizes[kind] - sizes[kind] % DirEntry::kSize);
        }
        if (!join(sections)) {
            return failure(BuildError::new_directory_too_large, folder_ / name_);
        }
        return {};
    }

    Result<void, BuildFailure> write(const PerKind<std::vector<std::uint8_t>>& entries,
                                     StagedBuild& staged) const override {
        auto joined = join(entries);
        // Tested again on the real entries, so an oversized directory is reported and no file is
        // opened for it.
        if (!joined) {
            return failure(BuildError::new_directory_too_large, staged.final_path(name_));
        }
        return write_file(name_, *joined, staged);
    }

private:
    // Shared by check and write, so that both are held to the same limit.
    static Result<std::vector<std::uint8_t>, CombinedDirectoryError> join(
        const PerKind<std::vector<std::uint8_t>>& entries) {
        CombinedDirectory::Sections sections;
        for (ResourceKind kind : kResourceKinds) {
            sections[kind] = entries[kind];
        }
        return CombinedDirectory::join(sections);
    }

    fs::path folder_;
    std::string name_;
};

}  // namespace

std::unique_ptr<DirectoryOutput> make_directory_output(const fs::path& output_folder,
                                                       const std::string& game_id) {
    if (game_id.empty()) {
        return std::make_unique<FourDirectoryFiles>(output_folder);
    }
    return std::make_unique<CombinedDirectoryFile>(output_folder, game_id);
}

}  // namespace agi
