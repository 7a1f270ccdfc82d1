#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_replacement.h"
#include "common/path_text.h"
#include "common/result.h"
#include "pack/build_failure.h"

namespace agi {

// How the commit gives a file another name: rename_replacing, or in a test one that fails when
// told to.
using RenameFile = std::function<Result<void, ReplacementError>(const std::filesystem::path& from,
                                                                const std::filesystem::path& to)>;

// A build written aside, in a staging folder inside the output folder, and put in place of the
// earlier build only once it is whole. Until commit() the output folder holds the earlier build
// untouched; a build that is dropped before then (a fatal error, a signal) takes its staging
// folder with it, and a commit that fails puts the earlier build back as it was.
class StagedBuild {
public:
    // Makes the staging folder, in place of one a stopped run left there: a folder that holds
    // nothing but names a build writes, in it and in its folder of earlier files. Earlier files
    // that a commit stopped halfway left aside are first put back at their names (none that
    // cannot be is removed: the build is refused, naming their folder). Anything else of that
    // name (a folder of someone's own, a file, a link) refuses the build and stays as it is. Called
    // with the output folder's lock held. Every file of an earlier build (is_build_file_name) must
    // be one this run may replace or remove.
    static Result<StagedBuild, BuildFailure> begin(const std::filesystem::path& output_folder);

    StagedBuild(StagedBuild&& other) noexcept;
    StagedBuild& operator=(StagedBuild&&) = delete;
    StagedBuild(const StagedBuild&) = delete;
    StagedBuild& operator=(const StagedBuild&) = delete;
    ~StagedBuild();

    const std::filesystem::path& staging_folder() const { return staging_folder_; }

    // Where the build writes the file `name`, and where it will be after the commit (the name
    // every message gives).
    std::filesystem::path staged_path(std::string_view name) const;
    std::filesystem::path final_path(std::string_view name) const;

    // `name` is a file of the new build, just made at its staged path: the commit takes that
    // very file, and no other put in its place.
    void add(std::string_view name);

    // Puts the new build in place as one transaction. Every file of the earlier build is moved
    // into the staging folder's folder of earlier files, then every new file is renamed to its
    // name, and the staging folder goes with the earlier files in it. A failure at any step
    // (a staged file that is not the one written, an earlier file that cannot be moved, a new
    // one that cannot take its name) undoes every step before it in reverse order, so that the
    // output folder holds the earlier build byte for byte; the failure names the file. Should
    // the system refuse to undo a step, nothing is removed: what is not back in the output
    // folder stays in the folder of earlier files, which the failure names.
    Result<void, BuildFailure> commit(const RenameFile& rename = rename_replacing);

    // Removes the staging folder and all in it; the output folder is as before the run.
    void discard();

private:
    struct StagedFile {
        std::string name;
        std::optional<FileIdentity> identity;  // of the file made at its staged path
    };
    struct Rename {
        std::filesystem::path from;
        std::filesystem::path to;
        bool new_file = false;  // placing a new file, else moving an earlier one aside
    };

    StagedBuild(std::filesystem::path output_folder, std::filesystem::path staging_folder);

    Result<void, BuildFailure> check_staged_files() const;
    bool roll_back(const std::vector<Rename>& done, const RenameFile& rename) const;

    std::filesystem::path output_folder_;
    std::filesystem::path staging_folder_;
    std::vector<StagedFile> files_;
    bool pending_ = true;  // the staging folder is there and not yet committed or discarded
};

// Whether an output path names a staging folder, another run's build under way or not
// (".respack-build", in any case, as the last part of the path however spelled).
bool is_staging_folder_path(const std::filesystem::path& path);

}  // namespace agi
