#pragma once

#include <filesystem>

#include "common/result.h"
#include "pack/build_failure.h"

namespace agi {

// Deletes the results of an earlier build from the output folder: every name a build of either
// layout writes (is_build_file_name), whatever the game ID, so that the folder never holds two
// games. Folders are kept; a symbolic link is deleted as a link. Nothing else is touched. A missing
// output folder clears nothing; a name that cannot be deleted is a failure, since the build would
// otherwise append to an old VOL file.
Result<void, BuildFailure> clear_output_folder(const std::filesystem::path& folder);

}  // namespace agi
