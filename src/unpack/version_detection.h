#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/header_version.h"
#include "unpack/game_files.h"

namespace agi {

struct HeaderVersionGuess {
    HeaderVersion version = HeaderVersion::v2;
    std::optional<int> vol_walked;  // the VOL file whose records decided, when there was one
};

// Finds whether the records of a game carry version 2 or version 3 headers. The VOL file that
// holds logic 0 (or, in a game without it, the first used entry in kind order) is walked from
// offset 0: when ten records in a row, or all of them if it holds fewer, chain as version 3
// records (signature 12 34, VOL byte equal to the file's number once bit 7 is masked, the next
// record right after the stored bytes), the game uses version 3 headers, otherwise version 2.
// A VOL file cut short inside a record that starts as one still reads as version 3 when
// at least one whole record chained before it: the cut is then reported as that record's fault
// instead of turning every record of the game into garbage.
HeaderVersionGuess detect_header_version(const GameFiles& files);

// The VOL file that holds logic 0, or in a game without it that of the first used entry in kind
// order; nothing when no entry is used.
std::optional<int> vol_of_first_logic(const GameFiles& files);

// How many records in a row, up to `limit`, chain as version 3 records of VOL file `number`
// from offset 0; a record cut off by the end of the file does not count.
std::size_t version_3_records_in_a_row(std::span<const std::uint8_t> vol, int number,
                                       std::size_t limit);

}  // namespace agi
