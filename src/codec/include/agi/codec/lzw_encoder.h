#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace agi {

// The variable-width LZW code stream of version 3 records: codes of 9 to 11 bits, least
// significant bit first, CLEAR (256) first, END (257) last, assigned codes from 258.
class LzwEncoder {
public:
    // Encodes `input` into `output` and returns the stream's length, or nothing when the stream
    // would not fit `output`. Nothing is ever written past `output`; its former contents do not
    // matter, and a few bytes after the stream may be set to 0. The dictionary is set up afresh
    // on every call.
    std::optional<std::size_t> encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output);

private:
    // The hashed dictionary: each slot holds the code of its string, 0 when empty; the string
    // of each code (its prefix code and appended byte) is kept by code. The slots filled since
    // the dictionary was last emptied are noted, so that only they are emptied again. Allocated
    // once per encoder; every call starts and ends with every slot empty.
    std::vector<std::uint16_t> slots_;
    std::vector<std::uint32_t> strings_;
    std::vector<std::uint16_t> filled_slots_;
};

// One call with an encoder of its own.
std::optional<std::size_t> lzw_encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output);

}  // namespace agi
