#pragma once

#include <cstddef>
#include <cstdint>

#include "format/dir_entry.h"

namespace agi {

// A record's resource length and stored length are 16-bit fields.
inline constexpr std::size_t kMaxResourceLength = 0xFFFF;

// A directory entry's VOL number has four bits, so a game has at most these VOL files.
inline constexpr std::size_t kMaxVolFiles = DirEntry::kMaxVol + 1;

// In one-big-VOL mode a VOL file is left for the next once a resource would bring it to this
// size: the entries' offsets have 20 bits.
inline constexpr std::uint64_t kVolFillLimit = std::uint64_t{DirEntry::kMaxOffset} + 1;

// Far beyond any real directory file (256 entries a kind); larger files are refused rather than
// read into memory.
inline constexpr std::size_t kMaxDirectoryFileSize = 1 << 20;

}  // namespace agi
