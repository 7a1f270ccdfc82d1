#include "agi/codec/lzw_decoder.h"

#include <array>
#include <bit>
#include <cstring>

#include "agi/codec/lzw_codes.h"

namespace agi {

namespace {

using lzw::kClearCode;
using lzw::kEndCode;
using lzw::kFirstWidth;
using lzw::kTableEntries;

// Reads codes least significant bit first; fails when the input holds too few bits. With eight
// bytes of input left it takes in as many whole bytes as fit in one load.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> input)
        : cursor_(input.data()), end_(input.data() + input.size()) {}

    bool get(unsigned width, std::uint32_t& code) {
        if (held_bits_ < width) {
            if constexpr (std::endian::native == std::endian::little) {
                if (end_ - cursor_ >= 8) [[likely]] {
                    std::uint64_t word;
                    std::memcpy(&word, cursor_, sizeof word);
                    held_ |= word << held_bits_;
                    const unsigned taken = (63 - held_bits_) / 8;
                    cursor_ += taken;
                    held_bits_ += 8 * taken;
                }
            }
            while (held_bits_ < width) {
                if (cursor_ == end_) {
                    return false;
                }
                held_ |= std::uint64_t{*cursor_++} << held_bits_;
                held_bits_ += 8;
            }
        }
        code = static_cast<std::uint32_t>(held_ & ((1u << width) - 1));
        held_ >>= width;
        held_bits_ -= width;
        return true;
    }

    // Bytes from which bits have been taken; the last may be used in part.
    std::size_t bytes_used(std::span<const std::uint8_t> input) const {
        return static_cast<std::size_t>(cursor_ - input.data()) - held_bits_ / 8;
    }

private:
    const std::uint8_t* cursor_;
    const std::uint8_t* end_;
    // Bits above the held ones may already hold the first bits of the byte at the cursor.
    std::uint64_t held_ = 0;
    unsigned held_bits_ = 0;
};

// Every string is an earlier string and the first byte of the string after it, and the two lie
// side by side in the output: an entry is the place of a string already written, and decoding a
// code copies those bytes forward. The previous string and one byte more is the new entry. The
// entries of single bytes point into a table of every byte value, so that every code is copied
// alike.
struct Entry {
    const std::uint8_t* from;
    std::uint32_t length;
};

// Every byte value at its own place, and room after the last for a block of 16 bytes.
constexpr std::array<std::uint8_t, 256 + 15> kByteValues = [] {
    std::array<std::uint8_t, 256 + 15> values{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        values[byte] = static_cast<std::uint8_t>(byte);
    }
    return values;
}();

// Copies `length` bytes from `from` to `to`, byte by byte where the two overlap (a code defined
// by the string it ends), so that each byte copied may be one just written. Strings of up to 16
// bytes, nearly all of them, are copied as one block of 16 when the block stays inside the output
// and does not reach `to`; the bytes past the string are written over by the strings that follow.
void copy_forward(std::uint8_t* to, const std::uint8_t* from, std::size_t length,
                  std::size_t room_after) {
    // Taken as numbers: `from` may be in the table of byte values rather than in the output.
    const std::uintptr_t distance =
        reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from);
    if (distance >= 16 && room_after >= 16 && length <= 16) {
        std::memcpy(to, from, 16);
        return;
    }
    if (distance >= length) {
        std::memcpy(to, from, length);
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        to[i] = from[i];
    }
}

// Decodes one stream. The state of the loop lives in locals rather than in members, so that the
// compiler keeps it in registers: a store of output bytes could otherwise be any member's.
LzwDecodeResult decode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    // Besides the bytes, only the entries defined since the last CLEAR are read, so the table
    // starts with the bytes alone. Its places and lengths are kept apart, in 20 KiB rather than
    // the 32 KiB of padded pairs, leaving more of the first-level cache to the output. A length
    // fits 16 bits: a string is at most one byte longer than any string before it since a CLEAR.
    std::array<const std::uint8_t*, kTableEntries> entry_from;
    std::array<std::uint16_t, kTableEntries> entry_length;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        entry_from[byte] = kByteValues.data() + byte;
        entry_length[byte] = 1;
    }
    std::uint8_t* const start = output.data();
    std::uint8_t* const end = start + output.size();
    std::uint8_t* to = start;
    const auto written = [&] { return static_cast<std::size_t>(to - start); };
    const auto failed = [&](LzwDecodeStatus status) {
        return LzwDecodeResult{status, written(), 0};
    };

    BitReader reader(input);
    std::uint32_t code = 0;
    if (!reader.get(kFirstWidth, code)) {
        return failed(LzwDecodeStatus::truncated);
    }
    if (code != kClearCode) {
        return failed(LzwDecodeStatus::missing_clear);
    }
    // The string written last ends at `to`, so its length alone tells where it starts.
    std::uint32_t previous_length = 0;
    // The entry the code just read defines: 256 + its position, counted from 1 after a CLEAR.
    std::uint32_t defined_now = 256;
    // The width changes at three positions after a CLEAR, so it is kept, not found per code.
    unsigned width = kFirstWidth;
    std::uint32_t last_at_width = 256 + lzw::kLastPositionAt9Bits;
    while (to != end) {
        if (defined_now == last_at_width) [[unlikely]] {
            if (width == lzw::kLargestWidth) {
                // The table is full: the next code must be CLEAR or END.
                last_at_width = kTableEntries;
            } else {
                ++width;
                last_at_width =
                    width == kFirstWidth + 1 ? 256 + lzw::kLastPositionAt10Bits : kTableEntries - 1;
            }
        }
        ++defined_now;
        if (!reader.get(width, code)) {
            return failed(LzwDecodeStatus::truncated);
        }
        if (code - kClearCode <= kEndCode - kClearCode) [[unlikely]] {
            if (code == kEndCode) {
                return {LzwDecodeStatus::ok, written(), reader.bytes_used(input)};
            }
            defined_now = 256;
            width = kFirstWidth;
            last_at_width = 256 + lzw::kLastPositionAt9Bits;
            continue;
        }
        // Code p >= 2 defines entry 256 + p from the previous string and the first byte of this
        // one; code 1 may only be a byte, and what it would define (257, END) is never read.
        if (code > defined_now || defined_now >= kTableEntries) [[unlikely]] {
            return failed(LzwDecodeStatus::bad_code);
        }
        entry_from[defined_now] = to - previous_length;
        entry_length[defined_now] = static_cast<std::uint16_t>(previous_length + 1);
        const Entry entry{entry_from[code], entry_length[code]};
        const std::size_t room = static_cast<std::size_t>(end - to);
        if (entry.length > room) [[unlikely]] {
            // Only the string's start fits: the stream goes on past the output.
            copy_forward(to, entry.from, room, room);
            return {LzwDecodeStatus::too_long, output.size(), 0};
        }
        copy_forward(to, entry.from, entry.length, room);
        previous_length = entry.length;
        to += entry.length;
    }
    // The output is full: a well-formed stream has its END here, and nothing is left over.
    if (!reader.get(lzw::width_at_position(defined_now - 256 + 1), code)) {
        return failed(LzwDecodeStatus::truncated);
    }
    if (code != kEndCode) {
        return failed(LzwDecodeStatus::too_long);
    }
    return {LzwDecodeStatus::ok, written(), reader.bytes_used(input)};
}

}  // namespace

LzwDecodeResult lzw_decode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    return decode(input, output);
}

}  // namespace agi
