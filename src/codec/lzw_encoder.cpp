#include "codec/lzw_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "codec/lzw_codes.h"

namespace agi {

namespace {

using lzw::kClearCode;
using lzw::kEndCode;
using lzw::kFirstFreeCode;
using lzw::kFirstWidth;
using lzw::kLargestWidth;

// A prime; the probe rule below depends on it.
constexpr std::uint32_t kSlotCount = 18041;

// A slot holds the string's key (prefix code and appended byte, 20 bits) above its code
// (12 bits). Assigned codes are 258 to 2048, so a used slot is never 0.
constexpr unsigned kCodeBits = 12;
constexpr std::uint32_t kCodeMask = (1u << kCodeBits) - 1;

std::uint32_t string_key(std::uint32_t prefix_code, std::uint8_t byte) {
    return (prefix_code << 8) | byte;
}

// Open addressing: the first slot mixes the byte into the prefix code, and each probe steps
// back by the distance of that slot from the end of the table.
std::uint32_t find_slot(const std::uint32_t* slots, std::uint32_t prefix_code, std::uint8_t byte) {
    const std::uint32_t key = string_key(prefix_code, byte);
    std::int32_t slot =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(byte) << 4) ^ prefix_code);
    const std::int32_t step = slot == 0 ? 1 : static_cast<std::int32_t>(kSlotCount) - slot;
    for (;;) {
        const std::uint32_t held = slots[slot];
        if (held == 0 || (held >> kCodeBits) == key) {
            return static_cast<std::uint32_t>(slot);
        }
        slot -= step;
        if (slot < 0) {
            slot += static_cast<std::int32_t>(kSlotCount);
        }
    }
}

// Writes codes least significant bit first into a bounded area. After a failed write it writes
// nothing more.
class BitWriter {
public:
    explicit BitWriter(std::span<std::uint8_t> area)
        : begin_(area.data()), cursor_(area.data()), end_(area.data() + area.size()) {}

    bool put(std::uint32_t code, unsigned width) {
        pending_ |= static_cast<std::uint64_t>(code) << pending_bits_;
        pending_bits_ += width;
        return move_whole_bytes();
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
    bool move_whole_bytes() {
        const unsigned whole_bytes = pending_bits_ / 8;
        if constexpr (std::endian::native == std::endian::little) {
            // With room for a full word, store it at once: the bytes above the whole ones are
            // the leftover bits and zeros, rewritten by the next store.
            if (end_ - cursor_ >= static_cast<std::ptrdiff_t>(sizeof pending_)) {
                std::memcpy(cursor_, &pending_, sizeof pending_);
                cursor_ += whole_bytes;
                pending_ >>= whole_bytes * 8;
                pending_bits_ -= whole_bytes * 8;
                return true;
            }
        }
        for (unsigned i = 0; i < whole_bytes; ++i) {
            if (cursor_ == end_) {
                return false;
            }
            *cursor_++ = static_cast<std::uint8_t>(pending_);
            pending_ >>= 8;
            pending_bits_ -= 8;
        }
        return true;
    }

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

    std::uint32_t growth_limit() const { return 1u << width; }
    bool must_grow() const { return next_code > growth_limit(); }
    bool can_widen() const { return width < kLargestWidth; }
};

}  // namespace

std::optional<std::size_t> LzwEncoder::encode(std::span<const std::uint8_t> input,
                                              std::span<std::uint8_t> output) {
    BitWriter writer(output);
    if (input.empty()) {
        if (writer.put(kClearCode, kFirstWidth) && writer.put(kEndCode, kFirstWidth) &&
            writer.finish()) {
            return writer.written();
        }
        return std::nullopt;
    }

    slots_.assign(kSlotCount, 0);
    std::uint32_t* const slots = slots_.data();
    CodeSpace space;
    if (!writer.put(kClearCode, space.width)) {
        return std::nullopt;
    }

    const std::uint8_t* const end = input.data() + input.size();
    // The pending string is known by its code and by where it starts in the input: a restart
    // after a full dictionary encodes it afresh from its first byte.
    const std::uint8_t* pending_start = input.data();
    const std::uint8_t* cursor = pending_start + 1;
    std::uint32_t pending_code = *pending_start;

    // At width 11 a string that needs one more code finds the dictionary full: CLEAR, empty
    // the dictionary and take the input up again at the pending string.
    auto restart_at_pending = [&]() {
        if (!writer.put(kClearCode, space.width)) {
            return false;
        }
        std::fill(slots_.begin(), slots_.end(), 0);
        space = CodeSpace{};
        cursor = pending_start + 1;
        pending_code = *pending_start;
        return true;
    };

    for (;;) {
        while (cursor != end) {
            const std::uint8_t byte = *cursor++;
            const std::uint32_t slot = find_slot(slots, pending_code, byte);
            if (slots[slot] != 0) {
                pending_code = slots[slot] & kCodeMask;
                continue;
            }
            if (space.must_grow()) {
                if (!space.can_widen()) {
                    if (!restart_at_pending()) {
                        return std::nullopt;
                    }
                    continue;
                }
                ++space.width;
            }
            slots[slot] = (string_key(pending_code, byte) << kCodeBits) | space.next_code;
            ++space.next_code;
            if (!writer.put(pending_code, space.width)) {
                return std::nullopt;
            }
            pending_code = byte;
            pending_start = cursor - 1;
        }
        // The reader defines one more entry as it takes the final code, so the final code gets
        // the growth test that a new string would.
        if (space.must_grow()) {
            if (!space.can_widen()) {
                if (!restart_at_pending()) {
                    return std::nullopt;
                }
                continue;
            }
            ++space.width;
        }
        break;
    }
    if (!writer.put(pending_code, space.width)) {
        return std::nullopt;
    }
    // And one more again as it takes END.
    if (space.next_code + 1 > space.growth_limit() && space.can_widen()) {
        ++space.width;
    }
    if (!writer.put(kEndCode, space.width) || !writer.finish()) {
        return std::nullopt;
    }
    return writer.written();
}

std::optional<std::size_t> lzw_encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output) {
    LzwEncoder encoder;
    return encoder.encode(input, output);
}

}  // namespace agi
