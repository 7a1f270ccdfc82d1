/*
 * Tests whether a game's VOL records read properly with version 3 headers. The directories choose
 * which VOL file to walk, and its records must then follow one another from offset 0. The guess
 * keeps its default version when no entry is in use, the VOL file is not loaded or the chain
 * breaks; vol_walked is set only when a walk took place.
 */
#include "game/header_version.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "dir/dir_entry.h"
#include "vol/vol_record_header.h"

namespace agi {
namespace {

// A VOL file with fewer records still passes if its records chain exactly to its end.
constexpr int kRecordsToChain = 10;

std::optional<DirEntry> first_used_entry(std::span<const std::uint8_t> directory) {
    for (std::size_t at = 0; at + DirEntry::kSize <= directory.size(); at += DirEntry::kSize) {
        std::optional<DirEntry> entry =
            DirEntry::decode(directory.subspan(at).first<DirEntry::kSize>());
        if (entry) {
            return entry;
        }
    }
    return std::nullopt;
}

// The VOL file of logic 0, or of the first used entry when logic 0 is absent.
std::optional<int> vol_to_walk(const GameFiles& files) {
    std::span<const std::uint8_t> logics = files.directory(ResourceKind::logic);
    if (logics.size() >= DirEntry::kSize) {
        if (std::optional<DirEntry> logic0 = DirEntry::decode(logics.first<DirEntry::kSize>())) {
            return logic0->vol;
        }
    }
    for (ResourceKind kind : kResourceKinds) {
        if (std::optional<DirEntry> entry = first_used_entry(files.directory(kind))) {
            return entry->vol;
        }
    }
    return std::nullopt;
}

// Every header must decode and carry the file's own VOL number. An empty file chains nothing and
// gives false.
bool chains_as_version_3(std::span<const std::uint8_t> vol, int number) {
    const std::size_t header_size = VolRecordHeader::size_for(3);
    std::size_t offset = 0;
    int chained = 0;
    while (chained < kRecordsToChain && offset < vol.size()) {
        std::optional<VolRecordHeader> header = VolRecordHeader::decode(vol.subspan(offset), 3);
        if (!header || header->vol != number) {
            return false;
        }
        // With a 7-byte header and a stored length of 100, the record at 0 puts the next one at
        // 107. Landing exactly on the end of the file is allowed and ends the walk.
        const std::size_t next = offset + header_size + header->stored_length;
        if (next > vol.size()) {
            return false;
        }
        offset = next;
        ++chained;
    }
    return chained > 0;
}

}  // namespace

HeaderVersionGuess detect_header_version(const GameFiles& files) {
    HeaderVersionGuess guess;
    std::optional<int> vol = vol_to_walk(files);
    if (!vol || !files.vols[static_cast<std::size_t>(*vol)]) {
        return guess;
    }
    guess.vol_walked = vol;
    if (chains_as_version_3(*files.vols[static_cast<std::size_t>(*vol)], *vol)) {
        guess.version = 3;
    }
    return guess;
}

}  // namespace agi
