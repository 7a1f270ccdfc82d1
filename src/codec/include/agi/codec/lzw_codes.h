#pragma once

// The codes and widths that the LZW encoder and the reader of its streams share.

#include <cstdint>

namespace agi::lzw {

inline constexpr std::uint32_t kClearCode = 256;  // restarts the dictionary
inline constexpr std::uint32_t kEndCode = 257;    // ends the stream
inline constexpr std::uint32_t kFirstFreeCode = 258;

inline constexpr unsigned kFirstWidth = 9;
inline constexpr unsigned kLargestWidth = 11;

// The reader's table holds this many entries, so after a CLEAR it can define no more than
// codes 258 to 2047: the code at this position (counted from 1 after the CLEAR) must be CLEAR
// or END.
inline constexpr std::uint32_t kTableEntries = 2048;
inline constexpr std::uint32_t kFullTablePosition = kTableEntries - 256;

// The reader widens by position after a CLEAR, whatever the code: up to position 255 codes are
// 9 bits, up to 767 10 bits, from 768 on 11 bits. Position p defines entry 256 + p, so these are
// the positions at which 511 and 1023 have just been defined.
inline constexpr std::uint32_t kLastPositionAt9Bits = 255;
inline constexpr std::uint32_t kLastPositionAt10Bits = 767;

constexpr unsigned width_at_position(std::uint32_t position) {
    if (position <= kLastPositionAt9Bits) {
        return 9;
    }
    return position <= kLastPositionAt10Bits ? 10 : 11;
}

}  // namespace agi::lzw
