#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agi {

// Finds input files the way a case-insensitive file system would: games ship their files as
// LOGDIR, logdir or logDir. Each folder is listed once, on its first lookup.
class FileFinder {
public:
    // The path of `name` in `folder`: the exact name when the folder holds it, otherwise the
    // first entry in byte order that equals it ignoring ASCII case, otherwise folder / name
    // (which then does not exist, so opening it reports the name asked for).
    std::filesystem::path find(const std::filesystem::path& folder, std::string_view name);

    // The same, or nothing when the folder's listing holds no such name: no system call is
    // made for a file that is not there.
    std::optional<std::filesystem::path> find_listed(const std::filesystem::path& folder,
                                                     std::string_view name);

private:
    // A name in a folder: its text in lower case and as it stands, to compare, and its path
    // joined from the folder and the name as the listing gave it, so that it reaches the
    // system unchanged.
    struct Entry {
        std::string folded;
        std::string text;
        std::filesystem::path path;
    };

    // The folder's entries ordered by their lower-case text, and names that differ only in
    // case by byte order: a lookup is one search, whether or not it finds the exact name.
    const std::vector<Entry>& listing(const std::filesystem::path& folder);

    // By the folder as it was spelled: one spelled two ways is listed twice, to the same end.
    std::map<std::filesystem::path::string_type, std::vector<Entry>, std::less<>> listings_;
};

}  // namespace agi
