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

const std::filesystem::path& FileFinder::find(const std::filesystem::path& folder,
                                              std::string_view name) {
    if (const std::filesystem::path* listed = lookup(folder, name)) {
        return *listed;
    }
    return unlisted_.emplace_back(folder / path_from_text(name));
}

std::optional<std::filesystem::path> FileFinder::find_listed(const std::filesystem::path& folder,
                                                             std::string_view name) {
    if (const std::filesystem::path* listed = lookup(folder, name)) {
        return *listed;
    }
    return std::nullopt;
}

const std::filesystem::path* FileFinder::lookup(const std::filesystem::path& folder,
                                                std::string_view name) {
    const Listing& entries = listing(folder);
    std::string text(name);
    if (auto exact = entries.by_text.find(text); exact != entries.by_text.end()) {
        return &entries.paths[exact->second];
    }
    if (auto loose = entries.by_folded_text.find(ascii_lowered(text));
        loose != entries.by_folded_text.end()) {
        return &entries.paths[loose->second];
    }
    return nullptr;
}

const FileFinder::Listing& FileFinder::listing(const std::filesystem::path& folder) {
    auto found = listings_.find(folder.native());
    if (found != listings_.end()) {
        return found->second;
    }
    Listing entries;
    std::vector<std::string> texts;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::size_t index = entries.paths.size();
        std::string text = path_text(it->path().filename());
        auto [first, inserted] = entries.by_folded_text.try_emplace(ascii_lowered(text), index);
        if (!inserted && text < texts[first->second]) {
            first->second = index;
        }
        entries.by_text.try_emplace(text, index);
        texts.push_back(std::move(text));
        entries.paths.push_back(it->path());
    }
    return listings_.emplace(folder.native(), std::move(entries)).first->second;
}

}  // namespace agi
