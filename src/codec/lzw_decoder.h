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
LzwDecodeResult lzw_decode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

}  // namespace agi
