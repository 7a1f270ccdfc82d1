#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
    // (which then does not exist, so opening it reports the name asked for). The path lives as
    // long as the finder.
    const std::filesystem::path& find(const std::filesystem::path& folder, std::string_view name);

    // The same, or nothing when the folder's listing holds no such name: no system call is
    // made for a file that is not there.
    std::optional<std::filesystem::path> find_listed(const std::filesystem::path& folder,
                                                     std::string_view name);

    // Every name in the folder's listing, in the order the system listed them (none for a
    // folder that cannot be listed). The names live as long as the finder.
    std::vector<std::string_view> listed_names(const std::filesystem::path& folder);

private:
    static constexpr std::size_t kNoEntry = ~std::size_t{0};

    // A name in a folder: its text, and its path joined from the folder and the name as the
    // listing gave it, so that it reaches the system unchanged.
    struct Entry {
        std::string text;
        std::filesystem::path path;
        std::uint64_t folded_hash = 0;         // of the text in lower case
        std::size_t next_spelling = kNoEntry;  // the next name that differs only in case
    };

    // A slot of a listing's table: an entry's index and the low half of its hash, so that a
    // lookup passes slots of other names without reading their entries.
    struct Slot {
        std::uint32_t index = kEmptySlot;
        std::uint32_t hash = 0;
    };
    static constexpr std::uint32_t kEmptySlot = ~std::uint32_t{0};

    // A folder's entries, found by their text in lower case in a table of open addressing: a
    // slot holds the first in byte order of the names that differ only in case, which leads to
    // the others. The table is at most half full, so that a lookup mostly reads one slot, and
    // the entry only of the name it finds.
    struct Listing {
        std::vector<Entry> entries;
        std::vector<Slot> slots;

        void add(std::string text, std::filesystem::path path);
        void make_table();
        std::size_t first_spelling(std::string_view name) const;  // or kNoEntry
    };

    const Listing& listing(const std::filesystem::path& folder);
    const std::filesystem::path* lookup(const std::filesystem::path& folder, std::string_view name);

    // By the folder as it was spelled: one spelled two ways is listed twice, to the same end.
    std::map<std::filesystem::path::string_type, Listing, std::less<>> listings_;
    std::deque<std::filesystem::path> unlisted_;  // what find gave for names not listed
};

}  // namespace agi
