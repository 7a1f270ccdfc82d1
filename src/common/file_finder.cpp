#include "common/file_finder.h"

#include <algorithm>
#include <system_error>

#include "common/ascii.h"
#include "common/path_text.h"

namespace agi {
std::filesystem::path FileFinder::find(const std::filesystem::path& folder, std::string_view name) {
    return find_listed(folder, name).value_or(folder / path_from_text(name));
}

std::optional<std::filesystem::path> FileFinder::find_listed(const std::filesystem::path& folder,
                                                             std::string_view name) {
    const std::vector<Entry>& entries = listing(folder);
    const auto exact = std::lower_bound(
        entries.begin(), entries.end(), name,
        [](const Entry& entry, std::string_view wanted) { return entry.text < wanted; });
    if (exact != entries.end() && exact->text == name) {
        return folder / exact->name;
    }
    for (const Entry& entry : entries) {
        if (equals_ignoring_ascii_case(entry.text, name)) {
            return folder / entry.name;
        }
    }
    return std::nullopt;
}

const std::vector<FileFinder::Entry>& FileFinder::listing(const std::filesystem::path& folder) {
    auto found = listings_.find(folder);
    if (found != listings_.end()) {
        return found->second;
    }
    std::vector<Entry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::filesystem::path name = it->path().filename();
        entries.push_back({path_text(name), std::move(name)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.text < b.text; });
    return listings_.emplace(folder, std::move(entries)).first->second;
}

}  // namespace agi
