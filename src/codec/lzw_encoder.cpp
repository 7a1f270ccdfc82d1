#include "codec/lzw_encoder.h"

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

// Codes 258 to 2048 fill at most this many slots before the dictionary is emptied.
constexpr std::size_t kMostFilledSlots = (1u << kLargestWidth) - kFirstFreeCode + 1;

std::uint32_t string_key(std::uint32_t prefix_code, std::uint8_t byte) {
    return (prefix_code << 8) | byte;
}

struct Probe {
    std::uint32_t slot;
    std::uint32_t held;  // the slot's contents: 0 when the string is not in the dictionary
};

// Open addressing: the first slot mixes the byte into the prefix code, and each probe steps
// back by the distance of that first slot from the end of the table. Ends at the string's slot
// or at the empty slot where it goes.
Probe find_slot(const std::uint32_t* slots, std::uint32_t prefix_code, std::uint8_t byte) {
    const std::uint32_t key = string_key(prefix_code, byte);
    std::int32_t slot =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(byte) << 4) ^ prefix_code);
    const std::int32_t step = slot == 0 ? 1 : static_cast<std::int32_t>(kSlotCount) - slot;
    std::uint32_t held = slots[slot];
    while (held != 0 && (held >> kCodeBits) != key) {
        slot -= step;
        if (slot < 0) {
            slot += static_cast<std::int32_t>(kSlotCount);
        }
        held = slots[slot];
    }
    return {static_cast<std::uint32_t>(slot), held};
}

// Writes codes least significant bit first into a bounded area. A write that does not fit
// fails; nothing is then written past the area.
class BitWriter {
public:
    explicit BitWriter(std::span<std::uint8_t> area)
        : begin_(area.data()), cursor_(area.data()), end_(area.data() + area.size()) {}

    bool put(std::uint32_t code, unsigned width) { return put_if(true, code, width); }

    // Writes the code only when `wanted`, without a branch on it.
    bool put_if(bool wanted, std::uint32_t code, unsigned width) {
        const std::uint32_t all_or_none = 0u - static_cast<std::uint32_t>(wanted);
        pending_ |= static_cast<std::uint64_t>(code & all_or_none) << pending_bits_;
        pending_bits_ += width & all_or_none;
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
            // With room for a full word, store it at once: the bytes above the whole ones hold
            // the leftover bits and zeros, and the next store writes over them.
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

// One call of the encoder over a non-empty input.
class Encoding {
public:
    Encoding(std::uint32_t* slots, std::uint16_t* filled_slots, std::span<const std::uint8_t> input,
             std::span<std::uint8_t> output)
        : slots_(slots),
          filled_slots_(filled_slots),
          writer_(output),
          pending_start_(input.data()),
          cursor_(input.data() + 1),
          end_(input.data() + input.size()),
          pending_code_(input.front()) {}

    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    // Leaves every slot empty for the next call, whatever happened.
    ~Encoding() { empty_dictionary(); }

    std::optional<std::size_t> run() {
        if (!writer_.put(kClearCode, space_.width) || !encode_input() || !write_end()) {
            return std::nullopt;
        }
        return writer_.written();
    }

private:
    bool encode_input() {
        for (;;) {
            while (cursor_ != end_) {
                if (!take_byte()) {
                    return false;
                }
            }
            // The reader defines one more entry as it takes the final code, so the final code
            // gets the growth test that a new string would.
            if (space_.must_grow() && !space_.can_widen()) {
                if (!restart_at_pending()) {
                    return false;
                }
                continue;
            }
            if (space_.must_grow()) {
                ++space_.width;
            }
            return true;
        }
    }

    bool take_byte() {
        const std::uint8_t byte = *cursor_++;
        const Probe probe = find_slot(slots_, pending_code_, byte);
        const bool is_new = probe.held == 0;
        if (is_new && space_.must_grow()) {
            if (!space_.can_widen()) {
                return restart_at_pending();
            }
            ++space_.width;
        }
        // Without branches from here on, as new and known strings come in no order: a new
        // string gets the next code and the pending code is written; a known string becomes the
        // pending string.
        slots_[probe.slot] =
            is_new ? (string_key(pending_code_, byte) << kCodeBits) | space_.next_code : probe.held;
        filled_slots_[filled_count_] = static_cast<std::uint16_t>(probe.slot);
        filled_count_ += is_new;
        space_.next_code += is_new;
        if (!writer_.put_if(is_new, pending_code_, space_.width)) {
            return false;
        }
        pending_code_ = is_new ? byte : probe.held & kCodeMask;
        pending_start_ = is_new ? cursor_ - 1 : pending_start_;
        return true;
    }

    // At width 11 a string that needs one more code finds the dictionary full: CLEAR, empty the
    // dictionary and take the input up again at the first byte of the pending string.
    bool restart_at_pending() {
        if (!writer_.put(kClearCode, space_.width)) {
            return false;
        }
        empty_dictionary();
        space_ = CodeSpace{};
        cursor_ = pending_start_ + 1;
        pending_code_ = *pending_start_;
        return true;
    }

    bool write_end() {
        if (!writer_.put(pending_code_, space_.width)) {
            return false;
        }
        // END comes after one more entry again.
        if (space_.next_code + 1 > space_.growth_limit() && space_.can_widen()) {
            ++space_.width;
        }
        return writer_.put(kEndCode, space_.width) && writer_.finish();
    }

    void empty_dictionary() {
        for (std::size_t i = 0; i < filled_count_; ++i) {
            slots_[filled_slots_[i]] = 0;
        }
        filled_count_ = 0;
    }

    std::uint32_t* slots_;
    std::uint16_t* filled_slots_;
    std::size_t filled_count_ = 0;
    BitWriter writer_;
    CodeSpace space_;
    // The pending string is known by its code and by where it starts in the input, so that a
    // restart can encode it afresh.
    const std::uint8_t* pending_start_;
    const std::uint8_t* cursor_;
    const std::uint8_t* end_;
    std::uint32_t pending_code_;
};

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
    if (slots_.size() != kSlotCount) {
        slots_.assign(kSlotCount, 0);
        // One spare place: a known string's slot is noted past the last filled one too.
        filled_slots_.assign(kMostFilledSlots + 1, 0);
    }
    Encoding encoding(slots_.data(), filled_slots_.data(), input, output);
    return encoding.run();
}

std::optional<std::size_t> lzw_encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output) {
    LzwEncoder encoder;
    return encoder.encode(input, output);
}

}  // namespace agi
