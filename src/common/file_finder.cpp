#include "common/file_finder.h"

#include <algorithm>
#include <system_error>

namespace agi {
namespace {

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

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
