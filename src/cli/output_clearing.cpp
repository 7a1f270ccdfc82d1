#include "cli/output_clearing.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/ascii.h"
#include "common/resource_kind.h"

namespace agi {
namespace {

bool is_earlier_result(std::string_view name) {
    constexpr std::string_view vol_prefix = "vol.";
    if (name.size() >= vol_prefix.size() &&
        equals_ignoring_ascii_case(name.substr(0, vol_prefix.size()), vol_prefix)) {
        return true;
    }
    for (ResourceKind kind : kResourceKinds) {
        if (equals_ignoring_ascii_case(name, directory_file_name(kind))) {
            return true;
        }
    }
    return false;
}

}  // namespace

void clear_output_folder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> doomed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code status_error;
        // symlink_status: a link is judged, and deleted, as the link itself.
        if (it->symlink_status(status_error).type() == std::filesystem::file_type::directory) {
            continue;
        }
        if (is_earlier_result(it->path().filename().string())) {
            doomed.push_back(it->path());
        }
    }
    for (const std::filesystem::path& path : doomed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

}  // namespace agi
