#include "pack/staged_build.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "common/ascii.h"
#include "format/file_names.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

Failure<BuildFailure> failure(BuildError error, const fs::path& path) {
    return Failure{BuildFailure{error, path}};
}

// The files of an earlier build in `folder`: every name a build writes that is no folder. A
// symbolic link counts as the link itself. The folder's listing tells each entry's type, so
// that no file is asked of one by one (but on a file system whose listings do not).
std::vector<fs::path> earlier_build_files(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code status_error;
        if (!it->is_symlink(status_error) && it->is_directory(status_error)) {
            continue;
        }
        if (is_build_file_name(path_text(it->path().filename()))) {
            files.push_back(it->path());
        }
    }
    return files;
}

// What a run leaves in its staging folder when it is stopped or killed: files of the names a
// build writes, and in the staging folder (`with_earlier_folder`) its folder of earlier files,
// which holds the same.
bool is_left_by_a_run(const fs::path& folder, bool with_earlier_folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code status_error;
        const fs::file_type type = it->symlink_status(status_error).type();
        const std::string name = path_text(it->path().filename());
        if (status_error) {
            return false;
        }
        if (type == fs::file_type::directory) {
            if (!with_earlier_folder || name != kEarlierFilesFolderName ||
                !is_left_by_a_run(it->path(), false)) {
                return false;
            }
        } else if (!is_build_file_name(name)) {
            return false;
        }
    }
    return !error;
}

// Whether `folder` holds a file of a name a build writes (no folder).
bool holds_build_file(const fs::path& folder) {
    return !earlier_build_files(folder).empty();
}

// A commit stopped halfway (killed, or the power cut) or one whose undoing the system refused
// leaves earlier files in the folder of earlier files while new ones still wait in the staging
// folder: they go back to their names, over a new file that took one, so that the earlier build
// is whole again before anything else is done. With no new file waiting, every new file had
// taken its name and the commit was done but for its clean-up: the earlier files are its to
// remove.
Result<void, BuildFailure> put_back_earlier_files(const fs::path& staging,
                                                  const fs::path& output_folder) {
    const fs::path earlier_folder = staging / kEarlierFilesFolderName;
    std::error_code error;
    if (!fs::is_directory(earlier_folder, error) || !holds_build_file(staging)) {
        return {};
    }
    for (const fs::path& earlier : earlier_build_files(earlier_folder)) {
        if (!rename_replacing(earlier, output_folder / earlier.filename())) {
            return failure(BuildError::earlier_build_not_restored, earlier_folder);
        }
    }
    return {};
}

}  // namespace

StagedBuild::StagedBuild(fs::path output_folder, fs::path staging_folder)
    : output_folder_(std::move(output_folder)), staging_folder_(std::move(staging_folder)) {}

StagedBuild::StagedBuild(StagedBuild&& other) noexcept
    : output_folder_(std::move(other.output_folder_)),
      staging_folder_(std::move(other.staging_folder_)),
      files_(std::move(other.files_)),
      pending_(other.pending_) {
    other.pending_ = false;
}

StagedBuild::~StagedBuild() {
    discard();
}

Result<StagedBuild, BuildFailure> StagedBuild::begin(const fs::path& output_folder) {
    const fs::path staging = output_folder / kStagingFolderName;
    std::error_code error;
    const fs::file_type there = fs::symlink_status(staging, error).type();
    if (there != fs::file_type::not_found) {
        if (there == fs::file_type::none) {
            return failure(BuildError::staging_unmakeable, staging);
        }
        if (there != fs::file_type::directory || !is_left_by_a_run(staging, true)) {
            return failure(BuildError::staging_name_taken, staging);
        }
        if (auto put_back = put_back_earlier_files(staging, output_folder); !put_back) {
            return Failure{put_back.error()};
        }
    }
    const ReplacementRights rights(output_folder);
    for (const fs::path& earlier : earlier_build_files(output_folder)) {
        if (!rights.may_replace(earlier)) {
            return failure(BuildError::earlier_result_not_removed, earlier);
        }
    }
    fs::remove_all(staging, error);
    if (error || !fs::create_directory(staging, error) || error) {
        return failure(BuildError::staging_unmakeable, staging);
    }
    return StagedBuild(output_folder, staging);
}

fs::path StagedBuild::staged_path(std::string_view name) const {
    return staging_folder_ / path_from_text(name);
}

fs::path StagedBuild::final_path(std::string_view name) const {
    return output_folder_ / path_from_text(name);
}

void StagedBuild::add(std::string_view name) {
    const bool known = std::any_of(files_.begin(), files_.end(),
                                   [name](const StagedFile& file) { return file.name == name; });
    if (!known) {
        files_.push_back({std::string(name), file_identity(staged_path(name))});
    }
}

// A staged file that another program has replaced or removed (a second run given the staging
// folder for its output folder, say) would make the commit put a mixture in place.
Result<void, BuildFailure> StagedBuild::check_staged_files() const {
    for (const StagedFile& file : files_) {
        const fs::path staged = staged_path(file.name);
        if (!file.identity || file_identity(staged) != file.identity) {
            return failure(BuildError::staged_file_replaced, staged);
        }
    }
    return {};
}

// Undoes the renames done, the last first. A new file that cannot be moved back is removed (it
// is the new build's own). Whether the output folder holds the earlier build again: every
// earlier file back at its name, and no new file left there.
bool StagedBuild::roll_back(const std::vector<Rename>& done, const RenameFile& rename) const {
    bool whole = true;
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
        if (rename(step->to, step->from)) {
            continue;
        }
        if (step->new_file) {
            std::error_code ignored;
            fs::remove(step->to, ignored);
        } else {
            whole = false;
        }
    }
    for (const StagedFile& file : files_) {
        if (file.identity && file_identity(final_path(file.name)) == file.identity) {
            whole = false;
        }
    }
    return whole;
}

Result<void, BuildFailure> StagedBuild::commit(const RenameFile& rename) {
    if (auto checked = check_staged_files(); !checked) {
        return checked;
    }
    const fs::path earlier_folder = staging_folder_ / kEarlierFilesFolderName;
    std::error_code error;
    if (!fs::create_directory(earlier_folder, error) || error) {
        return failure(BuildError::staging_unmakeable, earlier_folder);
    }
    std::vector<Rename> done;
    const auto undo = [&](BuildError error_found, const fs::path& path) {
        if (!roll_back(done, rename)) {
            pending_ = false;  // the staging folder keeps what is not back
            return failure(BuildError::earlier_build_not_restored, earlier_folder);
        }
        return failure(error_found, path);
    };
    for (const fs::path& earlier : earlier_build_files(output_folder_)) {
        fs::path aside = earlier_folder / earlier.filename();
        if (!rename(earlier, aside)) {
            return undo(BuildError::earlier_result_not_removed, earlier);
        }
        done.push_back({earlier, std::move(aside), false});
    }
    for (const StagedFile& file : files_) {
        fs::path from = staged_path(file.name);
        fs::path to = final_path(file.name);
        if (!rename(from, to)) {
            // A rename that failed after the file had moved (where a name's case is set in a
            // second step) is undone as well.
            if (file_identity(to) == file.identity) {
                done.push_back({std::move(from), to, true});
            }
            return undo(BuildError::new_file_not_placed, to);
        }
        done.push_back({std::move(from), std::move(to), true});
    }
    pending_ = false;
    fs::remove_all(staging_folder_, error);
    if (error) {
        return failure(BuildError::staging_not_removed, staging_folder_);
    }
    return {};
}

void StagedBuild::discard() {
    if (pending_) {
        pending_ = false;
        std::error_code ignored;
        fs::remove_all(staging_folder_, ignored);
    }
}

bool is_staging_folder_path(const fs::path& path) {
    const auto names_staging_folder = [](fs::path spelled) {
        spelled = spelled.lexically_normal();
        if (!spelled.has_filename()) {
            spelled = spelled.parent_path();  // "out/.respack-build/"
        }
        return equals_ignoring_ascii_case(path_text(spelled.filename()), kStagingFolderName);
    };
    if (names_staging_folder(path)) {
        return true;
    }
    // However it is reached: through a link, or as "." from inside it.
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return !error && names_staging_folder(real);
}

}  // namespace agi
