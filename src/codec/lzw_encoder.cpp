#include "agi/codec/lzw_encoder.h"

#include <bit>
#include <cstring>

#include "agi/codec/lzw_codes.h"

namespace agi {

namespace {

using lzw::kClearCode;
using lzw::kEndCode;
using lzw::kFirstFreeCode;
using lzw::kFirstWidth;
using lzw::kLargestWidth;

// Codes 258 to 2048 are assigned before the dictionary is emptied.
constexpr std::uint32_t kCodeCount = (1u << kLargestWidth) + 1;

// The dictionary is a table of the strings one byte longer than each code: the code of the
// string (prefix code, appended byte) is at its key, prefix code x 256 + byte, and is 0 when the
// string has none (no string is given code 0). One read answers a lookup, with no hashing and no
// probing; the table holds 2,049 x 256 codes of 16 bits, 1 MiB.
constexpr std::size_t kTableSize = std::size_t{kCodeCount} * 256;

std::uint32_t string_key(std::uint32_t prefix_code, std::uint32_t byte) {
    return (prefix_code << 8) | byte;
}

// Writes codes least significant bit first into a bounded area. A write that does not fit
// fails; nothing is then written past the area. Kept in the encoding loop's locals, so that
// its state stays in registers.
class BitWriter {
public:
    explicit BitWriter(std::span<std::uint8_t> area)
        : begin_(area.data()), cursor_(area.data()), end_(area.data() + area.size()) {}

    bool put(std::uint32_t code, unsigned width) {
        pending_ |= static_cast<std::uint64_t>(code) << pending_bits_;
        pending_bits_ += width;
        if constexpr (std::endian::native == std::endian::little) {
            // With room for a full word, store it at once: the bytes above the whole ones hold
            // the leftover bits and zeros, and the next store writes over them.
            if (end_ - cursor_ >= static_cast<std::ptrdiff_t>(sizeof pending_)) [[likely]] {
                std::memcpy(cursor_, &pending_, sizeof pending_);
                const unsigned whole_bits = pending_bits_ & ~7u;
                cursor_ += whole_bits / 8;
                pending_ >>= whole_bits;
                pending_bits_ -= whole_bits;
                return true;
            }
        }
        while (pending_bits_ >= 8) {
            if (cursor_ == end_) {
                return false;
            }
            *cursor_++ = static_cast<std::uint8_t>(pending_);
            pending_ >>= 8;
            pending_bits_ -= 8;
        }
        return true;
    }

    // Writes the bits that remain as one last byte, its higher bits 0.
    bool finish() {
        if (pending_bits_ == 0) {
            return true;
        }
        if (cursor_ == end_) {
            return false;
        }
        *cursor_++ = static_cast<std::uint8_t>(pending_);
        pending_ = 0;
        pending_bits_ = 0;
        return true;
    }

    std::size_t written() const { return static_cast<std::size_t>(cursor_ - begin_); }

private:
    std::uint8_t* begin_;
    std::uint8_t* cursor_;
    std::uint8_t* end_;
    std::uint64_t pending_ = 0;  // bits not yet written, fewer than 8 between codes
    unsigned pending_bits_ = 0;
};

// The code width and the next code to assign. A new code may be assigned at a width w while it
// is not greater than 2^w.
struct CodeSpace {
    unsigned width = kFirstWidth;
    std::uint32_t next_code = kFirstFreeCode;
    std::uint32_t growth_limit = 1u << kFirstWidth;

    bool must_grow() const { return next_code > growth_limit; }
    bool can_widen() const { return width < kLargestWidth; }
    void widen() {
        ++width;
        growth_limit <<= 1;
    }
};

// Empties the entries of the codes assigned since the dictionary was last emptied, found by the
// key of each code's string.
void empty_dictionary(std::uint16_t* codes, const std::uint32_t* strings, std::uint32_t next_code) {
    for (std::uint32_t code = kFirstFreeCode; code < next_code; ++code) {
        codes[strings[code]] = 0;
    }
}

// Extends the pending string byte by byte while the dictionary knows it. Stops after the byte
// that makes a new string, giving true and that string's key, or at the end of the input.
bool find_new_string(const std::uint16_t* codes, const std::uint8_t*& cursor,
                     const std::uint8_t* end, std::uint32_t& pending_code, std::uint32_t& key) {
    const std::uint8_t* at = cursor;
    std::uint32_t pending = pending_code;
    while (at != end) {
        const std::uint32_t string = string_key(pending, *at++);
        const std::uint32_t code = codes[string];
        if (code == 0) {
            cursor = at;
            pending_code = pending;
            key = string;
            return true;
        }
        pending = code;
    }
    cursor = at;
    pending_code = pending;
    return false;
}

// One call of the encoder over a non-empty input, every piece of its state in locals (the
// output bytes could alias anything reached through a pointer). Leaves every entry of the
// dictionary empty, whatever happened.
std::optional<std::size_t> encode_input(std::uint16_t* const codes, std::uint32_t* const strings,
                                        std::span<const std::uint8_t> input,
                                        std::span<std::uint8_t> output) {
    BitWriter writer(output);
    CodeSpace space;
    // The pending string is known by its code and by where it starts in the input, so that a
    // restart can encode it afresh.
    const std::uint8_t* pending_start = input.data();
    const std::uint8_t* cursor = input.data() + 1;
    const std::uint8_t* const end = input.data() + input.size();
    std::uint32_t pending_code = input.front();

    // At width 11 a string that needs one more code finds the dictionary full: CLEAR, empty the
    // dictionary and take the input up again at the first byte of the pending string.
    const auto restart_at_pending = [&] {
        empty_dictionary(codes, strings, space.next_code);
        const bool written = writer.put(kClearCode, space.width);
        space = CodeSpace{};
        cursor = pending_start + 1;
        pending_code = *pending_start;
        return written;
    };
    const auto fail = [&] {
        empty_dictionary(codes, strings, space.next_code);
        return std::nullopt;
    };

    if (!writer.put(kClearCode, space.width)) {
        return fail();
    }
    for (;;) {
        std::uint32_t key = 0;
        while (find_new_string(codes, cursor, end, pending_code, key)) {
            // A new string: it gets the next code, the pending code is written (at the grown
            // width when the new code needs one) and the byte just read is pending.
            if (space.must_grow()) [[unlikely]] {
                if (!space.can_widen()) {
                    if (!restart_at_pending()) {
                        return fail();
                    }
                    continue;
                }
                space.widen();
            }
            codes[key] = static_cast<std::uint16_t>(space.next_code);
            strings[space.next_code] = key;
            ++space.next_code;
            if (!writer.put(pending_code, space.width)) [[unlikely]] {
                return fail();
            }
            pending_code = key & 0xFF;
            pending_start = cursor - 1;
        }
        // The reader defines one more entry as it takes the final code, so the final code gets
        // the growth test that a new string would.
        if (space.must_grow() && !space.can_widen()) {
            if (!restart_at_pending()) {
                return fail();
            }
            continue;
        }
        if (space.must_grow()) {
            space.widen();
        }
        break;
    }
    empty_dictionary(codes, strings, space.next_code);

    if (!writer.put(pending_code, space.width)) {
        return std::nullopt;
    }
    // END comes after one more entry again.
    if (space.next_code + 1 > space.growth_limit && space.can_widen()) {
        space.widen();
    }
    if (!writer.put(kEndCode, space.width) || !writer.finish()) {
        return std::nullopt;
    }
    return writer.written();
}

}  // namespace

std::optional<std::size_t> LzwEncoder::encode(std::span<const std::uint8_t> input,
                                              std::span<std::uint8_t> output) {
    if (input.empty()) {
        BitWriter writer(output);
        if (writer.put(kClearCode, kFirstWidth) && writer.put(kEndCode, kFirstWidth) &&
            writer.finish()) {
            return writer.written();
        }
        return std::nullopt;
    }
    if (codes_.size() != kTableSize) {
        codes_.assign(kTableSize, 0);
        strings_.assign(kCodeCount, 0);
    }
    return encode_input(codes_.data(), strings_.data(), input, output);
}

std::optional<std::size_t> lzw_encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output) {
    LzwEncoder encoder;
    return encoder.encode(input, output);
}

}  // namespace agi
