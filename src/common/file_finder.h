#pragma once

#include <filesystem>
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
    // A name in a folder: its text to compare, and the name itself to join onto the folder, so
    // that it reaches the system as the listing gave it.
    struct Entry {
        std::string text;
        std::filesystem::path name;
    };

    const std::vector<Entry>& listing(const std::filesystem::path& folder);

    std::map<std::filesystem::path, std::vector<Entry>> listings_;
};

}  // namespace agi
