#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/resource_kind.h"
#include "common/result.h"
#include "pack/build_failure.h"
#include "pack/staged_build.h"

namespace agi {

// The new directory of a build, in its layout: four directory files, or one combined directory.
class DirectoryOutput {
public:
    virtual ~DirectoryOutput() = default;

    // Before anything is written, what the sizes of the input directories tell: that the files
    // can take their names, and that a combined directory fits its offsets.
    virtual Result<void, BuildFailure> check(const PerKind<std::size_t>& sizes) const = 0;

    // Writes the new directories, one entry per whole input entry, into the staged build.
    virtual Result<void, BuildFailure> write(const PerKind<std::vector<std::uint8_t>>& entries,
                                             StagedBuild& staged) const = 0;
};

// logDir, picDir, viewDir and sndDir, or with a game ID <ID>DIR.
std::unique_ptr<DirectoryOutput> make_directory_output(const std::filesystem::path& output_folder,
                                                       const std::string& game_id);

}  // namespace agi
