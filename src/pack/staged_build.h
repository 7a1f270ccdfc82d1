#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "pack/build_failure.h"

namespace agi {

// A build written aside, in a staging folder inside the output folder, and put in place of the
// earlier build only once it is whole. Until commit() the output folder holds the earlier build
// untouched; a build that is dropped before then (a fatal error, a signal) takes its staging
// folder with it.
class StagedBuild {
public:
    // Makes the staging folder, in place of one a stopped run left there. Called with the output
    // folder's lock held. Every file of an earlier build (is_build_file_name) must be one this
    // run may replace or remove, so that the commit cannot stop halfway for want of a right.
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

    // `name` is a file of the new build, written at its staged path.
    void add(std::string_view name);

    // Renames every file of the new build over its name, removes the files of the earlier build
    // the new one lacks, then the staging folder. A failure names the file.
    Result<void, BuildFailure> commit();

    // Removes the staging folder and all in it; the output folder is as before the run.
    void discard();

private:
    StagedBuild(std::filesystem::path output_folder, std::filesystem::path staging_folder);

    bool is_new_file(const std::filesystem::path& entry) const;

    std::filesystem::path output_folder_;
    std::filesystem::path staging_folder_;
    std::vector<std::string> names_;
    bool pending_ = true;  // the staging folder is there and not yet committed or discarded
};

}  // namespace agi
