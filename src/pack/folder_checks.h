#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/file_finder.h"
#include "common/resource_kind.h"
#include "common/result.h"
#include "pack/build_failure.h"
#include "pack/build_settings.h"

namespace agi {

// The folders of a build, checked before anything is written, so that a mistyped path (or a
// script's unset variable) ends the run with a message about the path as typed and leaves the
// earlier build as it was.

// The output folder is there and is a folder: a build never creates it.
Result<void, BuildFailure> check_output_folder(const std::filesystem::path& output_folder);

// The resource folder is there and is a folder, and holds at least one of the resource files
// that the used entries of `directories` name (for a logic, its file or its source), when they
// name any. A folder that holds none of
// them is the wrong folder: its build would be one of empty entries in place of the earlier one.
// A folder that holds some of them builds, each missing record failing alone.
Result<void, BuildFailure> check_resource_folder(
    const BuildSettings& settings, const PerKind<std::vector<std::uint8_t>>& directories,
    FileFinder& finder);

}  // namespace agi
