/*
 * Clears a folder of earlier build files in two passes: it first gathers the matching names, then
 * deletes them. Deleting during the walk would leave it unspecified whether the iterator still
 * shows the removed entries.
 */
#include "cli/output_clearing.h"

#include <string>
#include <system_error>
#include <vector>

#include "common/path_text.h"
#include "format/file_names.h"

namespace agi {

Result<void, BuildFailure> clear_output_folder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> doomed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // Kept apart from the walk's own error, so one entry without a readable status does not
        // end the loop.
        std::error_code status_error;
        // symlink_status: a link is judged, and deleted, as the link itself.
        if (it->symlink_status(status_error).type() == std::filesystem::file_type::directory) {
            continue;
        }
        if (is_build_file_name(path_text(it->path().filename()))) {
            doomed.push_back(it->path());
        }
    }
    for (const std::filesystem::path& path : doomed) {
        std::error_code remove_error;
        std::filesystem::remove(path, remove_error);
        if (remove_error) {
            // Stops at the first failure; files deleted before it stay deleted.
            return Failure{BuildFailure{BuildError::earlier_result_not_removed, path}};
        }
    }
    return {};
}

}  // namespace agi
