#pragma once

#include <filesystem>

namespace agi {

// Deletes the results of an earlier build from the output folder: every entry whose name begins
// with "vol." and every directory file ("logDir", "picDir", "viewDir", "sndDir"), names
// compared ignoring case, folders excepted; a symbolic link is deleted as a link. Nothing else
// is touched, and failures are ignored.
void clear_output_folder(const std::filesystem::path& folder);

}  // namespace agi
