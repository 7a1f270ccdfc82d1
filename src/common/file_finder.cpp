/*
 * Resolves file names against cached folder listings, ignoring ASCII case. A request goes through
 * lookup, which gets the folder's listing, made on first use, and probes its hash table for the
 * group of names equal but for case. An exact spelling wins over the group's head. Listings are
 * never refreshed, so a file added to a folder after its first lookup is not found. The paths and
 * names handed out point into the finder's own containers, whose elements stay in place as more
 * are added.
 */
#include "common/file_finder.h"

#include <algorithm>
#include <bit>
#include <system_error>

#ifndef _WIN32
#include <dirent.h>
#endif

#include "common/ascii.h"
#include "common/path_text.h"

namespace agi {
namespace {

// FNV-1a over the text in lower case.
std::uint64_t folded_hash(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const char c : text) {
        // The cast keeps a byte above 127 from being sign-extended into the upper bits of the
        // hash.
        hash = (hash ^ static_cast<unsigned char>(ascii_lower(c))) * 0x100000001B3;
    }
    return hash;
}

}  // namespace

const std::filesystem::path& FileFinder::find(const std::filesystem::path& folder,
                                              std::string_view name) {
    if (const std::filesystem::path* listed = lookup(folder, name)) {
        return *listed;
    }
    // A deque leaves its elements where they are when it grows at the end, so references returned
    // earlier stay valid. Asking again for a missing name adds another element.
    return unlisted_.emplace_back(folder / path_from_text(name));
}

std::optional<std::filesystem::path> FileFinder::find_listed(const std::filesystem::path& folder,
                                                             std::string_view name) {
    if (const std::filesystem::path* listed = lookup(folder, name)) {
        return *listed;
    }
    return std::nullopt;
}

std::vector<std::string_view> FileFinder::listed_names(const std::filesystem::path& folder) {
    const Listing& listed = listing(folder);
    std::vector<std::string_view> names;
    names.reserve(listed.entries.size());
    for (const Entry& entry : listed.entries) {
        names.emplace_back(entry.text);
    }
    return names;
}

const std::filesystem::path* FileFinder::lookup(const std::filesystem::path& folder,
                                                std::string_view name) {
    const Listing& listed = listing(folder);
    const std::size_t first = listed.first_spelling(name);
    if (first == kNoEntry) {
        return nullptr;
    }
    // Walks the names that differ only in case, looking for the exact spelling; failing that, the
    // head is returned below.
    for (std::size_t i = first; i != kNoEntry; i = listed.entries[i].next_spelling) {
        if (listed.entries[i].text == name) {
            return &listed.entries[i].path;
        }
    }
    return &listed.entries[first].path;
}

void FileFinder::Listing::add(std::string text, std::filesystem::path path) {
    // Hashed before the text is moved from, since the entry's text is initialized first.
    const std::uint64_t hash = folded_hash(text);
    entries.push_back({std::move(text), std::move(path), hash});
}

void FileFinder::Listing::make_table() {
    // A folder of four thousand million names would not fit the slots' indexes: it has no
    // table, and none of its names is found.
    if (entries.size() >= kEmptySlot / 2) {
        return;
    }
    // A power of two, so that the mask can replace a remainder: 1,000 names give 2,048 slots, and
    // an empty folder 16. The free slots are what ends every probe.
    slots.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * entries.size())), Slot{});
    const std::size_t mask = slots.size() - 1;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        Entry& added = entries[index];
        const auto hash = static_cast<std::uint32_t>(added.folded_hash);
        for (std::size_t place = added.folded_hash & mask;; place = (place + 1) & mask) {
            Slot& slot = slots[place];
            if (slot.index == kEmptySlot) {
                slot = {static_cast<std::uint32_t>(index), hash};
                break;
            }
            Entry& head = entries[slot.index];
            if (slot.hash != hash || !equals_ignoring_ascii_case(head.text, added.text)) {
                continue;
            }
            // The first in byte order heads the group; the order of the others does not matter.
            if (added.text < head.text) {
                // With logdir, LOGDIR and logDir listed in that order, LOGDIR takes the slot from
                // logdir, then logDir goes in behind it: LOGDIR, logDir, logdir. The slot's hash
                // fits each of them.
                added.next_spelling = slot.index;
                slot.index = static_cast<std::uint32_t>(index);
            } else {
                added.next_spelling = head.next_spelling;
                head.next_spelling = index;
            }
            break;
        }
    }
}

std::size_t FileFinder::Listing::first_spelling(std::string_view name) const {
    // Only a folder too large for a table has no slots; an empty one still has 16.
    if (slots.empty()) {
        return kNoEntry;
    }
    const std::uint64_t hash = folded_hash(name);
    const auto low_hash = static_cast<std::uint32_t>(hash);
    const std::size_t mask = slots.size() - 1;
    // Names are never removed, so an empty slot proves that the name is absent.
    for (std::size_t place = hash & mask; slots[place].index != kEmptySlot;
         place = (place + 1) & mask) {
        const Slot& slot = slots[place];
        if (slot.hash == low_hash && equals_ignoring_ascii_case(entries[slot.index].text, name)) {
            return slot.index;
        }
    }
    return kNoEntry;
}

const FileFinder::Listing& FileFinder::listing(const std::filesystem::path& folder) {
    auto found = listings_.find(folder.native());
    if (found != listings_.end()) {
        return found->second;
    }
    // Stays empty when the folder cannot be opened, and is kept like any other, so the folder is
    // not tried again.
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
    // Only after the last add, because the table is sized from the number of entries and refers to
    // them by index.
    listed.make_table();
    return listings_.emplace(folder.native(), std::move(listed)).first->second;
}

}  // namespace agi
