#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace agi {

enum class LzwDecodeStatus {
    ok,             // END was read, or `output` was filled
    missing_clear,  // the first code is not CLEAR
    bad_code,       // a code that is not yet defined, or a dictionary past its 2,048 entries
    truncated,      // the input ended before END and before `output` was filled
};

struct LzwDecodeResult {
    LzwDecodeStatus status = LzwDecodeStatus::ok;
    std::size_t written = 0;  // bytes produced into `output`
};

// Reads an LZW stream as the interpreter does: it stops at END or as soon as output.size()
// bytes (the record's resource length) have been produced. Never reads past `input` or writes
// past `output`, whatever the bytes.
// The first code (9 bits) must be CLEAR. Counting the codes after each CLEAR from 1, code p is
// read in 9 bits up to p = 255, in 10 bits up to 767 and in 11 bits from 768 on, whatever it is.
// Besides CLEAR and END, code 1 must be a byte (0 to 255); code p >= 2 defines entry 256 + p
// and may be at most 256 + p; code 1792 must be CLEAR or END (the table holds 2,048 entries).
// An input too short for its first code counts as truncated.
LzwDecodeResult lzw_decode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

}  // namespace agi
