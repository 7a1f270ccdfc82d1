#pragma once

#include <cstddef>
#include <optional>

#include "common/header_version.h"
#include "unpack/game_files.h"

namespace agi {

// How many records in a row at the start of a VOL file must chain as version 3 records for a
// reader to take the game for version 3: ScummVM from 2.8.1 asks this of a game of four
// directory files, and resunpack's walk looks no further either.
inline constexpr std::size_t kVersion3RecordsToChain = 10;

// The walk of one VOL file from offset 0, record by record, as version 3 records: signature
// 12 34, VOL byte equal to the file's number once bit 7 is masked, the next record right after
// the stored bytes.
struct Version3Walk {
    int vol = 0;              // the VOL file walked
    std::size_t chained = 0;  // whole records in a row that chain, up to kVersion3RecordsToChain
    // Whether the records say version 3: kVersion3RecordsToChain records chained, or all of
    // them if the file holds fewer. A VOL file cut short inside a record that starts as one
    // still says version 3 when at least one whole record chained before it: the cut is then
    // reported as that record's fault instead of turning every record of the game into garbage.
    bool says_version_3 = false;

    HeaderVersion version() const { return says_version_3 ? HeaderVersion::v3 : HeaderVersion::v2; }
};

// The walk of the VOL file that holds logic 0 (or, in a game without it, the first used entry in
// kind order); nothing when no entry is used or that VOL file is missing.
std::optional<Version3Walk> walk_first_vol(const GameFiles& files);

// The VOL file that holds logic 0, or in a game without it that of the first used entry in kind
// order; nothing when no entry is used.
std::optional<int> vol_of_first_logic(const GameFiles& files);

}  // namespace agi
