#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace agi {

enum class LzwDecodeStatus {
    ok,             // END was read, at the latest right after `output` was filled
    missing_clear,  // the first code is not CLEAR
    bad_code,       // a code that is not yet defined, or a dictionary past its 2,048 entries
    truncated,      // the input ended before END
    too_long,       // the stream goes on past the end of `output`
};

struct LzwDecodeResult {
    LzwDecodeStatus status = LzwDecodeStatus::ok;
    std::size_t written = 0;   // bytes produced into `output`
    std::size_t consumed = 0;  // input bytes up to and including END, when it was read
};

// Reads an LZW stream into `output`, which holds the record's resource length. The interpreter
// stops as soon as that many bytes are there; a well-formed stream ends right there with END,
// which this reader checks. Never reads past `input` or writes past `output`, whatever the
// bytes.
// The first code (9 bits) must be CLEAR. Counting the codes after each CLEAR from 1, code p is
// read in 9 bits up to p = 255, in 10 bits up to 767 and in 11 bits from 768 on, whatever it is.
// Besides CLEAR and END, code 1 must be a byte (0 to 255); code p >= 2 defines entry 256 + p
// and may be at most 256 + p; code 1792 must be CLEAR or END (the table holds 2,048 entries).
// An input too short for its first code counts as truncated.
LzwDecodeResult lzw_decode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

}  // namespace agi
