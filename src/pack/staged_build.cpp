#include "pack/staged_build.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "common/ascii.h"
#include "common/file_replacement.h"
#include "common/path_text.h"
#include "format/file_names.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

Failure<BuildFailure> failure(BuildError error, const fs::path& path) {
    return Failure{BuildFailure{error, path}};
}

// The files of an earlier build in `folder`: every name a build writes that is no folder. A
// symbolic link counts as the link itself.
std::vector<fs::path> earlier_build_files(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code status_error;
        if (it->symlink_status(status_error).type() == fs::file_type::directory) {
            continue;
        }
        if (is_build_file_name(path_text(it->path().filename()))) {
            files.push_back(it->path());
        }
    }
    return files;
}

}  // namespace

StagedBuild::StagedBuild(fs::path output_folder, fs::path staging_folder)
    : output_folder_(std::move(output_folder)), staging_folder_(std::move(staging_folder)) {}

StagedBuild::StagedBuild(StagedBuild&& other) noexcept
    : output_folder_(std::move(other.output_folder_)),
      staging_folder_(std::move(other.staging_folder_)),
      names_(std::move(other.names_)),
      pending_(other.pending_) {
    other.pending_ = false;
}

StagedBuild::~StagedBuild() {
    discard();
}

Result<StagedBuild, BuildFailure> StagedBuild::begin(const fs::path& output_folder) {
    for (const fs::path& earlier : earlier_build_files(output_folder)) {
        if (!may_replace(earlier)) {
            return failure(BuildError::earlier_result_not_removed, earlier);
        }
    }
    const fs::path staging = output_folder / kStagingFolderName;
    std::error_code error;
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
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) {
        names_.emplace_back(name);
    }
}

// One of the new files, by its name, or by being the same file where the system ignores case
// and "VOL.0" now names the new vol.0.
bool StagedBuild::is_new_file(const fs::path& entry) const {
    const std::string text = path_text(entry.filename());
    for (const std::string& name : names_) {
        if (text == name) {
            return true;
        }
        std::error_code error;
        if (equals_ignoring_ascii_case(text, name) &&
            fs::equivalent(entry, final_path(name), error)) {
            return true;
        }
    }
    return false;
}

Result<void, BuildFailure> StagedBuild::commit() {
    const std::vector<fs::path> listed = earlier_build_files(output_folder_);
    for (const std::string& name : names_) {
        // Where the system ignores case, a rename over "LOGDIR" would keep that name: the
        // earlier file goes into the staging folder first, so that the new one is created with
        // the name the build gives it.
        std::optional<std::pair<fs::path, fs::path>> moved_aside;  // from, to
        for (const fs::path& entry : listed) {
            const std::string text = path_text(entry.filename());
            std::error_code error;
            if (text != name && equals_ignoring_ascii_case(text, name) &&
                fs::equivalent(entry, final_path(name), error)) {
                fs::path aside = staging_folder_ / path_from_text("earlier." + text);
                if (!rename_replacing(entry, aside)) {
                    return failure(BuildError::new_file_not_placed, final_path(name));
                }
                moved_aside.emplace(entry, std::move(aside));
            }
        }
        if (!rename_replacing(staged_path(name), final_path(name))) {
            // The earlier file goes back under its own name rather than out with the staging
            // folder; should that fail too, the failure still names the file.
            if (moved_aside) {
                static_cast<void>(rename_replacing(moved_aside->second, moved_aside->first));
            }
            return failure(BuildError::new_file_not_placed, final_path(name));
        }
    }
    for (const fs::path& earlier : earlier_build_files(output_folder_)) {
        if (is_new_file(earlier)) {
            continue;
        }
        std::error_code error;
        fs::remove(earlier, error);
        if (error) {
            return failure(BuildError::earlier_result_not_removed, earlier);
        }
    }
    pending_ = false;
    std::error_code error;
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

}  // namespace agi
