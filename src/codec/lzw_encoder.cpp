// The encoder in two passes: a dictionary pass that turns the input into a list of codes, and a
// packing pass that writes them at their widths.
//
// The dictionary pass is bound by one load per input byte that depends on the load before it:
// the code of (pending string, next byte) becomes the pending string. The pass is laid out so
// that nothing else waits on that load:
// - The dictionary is a table with a row per appended byte and an entry per prefix code, so one
//   read answers a lookup. An absent entry holds the byte of its row, which is the code that
//   becomes pending on a miss: the entry read is always the next pending code, hit or miss.
// - Entries hold twice the code, the entry's byte offset in its row, so the dependent load needs
//   no scaled index. A code of at least 256 (doubled: 512) is a hit.
// - No branch on hit or miss (about 45% of lookups hit, and they change often): a mask from the
//   entry's sign after subtracting 512 picks what is stored and how far the counters move.
// - Rows are padded by 64 bytes, so that the entries of one prefix in neighbouring rows fall in
//   different cache sets.
// - After a miss the pending code is the byte just read, so the entry the next step reads is
//   known from the input alone: the pass prefetches it 16 bytes ahead.
// - The pass records, per new code, the place of the entry it filled, by which the table is
//   emptied again and the byte to restore found.
// - A step makes at most one code, so the pass runs in stretches of as many steps as codes
//   remain, with no test of fullness in a step; and where the pending string started need not
//   be kept, since the step that makes the last code is a miss at that string's first byte.
// The widths need no tracking while the dictionary grows: the reader widens by position after a
// CLEAR, so the packing pass knows every code's width from where it stands, and writes four
// codes at a time through a 64-bit accumulator once the whole stream is known to fit.
//
// Measured on the logic, view and sound bytes of the largest game, the encoder that looked each
// string up with a branch on hit or miss, in a table of a row per prefix code, took 1.4 times as
// long. Renumbering the bytes by their frequency, and interleaving two inputs in one thread, were
// found to gain nothing; building for the machine at hand or with a profile gains nothing either.

#include "agi/codec/lzw_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "agi/codec/lzw_codes.h"

namespace agi {

namespace {

using lzw::kClearCode;
using lzw::kEndCode;
using lzw::kFirstFreeCode;
using lzw::kFirstWidth;
using lzw::kFullTablePosition;
using lzw::width_at_position;

// Codes 258 to 2048 are assigned before the dictionary is emptied: 1,791 codes, so the code
// after them, at position 1,792, is CLEAR.
constexpr std::uint32_t kLastCode = kFirstFreeCode + kFullTablePosition - 2;
constexpr std::uint32_t kCodesBeforeClear = kFullTablePosition - 1;

// A row of the table: an entry for every prefix code (0 to 2048) padded to 64 bytes more than
// 4 KiB.
constexpr std::size_t kRowBytes = 4096 + 64;
constexpr std::size_t kRowEntries = kRowBytes / 2;
static_assert(kRowEntries > kLastCode);

constexpr std::size_t kPrefetchDistance = 16;

constexpr std::size_t twice(std::size_t code) {
    return 2 * code;
}

// The table, read and written by byte offset. Absent entries hold twice their row's byte.
struct Table {
    std::uint8_t* bytes;

    std::uint8_t* row(std::uint32_t byte) const { return bytes + std::size_t{byte} * kRowBytes; }
    std::uint8_t* entry(std::uint32_t byte, std::size_t twice_prefix) const {
        return row(byte) + twice_prefix;
    }
};

std::size_t load_entry(const std::uint8_t* at) {
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void store_entry(std::uint8_t* at, std::size_t value) {
    const auto narrow = static_cast<std::uint16_t>(value);
    std::memcpy(at, &narrow, sizeof narrow);
}

// The state of the dictionary pass. `places` holds, by code, the table offset of the entry that
// got the code.
struct DictionaryPass {
    Table table;
    std::uint32_t* places;
    std::uint16_t* codes;  // the codes written, doubled, in order, CLEARs left out
    std::size_t code_count = 0;
    std::size_t twice_next = twice(kFirstFreeCode);
    std::size_t twice_pending = 0;  // as wide as an offset, so no step widens it

    bool full() const { return twice_next > twice(kLastCode); }

    // One byte: on a miss the pending code is written, the new string gets the next code and the
    // byte becomes pending; on a hit the string's code becomes pending. Either way the entry read
    // is the next pending code, and what changes is picked by a mask, not a branch.
    template <bool kPrefetch>
    void step(const std::uint8_t* input, std::size_t at) {
        if constexpr (kPrefetch) {
            __builtin_prefetch(table.entry(input[at + kPrefetchDistance],
                                           twice(input[at + kPrefetchDistance - 1])));
        }
        const std::size_t offset = std::size_t{input[at]} * kRowBytes + twice_pending;
        std::uint8_t* const entry = table.bytes + offset;
        const std::size_t found = load_entry(entry);
        const auto miss =
            static_cast<std::size_t>(static_cast<std::int64_t>(found - twice(256)) >> 63);
        // Written at every step, kept by the step that moves twice_next on.
        codes[code_count] = static_cast<std::uint16_t>(twice_pending);
        places[twice_next / 2] = static_cast<std::uint32_t>(offset);
        store_entry(entry, found ^ ((found ^ twice_next) & miss));
        code_count += miss & 1;
        twice_next += miss & 2;
        twice_pending = found;
    }

    // Steps from `at` until the input ends or the dictionary is full; gives where it stopped.
    // A step makes at most one code, so a stretch of as many steps as codes remain needs no test
    // of fullness.
    std::size_t run(const std::uint8_t* input, std::size_t at, std::size_t size) {
        const std::size_t prefetched_end = size > kPrefetchDistance ? size - kPrefetchDistance : 0;
        while (at < size && !full()) {
            const std::size_t codes_left = (twice(kLastCode) - twice_next) / 2 + 1;
            const std::size_t stretch_end = std::min(size, at + codes_left);
            const std::size_t prefetching_end = std::min(stretch_end, prefetched_end);
            for (; at < prefetching_end; ++at) {
                step<true>(input, at);
            }
            for (; at < stretch_end; ++at) {
                step<false>(input, at);
            }
        }
        return at;
    }

    // Restores every entry filled since the table was last emptied.
    void empty() {
        for (std::size_t code = kFirstFreeCode; twice(code) < twice_next; ++code) {
            const std::uint32_t place = places[code];
            const std::size_t byte = place / kRowBytes;
            store_entry(table.bytes + place, twice(byte));
        }
        twice_next = twice(kFirstFreeCode);
    }
};

// Bits of the codes at positions 1 to `count` after a CLEAR.
std::size_t segment_bits(std::size_t count) {
    const std::size_t at_9 = count < 255 ? count : 255;
    const std::size_t at_10 = count <= 255 ? 0 : (count < 767 ? count : 767) - 255;
    const std::size_t at_11 = count <= 767 ? 0 : count - 767;
    return 9 * at_9 + 10 * at_10 + 11 * at_11;
}

// Writes codes least significant bit first into an area already known to hold them all.
class BitPacker {
public:
    explicit BitPacker(std::span<std::uint8_t> area)
        : begin_(area.data()), cursor_(area.data()), end_(area.data() + area.size()) {}

    void put(std::uint32_t code, unsigned width) {
        pending_ |= std::uint64_t{code} << pending_bits_;
        pending_bits_ += width;
        while (pending_bits_ >= 8) {
            *cursor_++ = static_cast<std::uint8_t>(pending_);
            pending_ >>= 8;
            pending_bits_ -= 8;
        }
    }

    // Doubled codes, all of one width.
    void put_doubled(const std::uint16_t* codes, std::size_t count, unsigned width) {
        std::size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four codes of up to 11 bits join the fewer than 8 bits pending in one word; the
            // bytes above the whole ones hold the leftover bits and zeros, and the next store
            // writes over them.
            while (count - i >= 4 &&
                   end_ - cursor_ >= static_cast<std::ptrdiff_t>(sizeof pending_)) {
                for (std::size_t k = 0; k < 4; ++k) {
                    pending_ |= std::uint64_t{codes[i + k] / 2u} << pending_bits_;
                    pending_bits_ += width;
                }
                i += 4;
                std::memcpy(cursor_, &pending_, sizeof pending_);
                const unsigned whole_bits = pending_bits_ & ~7u;
                cursor_ += whole_bits / 8;
                pending_ >>= whole_bits;
                pending_bits_ -= whole_bits;
            }
        }
        for (; i < count; ++i) {
            put(codes[i] / 2u, width);
        }
    }

    // The bits that remain as one last byte, its higher bits 0.
    void finish() {
        if (pending_bits_ > 0) {
            *cursor_++ = static_cast<std::uint8_t>(pending_);
        }
    }

    std::size_t written() const { return static_cast<std::size_t>(cursor_ - begin_); }

private:
    std::uint8_t* begin_;
    std::uint8_t* cursor_;
    std::uint8_t* end_;
    std::uint64_t pending_ = 0;  // bits not yet written, fewer than 8 between codes
    unsigned pending_bits_ = 0;
};

// The codes at positions 1 to `count` after a CLEAR, each at the width of its position.
void pack_segment(BitPacker& packer, const std::uint16_t* codes, std::size_t count) {
    const std::size_t at_9 = count < 255 ? count : 255;
    const std::size_t at_10 = count <= 255 ? 0 : (count < 767 ? count : 767) - 255;
    packer.put_doubled(codes, at_9, 9);
    packer.put_doubled(codes + at_9, at_10, 10);
    packer.put_doubled(codes + at_9 + at_10, count - at_9 - at_10, 11);
}

// Sets every entry of a row to `value`, doubling the part already set, so that filling the table
// costs a few copies a row rather than a step per entry.
void fill_row(std::uint16_t* row, std::uint16_t value) {
    row[0] = value;
    for (std::size_t filled = 1; filled < kRowEntries;) {
        const std::size_t more = filled < kRowEntries - filled ? filled : kRowEntries - filled;
        std::memcpy(row + filled, row, more * sizeof *row);
        filled += more;
    }
}

}  // namespace

LzwEncoder::LzwEncoder() = default;

void LzwEncoder::prepare(std::size_t input_size) {
    if (!table_) {
        table_ = std::make_unique_for_overwrite<std::uint16_t[]>(256 * kRowEntries);
        for (std::size_t byte = 0; byte < 256; ++byte) {
            fill_row(table_.get() + byte * kRowEntries, static_cast<std::uint16_t>(twice(byte)));
        }
        places_ = std::make_unique_for_overwrite<std::uint32_t[]>(kLastCode + 2);
    }
    // Every code but CLEAR and END takes at least one byte of the input.
    if (codes_capacity_ < input_size + 1) {
        codes_capacity_ = input_size + 1;
        codes_ = std::make_unique_for_overwrite<std::uint16_t[]>(codes_capacity_);
    }
}

std::optional<std::size_t> LzwEncoder::encode(std::span<const std::uint8_t> input,
                                              std::span<std::uint8_t> output) {
    if (input.empty()) {
        if (output.size() < 3) {
            return std::nullopt;
        }
        BitPacker packer(output);
        packer.put(kClearCode, kFirstWidth);
        packer.put(kEndCode, kFirstWidth);
        packer.finish();
        return packer.written();
    }
    prepare(input.size());

    DictionaryPass pass{Table{reinterpret_cast<std::uint8_t*>(table_.get())}, places_.get(),
                        codes_.get()};
    std::size_t restarts = 0;
    const std::uint8_t* const bytes = input.data();
    const std::size_t size = input.size();
    std::size_t at = 1;
    pass.twice_pending = twice(bytes[0]);
    for (;;) {
        at = pass.run(bytes, at, size);
        if (!pass.full()) {
            break;
        }
        // The step that made the last code missed, so the pending string starts at its byte.
        const std::size_t pending_start = at - 1;
        // Full: the pending string grows while the dictionary knows it; the string that would
        // need a new code, or the end of the input (the reader defines an entry as it takes the
        // final code), writes CLEAR instead, and the input is taken up again at the first byte
        // of the pending string.
        while (at < size) {
            const std::size_t found = load_entry(pass.table.entry(bytes[at], pass.twice_pending));
            if (found < twice(256)) {
                break;
            }
            pass.twice_pending = found;
            ++at;
        }
        pass.empty();
        ++restarts;
        at = pending_start + 1;
        pass.twice_pending = twice(bytes[pending_start]);
    }
    pass.codes[pass.code_count++] = static_cast<std::uint16_t>(pass.twice_pending);
    pass.empty();

    // The stream: CLEAR, 1,791 codes and a CLEAR at the largest width per restart, the codes
    // after the last one, END at the width of the position after them.
    const std::size_t last_count = pass.code_count - restarts * kCodesBeforeClear;
    const std::size_t bits = kFirstWidth + restarts * (segment_bits(kCodesBeforeClear) + 11) +
                             segment_bits(last_count) +
                             width_at_position(static_cast<std::uint32_t>(last_count + 1));
    if ((bits + 7) / 8 > output.size()) {
        return std::nullopt;
    }
    BitPacker packer(output);
    packer.put(kClearCode, kFirstWidth);
    const std::uint16_t* codes = pass.codes;
    for (std::size_t restart = 0; restart < restarts; ++restart) {
        pack_segment(packer, codes, kCodesBeforeClear);
        codes += kCodesBeforeClear;
        packer.put(kClearCode, width_at_position(kFullTablePosition));
    }
    pack_segment(packer, codes, last_count);
    packer.put(kEndCode, width_at_position(static_cast<std::uint32_t>(last_count + 1)));
    packer.finish();
    return packer.written();
}

std::optional<std::size_t> lzw_encode(std::span<const std::uint8_t> input,
                                      std::span<std::uint8_t> output) {
    LzwEncoder encoder;
    return encoder.encode(input, output);
}

}  // namespace agi
