#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace agi {

// The variable-width LZW code stream of version 3 records: codes of 9 to 11 bits, least
// significant bit first, CLEAR (256) first, END (257) last, assigned codes from 258.
class LzwEncoder {
public:
    LzwEncoder();

    // Encodes `input` into `output` and returns the stream's length, or nothing when the stream
    // would not fit `output`. Nothing is ever written past `output`; its former contents do not
    // matter, and a few bytes after the stream may be set to 0. Every call starts from an empty
    // dictionary, whatever the calls before it encoded.
    std::optional<std::size_t> encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output);

private:
    void prepare(std::size_t input_size);

    // The dictionary: a row per appended byte with an entry per prefix code (1 MiB), allocated
    // once per encoder; every call starts and ends with every entry empty. The place of the
    // entry each code filled, by which the entries are emptied again. The codes of one input,
    // before they are packed.
    // Filled as each is needed, not cleared on allocation.
    std::unique_ptr<std::uint16_t[]> table_;
    std::unique_ptr<std::uint32_t[]> places_;
    std::unique_ptr<std::uint16_t[]> codes_;
    std::size_t codes_capacity_ = 0;
};

// One call with an encoder of its own. Setting up the dictionary (1 MiB) costs more than encoding
// most resources: a program that encodes many keeps one LzwEncoder for all of them.
std::optional<std::size_t> lzw_encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output);

}  // namespace agi
