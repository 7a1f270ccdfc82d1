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

// A prime; the probe rule below depends on it.
constexpr std::uint32_t kSlotCount = 18041;

// Codes 258 to 2048 fill at most this many slots before the dictionary is emptied.
constexpr std::size_t kCodeCount = (1u << kLargestWidth) + 1;
constexpr std::size_t kMostFilledSlots = kCodeCount - kFirstFreeCode;

// A string of two bytes or more as a prefix code and an appended byte. The string of code 0,
// which an empty slot holds, is one that no lookup asks for.
std::uint32_t string_key(std::uint32_t prefix_code, std::uint8_t byte) {
    return (prefix_code << 8) | byte;
}
constexpr std::uint32_t kNoString = 0xFFFFFFFF;

struct Probe {
    std::uint32_t slot;
    std::uint32_t code;  // 0 when the string is not in the dictionary: `slot` is where it goes
};

// Open addressing: the first slot mixes the byte into the prefix code, and each probe steps
// back by the distance of that first slot from the end of the table.
Probe find_slot(const std::uint16_t* slots, const std::uint32_t* strings, std::uint32_t prefix_code,
                std::uint8_t byte) {
    const std::uint32_t key = string_key(prefix_code, byte);
    std::int32_t slot =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(byte) << 4) ^ prefix_code);
    std::uint32_t code = slots[slot];
    if (strings[code] == key || code == 0) {
        return {static_cast<std::uint32_t>(slot), code};
    }
    const std::int32_t step = slot == 0 ? 1 : static_cast<std::int32_t>(kSlotCount) - slot;
    do {
        slot -= step;
        if (slot < 0) {
            slot += static_cast<std::int32_t>(kSlotCount);
        }
        code = slots[slot];
    } while (code != 0 && strings[code] != key);
    return {static_cast<std::uint32_t>(slot), code};
}

// Writes codes least significant bit first into a bounded area. A write that does not fit
// fails; nothing is then written past the area.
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
class CodeSpace {
public:
    unsigned width() const { return width_; }
    std::uint32_t next_code() const { return next_code_; }
    std::uint32_t growth_limit() const { return growth_limit_; }

    bool must_grow() const { return next_code_ > growth_limit_; }
    bool can_widen() const { return width_ < kLargestWidth; }
    void widen() {
        ++width_;
        growth_limit_ <<= 1;
    }
    std::uint32_t assign_code() { return next_code_++; }

private:
    unsigned width_ = kFirstWidth;
    std::uint32_t next_code_ = kFirstFreeCode;
    std::uint32_t growth_limit_ = 1u << kFirstWidth;
};

// The tables of one encoder.
struct Dictionary {
    std::uint16_t* slots;
    std::uint32_t* strings;  // by code
    std::uint16_t* filled_slots;
};

// One call of the encoder over a non-empty input.
class Encoding {
public:
    Encoding(const Dictionary& dictionary, std::span<const std::uint8_t> input,
             std::span<std::uint8_t> output)
        : dictionary_(dictionary),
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
        if (!writer_.put(kClearCode, space_.width()) || !encode_input() || !write_end()) {
            return std::nullopt;
        }
        return writer_.written();
    }

private:
    bool encode_input() {
        for (;;) {
            while (cursor_ != end_) {
                const Probe probe = follow_known_strings();
                if (probe.code == 0 && !add_string(probe.slot, cursor_[-1])) {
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
                space_.widen();
            }
            return true;
        }
    }

    // Extends the pending string byte by byte while the dictionary knows it, in locals (the
    // tables could alias members). Stops after the byte that makes a new string, or at the end
    // of the input.
    Probe follow_known_strings() {
        const std::uint8_t* cursor = cursor_;
        std::uint32_t pending_code = pending_code_;
        Probe probe{0, 0};
        do {
            const std::uint8_t byte = *cursor++;
            probe = find_slot(dictionary_.slots, dictionary_.strings, pending_code, byte);
            if (probe.code == 0) {
                break;
            }
            pending_code = probe.code;
        } while (cursor != end_);
        cursor_ = cursor;
        pending_code_ = pending_code;
        return probe;
    }

    // The pending string and `byte` make a new string: it gets the next code, the pending code
    // is written (at the grown width when the new code needs one) and `byte` is pending.
    bool add_string(std::uint32_t slot, std::uint8_t byte) {
        if (space_.must_grow()) {
            if (!space_.can_widen()) {
                return restart_at_pending();
            }
            space_.widen();
        }
        const std::uint32_t code = space_.assign_code();
        dictionary_.slots[slot] = static_cast<std::uint16_t>(code);
        dictionary_.strings[code] = string_key(pending_code_, byte);
        dictionary_.filled_slots[filled_count_++] = static_cast<std::uint16_t>(slot);
        if (!writer_.put(pending_code_, space_.width())) {
            return false;
        }
        pending_code_ = byte;
        pending_start_ = cursor_ - 1;
        return true;
    }

    // At width 11 a string that needs one more code finds the dictionary full: CLEAR, empty the
    // dictionary and take the input up again at the first byte of the pending string.
    bool restart_at_pending() {
        if (!writer_.put(kClearCode, space_.width())) {
            return false;
        }
        empty_dictionary();
        space_ = CodeSpace{};
        cursor_ = pending_start_ + 1;
        pending_code_ = *pending_start_;
        return true;
    }

    bool write_end() {
        if (!writer_.put(pending_code_, space_.width())) {
            return false;
        }
        // END comes after one more entry again.
        if (space_.next_code() + 1 > space_.growth_limit() && space_.can_widen()) {
            space_.widen();
        }
        return writer_.put(kEndCode, space_.width()) && writer_.finish();
    }

    // The strings by code need no emptying: no empty slot leads to them.
    void empty_dictionary() {
        for (std::size_t i = 0; i < filled_count_; ++i) {
            dictionary_.slots[dictionary_.filled_slots[i]] = 0;
        }
        filled_count_ = 0;
    }

    Dictionary dictionary_;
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
        strings_.assign(kCodeCount, kNoString);
        filled_slots_.assign(kMostFilledSlots, 0);
    }
    Encoding encoding({slots_.data(), strings_.data(), filled_slots_.data()}, input, output);
    return encoding.run();
}

std::optional<std::size_t> lzw_encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output) {
    LzwEncoder encoder;
    return encoder.encode(input, output);
}

}  // namespace agi
