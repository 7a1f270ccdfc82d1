#include "common/file_finder.h"

#include <algorithm>
#include <system_error>

#include "common/ascii.h"
#include "common/path_text.h"

namespace agi {
namespace {

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
    return lowered;
}

}  // namespace

std::filesystem::path FileFinder::find(const std::filesystem::path& folder, std::string_view name) {
    return find_listed(folder, name).value_or(folder / path_from_text(name));
}

std::optional<std::filesystem::path> FileFinder::find_listed(const std::filesystem::path& folder,
                                                             std::string_view name) {
    const std::vector<Entry>& entries = listing(folder);
    const std::string folded = ascii_lowered(name);
    const auto first = std::lower_bound(
        entries.begin(), entries.end(), folded,
        [](const Entry& entry, const std::string& wanted) { return entry.folded < wanted; });
    for (auto match = first; match != entries.end() && match->folded == folded; ++match) {
        if (match->text == name) {
            return match->path;
        }
    }
    if (first != entries.end() && first->folded == folded) {
        return first->path;
    }
    return std::nullopt;
}

const std::vector<FileFinder::Entry>& FileFinder::listing(const std::filesystem::path& folder) {
    auto found = listings_.find(folder.native());
    if (found != listings_.end()) {
        return found->second;
    }
    std::vector<Entry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string text = path_text(it->path().filename());
        entries.push_back({ascii_lowered(text), std::move(text), it->path()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.text < b.text;
    });
    return listings_.emplace(folder.native(), std::move(entries)).first->second;
}

}  // namespace agi
