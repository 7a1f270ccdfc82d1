#include "agi/codec/lzw_decoder.h"

#include <array>

#include "agi/codec/lzw_codes.h"

namespace agi {

namespace {

using lzw::kClearCode;
using lzw::kEndCode;
using lzw::kFirstWidth;
using lzw::kTableEntries;

// Reads codes least significant bit first; fails when the input holds too few bits.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> input)
        : cursor_(input.data()), end_(input.data() + input.size()) {}

    bool get(unsigned width, std::uint32_t& code) {
        while (held_bits_ < width) {
            if (cursor_ == end_) {
                return false;
            }
            held_ |= static_cast<std::uint32_t>(*cursor_++) << held_bits_;
            held_bits_ += 8;
        }
        code = held_ & ((1u << width) - 1);
        held_ >>= width;
        held_bits_ -= width;
        return true;
    }

    // Bytes from which bits have been taken; the last may be used in part.
    std::size_t bytes_used(std::span<const std::uint8_t> input) const {
        return static_cast<std::size_t>(cursor_ - input.data());
    }

private:
    const std::uint8_t* cursor_;
    const std::uint8_t* end_;
    std::uint32_t held_ = 0;
    unsigned held_bits_ = 0;
};

// Every string is an earlier entry and one byte, so an entry's prefix is always a smaller code
// and the chain down to a single byte has exactly `length` entries.
struct Entry {
    std::uint16_t prefix = 0;
    std::uint16_t length = 1;
    std::uint8_t byte = 0;
    std::uint8_t first = 0;  // first byte of the string
};

class Decoder {
public:
    explicit Decoder(std::span<std::uint8_t> output) : output_(output) {
        for (std::uint32_t code = 0; code < 256; ++code) {
            table_[code].byte = static_cast<std::uint8_t>(code);
            table_[code].first = static_cast<std::uint8_t>(code);
        }
    }

    LzwDecodeResult run(std::span<const std::uint8_t> input) {
        BitReader reader(input);
        std::uint32_t code = 0;
        if (!reader.get(kFirstWidth, code)) {
            return finish(LzwDecodeStatus::truncated);
        }
        if (code != kClearCode) {
            return finish(LzwDecodeStatus::missing_clear);
        }
        std::uint32_t position = 0;  // of the code just read, counted from 1 after a CLEAR
        std::uint32_t previous = 0;
        while (written_ < output_.size()) {
            ++position;
            if (!reader.get(lzw::width_at_position(position), code)) {
                return finish(LzwDecodeStatus::truncated);
            }
            if (code == kClearCode) {
                position = 0;
                continue;
            }
            if (code == kEndCode) {
                return ended(reader, input);
            }
            if (!take(code, position, previous)) {
                return finish(LzwDecodeStatus::bad_code);
            }
            previous = code;
        }
        // The output is full: a sound stream has its END here, and nothing is left over.
        if (overflowed_) {
            return finish(LzwDecodeStatus::too_long);
        }
        if (!reader.get(lzw::width_at_position(position + 1), code)) {
            return finish(LzwDecodeStatus::truncated);
        }
        if (code != kEndCode) {
            return finish(LzwDecodeStatus::too_long);
        }
        return ended(reader, input);
    }

private:
    // Defines entry 256 + position from the previous string and the first byte of this one,
    // then writes this one's string.
    bool take(std::uint32_t code, std::uint32_t position, std::uint32_t previous) {
        if (position >= lzw::kFullTablePosition) {
            return false;
        }
        const std::uint32_t defined_now = 256 + position;
        if (position == 1) {
            if (code > 255) {
                return false;
            }
        } else {
            if (code > defined_now) {
                return false;
            }
            // The code being defined is the previous string and its own first byte.
            const std::uint8_t appended =
                code == defined_now ? table_[previous].first : table_[code].first;
            Entry& entry = table_[defined_now];
            entry.prefix = static_cast<std::uint16_t>(previous);
            entry.length = static_cast<std::uint16_t>(table_[previous].length + 1);
            entry.byte = appended;
            entry.first = table_[previous].first;
        }
        write_string(code);
        return true;
    }

    // Writes the string from its last byte back to its first; only as much as fits.
    void write_string(std::uint32_t code) {
        const std::size_t length = table_[code].length;
        const std::size_t room = output_.size() - written_;
        std::size_t index = length;
        while (index > room) {
            --index;
            code = table_[code].prefix;
        }
        std::uint8_t* const start = output_.data() + written_;
        while (index > 0) {
            --index;
            start[index] = table_[code].byte;
            code = table_[code].prefix;
        }
        written_ += length < room ? length : room;
        overflowed_ = overflowed_ || length > room;
    }

    LzwDecodeResult finish(LzwDecodeStatus status) const { return {status, written_, 0}; }

    LzwDecodeResult ended(const BitReader& reader, std::span<const std::uint8_t> input) const {
        return {LzwDecodeStatus::ok, written_, reader.bytes_used(input)};
    }

    std::span<std::uint8_t> output_;
    std::size_t written_ = 0;
    bool overflowed_ = false;  // a string did not fit the output whole
    std::array<Entry, kTableEntries> table_{};
};

}  // namespace

LzwDecodeResult lzw_decode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    Decoder decoder(output);
    return decoder.run(input);
}

}  // namespace agi
