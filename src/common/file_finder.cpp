#include "common/file_finder.h"

#include <algorithm>
#include <system_error>

#ifndef _WIN32
#include <dirent.h>
#endif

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
    const Listing& listed = listing(folder);
    const auto group = listed.by_folded_text.find(ascii_lowered(name));
    if (group == listed.by_folded_text.end()) {
        return nullptr;
    }
    for (std::size_t i = group->second; i != kNoEntry; i = listed.entries[i].next_spelling) {
        if (listed.entries[i].text == name) {
            return &listed.entries[i].path;
        }
    }
    return &listed.entries[group->second].path;
}

void FileFinder::Listing::add(std::string text, std::filesystem::path path) {
    const std::size_t index = entries.size();
    auto [group, first] = by_folded_text.try_emplace(ascii_lowered(text), index);
    entries.push_back({std::move(text), std::move(path)});
    if (first) {
        return;
    }
    // The first in byte order heads the group; the order of the others does not matter.
    std::size_t& head = group->second;
    if (entries[index].text < entries[head].text) {
        entries[index].next_spelling = head;
        head = index;
    } else {
        entries[index].next_spelling = entries[head].next_spelling;
        entries[head].next_spelling = index;
    }
}

const FileFinder::Listing& FileFinder::listing(const std::filesystem::path& folder) {
    auto found = listings_.find(folder.native());
    if (found != listings_.end()) {
        return found->second;
    }
    Listing listed;
#ifdef _WIN32
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        listed.add(path_text(it->path().filename()), it->path());
    }
#else
    // Read straight from the system: the library's iterator makes a path for every entry, and
    // a resource folder has a thousand of them.
    if (DIR* stream = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(stream)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                listed.add(std::string(name), folder / name);
            }
        }
        closedir(stream);
    }
#endif
    return listings_.emplace(folder.native(), std::move(listed)).first->second;
}

}  // namespace agi
