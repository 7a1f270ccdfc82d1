#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "pack/build_failure.h"

namespace agi {

// Deletes the results of an earlier build from the output folder, names compared ignoring case:
// every entry whose name begins with "vol." and the four directory files; for a build of the
// combined layout (a game ID given) also <ID>DIR and every <ID>VOL.* entry, so that the folder
// never holds two layouts. Folders are kept; a symbolic link is deleted as a link. Nothing else
// is touched. A missing output folder clears nothing; a name that cannot be deleted is a failure,
// since the build would otherwise append to an old VOL file.
Result<void, BuildFailure> clear_output_folder(const std::filesystem::path& folder,
                                               std::string_view game_id);

}  // namespace agi
