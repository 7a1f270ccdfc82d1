#include "cli/output_clearing.h"

#include <string>
#include <system_error>
#include <vector>

#include "common/ascii.h"
#include "common/path_text.h"
#include "common/resource_kind.h"
#include "format/file_names.h"

namespace agi {
namespace {

bool is_earlier_result(std::string_view name, std::string_view game_id) {
    if (starts_with_ignoring_ascii_case(name, "vol.")) {
        return true;
    }
    for (ResourceKind kind : kResourceKinds) {
        if (equals_ignoring_ascii_case(name, directory_file_name(kind))) {
            return true;
        }
    }
    if (game_id.empty()) {
        return false;
    }
    // "KQ4VOL.0" less its number: the prefix every VOL file of the game has.
    const std::string vol_prefix = vol_file_name(0, game_id).substr(0, game_id.size() + 4);
    return starts_with_ignoring_ascii_case(name, vol_prefix) ||
           equals_ignoring_ascii_case(name, combined_directory_name(game_id));
}

}  // namespace

Result<void, BuildFailure> clear_output_folder(const std::filesystem::path& folder,
                                               std::string_view game_id) {
    std::vector<std::filesystem::path> doomed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code status_error;
        // symlink_status: a link is judged, and deleted, as the link itself.
        if (it->symlink_status(status_error).type() == std::filesystem::file_type::directory) {
            continue;
        }
        if (is_earlier_result(path_text(it->path().filename()), game_id)) {
            doomed.push_back(it->path());
        }
    }
    for (const std::filesystem::path& path : doomed) {
        std::error_code remove_error;
        std::filesystem::remove(path, remove_error);
        if (remove_error) {
            return Failure{BuildFailure{BuildError::earlier_result_not_removed, path}};
        }
    }
    return {};
}

}  // namespace agi
