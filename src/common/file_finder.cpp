#include "common/file_finder.h"

#include <algorithm>
#include <system_error>

#include "common/ascii.h"

namespace agi {
std::filesystem::path FileFinder::find(const std::filesystem::path& folder, std::string_view name) {
    const std::vector<std::string>& names = listing(folder);
    if (std::binary_search(names.begin(), names.end(), name)) {
        return folder / name;
    }
    for (const std::string& entry : names) {
        if (equals_ignoring_ascii_case(entry, name)) {
            return folder / entry;
        }
    }
    return folder / name;
}

const std::vector<std::string>& FileFinder::listing(const std::filesystem::path& folder) {
    auto found = listings_.find(folder);
    if (found != listings_.end()) {
        return found->second;
    }
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return listings_.emplace(folder, std::move(names)).first->second;
}

}  // namespace agi
