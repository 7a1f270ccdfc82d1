#include "lzw_reference_encoder.h"

#include <array>
#include <cstddef>

namespace agi::test {

namespace {

constexpr std::uint32_t kClear = 256;
constexpr std::uint32_t kEnd = 257;
constexpr std::int32_t kFirstCode = 258;
constexpr unsigned kFirstWidth = 9;
constexpr unsigned kLargestWidth = 11;

// Codes least significant bit first; the last byte is padded with zero bits.
class Stream {
public:
    void put(std::uint32_t code, unsigned width) {
        bits_ |= code << bit_count_;
        bit_count_ += width;
        while (bit_count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            bit_count_ -= 8;
        }
    }

    std::vector<std::uint8_t> finish() {
        if (bit_count_ > 0) {
            bytes_.push_back(static_cast<std::uint8_t>(bits_));
        }
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t bits_ = 0;
    unsigned bit_count_ = 0;
};

}  // namespace

// Open addressing over a prime number of slots. A string is found from its prefix code and its
// last byte: the first slot is the byte shifted left by 4 bits XOR the prefix code, and each
// further probe steps back by the distance of that first slot from the end of the table (by 1
// when the first slot is 0), wrapping round. The slots filled are noted so that emptying the
// dictionary costs no more than filling it did.
class ReferenceLzwEncoder::Dictionary {
public:
    static constexpr int kSlots = 18041;

    Dictionary() { code_.fill(-1); }

    void empty() {
        for (const int slot : filled_) {
            code_[slot] = -1;
        }
        filled_.clear();
    }

    // The slot holding (prefix, byte), or the empty slot where it would go.
    int find(std::int32_t prefix, std::uint8_t byte) const {
        int slot = (byte << 4) ^ prefix;
        const int step = slot == 0 ? 1 : kSlots - slot;
        while (code_[slot] != -1 && (prefix_[slot] != prefix || byte_[slot] != byte)) {
            slot -= step;
            if (slot < 0) {
                slot += kSlots;
            }
        }
        return slot;
    }

    std::int32_t code(int slot) const { return code_[slot]; }

    void store(int slot, std::int32_t code, std::int32_t prefix, std::uint8_t byte) {
        code_[slot] = code;
        prefix_[slot] = prefix;
        byte_[slot] = byte;
        filled_.push_back(slot);
    }

private:
    std::array<std::int32_t, kSlots> code_;
    std::array<std::int32_t, kSlots> prefix_{};
    std::array<std::uint8_t, kSlots> byte_{};
    std::vector<int> filled_;
};

ReferenceLzwEncoder::ReferenceLzwEncoder() : dictionary_(std::make_unique<Dictionary>()) {}

ReferenceLzwEncoder::~ReferenceLzwEncoder() = default;

std::vector<std::uint8_t> ReferenceLzwEncoder::encode(std::span<const std::uint8_t> input) {
    Dictionary& dictionary = *dictionary_;
    dictionary.empty();
    Stream stream;
    unsigned width = kFirstWidth;
    std::int32_t next_code = kFirstCode;

    // Makes room for code next_code at the current width, widening the codes when it is past
    // 2^width; false when the width is already the largest.
    const auto grow = [&] {
        if (next_code <= (1 << width)) {
            return true;
        }
        if (width == kLargestWidth) {
            return false;
        }
        ++width;
        return true;
    };
    const auto start_again = [&] {
        stream.put(kClear, width);
        dictionary.empty();
        width = kFirstWidth;
        next_code = kFirstCode;
    };

    stream.put(kClear, width);
    if (input.empty()) {
        stream.put(kEnd, width);
        return stream.finish();
    }
    std::int32_t pending = input[0];
    std::size_t restart = 0;  // where the pending string starts
    std::size_t next = 1;     // the next byte to read
    for (;;) {
        while (next < input.size()) {
            const std::uint8_t byte = input[next++];
            const int slot = dictionary.find(pending, byte);
            if (dictionary.code(slot) != -1) {
                pending = dictionary.code(slot);
                continue;
            }
            if (!grow()) {
                // The dictionary is full: the pending string is encoded afresh.
                start_again();
                next = restart + 1;
                pending = input[restart];
                continue;
            }
            dictionary.store(slot, next_code++, pending, byte);
            stream.put(static_cast<std::uint32_t>(pending), width);
            pending = byte;
            restart = next - 1;
        }
        // The reader defines one more string as it takes the final code, so the final code is
        // written as the code of a new string would be: at the grown width, or after a CLEAR
        // when there is no code left for that string, its bytes then encoded afresh.
        if (grow()) {
            break;
        }
        start_again();
        next = restart + 1;
        pending = input[restart];
    }
    stream.put(static_cast<std::uint32_t>(pending), width);
    // And one more as it takes END.
    if (next_code + 1 > (1 << width) && width < kLargestWidth) {
        ++width;
    }
    stream.put(kEnd, width);
    return stream.finish();
}

std::vector<std::uint8_t> reference_lzw_encode(std::span<const std::uint8_t> input) {
    ReferenceLzwEncoder encoder;
    return encoder.encode(input);
}

}  // namespace agi::test
