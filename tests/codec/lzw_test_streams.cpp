/*
 * Splits LZW streams into codes and joins codes into streams one bit at a time, and builds the
 * inputs for the encoder tests. Reading and writing both take a code's width from its position
 * since the last CLEAR, so they agree on the layout. A separate greedy parse tracks codes without
 * producing a stream, which lets an input be grown until a chosen code is next. The named lists at
 * the end gather such inputs with fixed and random ones.
 */
#include "lzw_test_streams.h"

#include <map>
#include <numeric>
#include <random>
#include <utility>

namespace agi::test {

// At position p after a CLEAR an encoder assigns code 257 + p, and the width grows once that
// passes a power of two: position 256 gives 513, past 512, so it is the first in 10 bits; position
// 768 gives 1,025 and is the first in 11.
unsigned reader_width(std::uint32_t position) {
    if (position <= 255) {
        return 9;
    }
    return position <= 767 ? 10 : 11;
}

CodeList read_codes(std::span<const std::uint8_t> stream) {
    CodeList list;
    const std::size_t total_bits = stream.size() * 8;
    std::uint32_t position = 0;
    bool first = true;
    for (;;) {
        // The width is needed before the code is known, so a later CLEAR is still taken at the
        // running width; only the code after it drops back to 9 bits.
        const unsigned width = first ? 9 : reader_width(position + 1);
        // Leftover bits too few for a code are not counted in list.bits, and a stream cut short
        // comes back without kEnd.
        if (list.bits + width > total_bits) {
            return list;
        }
        std::uint32_t code = 0;
        for (unsigned bit = 0; bit < width; ++bit) {
            const std::size_t at = list.bits + bit;
            code |= static_cast<std::uint32_t>((stream[at / 8] >> (at % 8)) & 1) << bit;
        }
        list.bits += width;
        list.codes.push_back(code);
        position = (first || code == kClear) ? 0 : position + 1;
        first = false;
        if (code == kEnd) {
            return list;
        }
    }
}

Bytes write_codes(std::span<const std::uint32_t> codes) {
    Bytes stream;
    std::size_t bits = 0;
    std::uint32_t position = 0;
    bool first = true;
    for (const std::uint32_t code : codes) {
        const unsigned width = first ? 9 : reader_width(position + 1);
        for (unsigned bit = 0; bit < width; ++bit, ++bits) {
            // Each byte starts as zero when its first bit is due, which also pads the last one:
            // {256, 257} takes 18 bits and gives 00 03 02.
            if (bits % 8 == 0) {
                stream.push_back(0);
            }
            stream.back() |= static_cast<std::uint8_t>(((code >> bit) & 1) << (bits % 8));
        }
        position = (first || code == kClear) ? 0 : position + 1;
        first = false;
    }
    return stream;
}

namespace {

class Parser {
public:
    void take(std::uint8_t byte) {
        if (!started_) {
            state_.pending_code = byte;
            started_ = true;
            return;
        }
        const auto key = std::make_pair(state_.pending_code, byte);
        const auto found = strings_.find(key);
        if (found != strings_.end()) {
            state_.pending_code = found->second;
            return;
        }
        // At most one code is assigned per byte. Of three 0x41 bytes, the second gives (65, 65)
        // code 258 and the third finds it, leaving 258 pending.
        strings_.emplace(key, state_.next_code++);
        state_.pending_code = byte;
    }

    const ParseState& state() const { return state_; }

private:
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::uint32_t> strings_;
    ParseState state_;
    bool started_ = false;
};

}  // namespace

ParseState parse(std::span<const std::uint8_t> input) {
    Parser parser;
    for (const std::uint8_t byte : input) {
        parser.take(byte);
    }
    return parser.state();
}

Bytes input_ending_at_next_code(std::uint32_t next_code, bool pending_is_last_assigned) {
    // A run of a byte that the random part never holds: its strings are one byte longer each
    // time, and the run ends on the longest, which was given the last code.
    constexpr std::uint8_t kRunByte = 0xFF;
    constexpr std::uint32_t kRunStrings = 3;
    // For next_code 512 the random part stops at 508. The first run byte completes string 508,
    // then runs of 2, 3 and 4 bytes become 509, 510 and 511, and the last 4 bytes match 511,
    // leaving it pending.
    constexpr std::size_t kRunLength = 1 + 2 + 3 + 4;
    const std::uint32_t before_run =
        pending_is_last_assigned ? next_code - kRunStrings - 1 : next_code;

    std::mt19937 random(next_code);
    std::uniform_int_distribution<int> byte_value(0, 254);
    Bytes input;
    Parser parser;
    // The count rises by at most one per byte, so the loop stops exactly at before_run.
    while (parser.state().next_code < before_run) {
        input.push_back(static_cast<std::uint8_t>(byte_value(random)));
        parser.take(input.back());
    }
    if (pending_is_last_assigned) {
        input.insert(input.end(), kRunLength, kRunByte);
    }
    return input;
}

std::vector<NamedInput> shaped_lzw_inputs() {
    Bytes all_values(256);
    std::iota(all_values.begin(), all_values.end(), 0);
    Bytes all_values_repeated;
    for (int i = 0; i < 40; ++i) {
        all_values_repeated.insert(all_values_repeated.end(), all_values.begin(), all_values.end());
    }
    Bytes runs;
    // Lengths go 1, 4, 13, 40, 121, 364 and stay within 1 to 997; the added 1 keeps them from
    // reaching zero, which would stall the loop. The byte value is the length's low 8 bits.
    for (unsigned length = 1; runs.size() < 30000; length = length * 3 % 997 + 1) {
        runs.insert(runs.end(), length, static_cast<std::uint8_t>(length));
    }
    return {
        {"all 256 values", all_values},
        {"all 256 values 40 times", all_values_repeated},
        {"runs of varied length", runs},
        {"one long run", Bytes(65535, 0x00)},
        {"two symbols", random_bytes(65535, 1, 2)},
        {"four symbols", random_bytes(20000, 2, 4)},
        {"random", random_bytes(65535, 3)},
        {"short random", random_bytes(17, 4)},
    };
}

std::vector<NamedInput> lzw_edge_inputs() {
    std::vector<NamedInput> inputs = {
        {"empty", {}},
        {"one byte", {0x41}},
        {"two bytes", {0x41, 0x42}},
        {"16 zero bytes", Bytes(16, 0x00)},
        {"TOBEORNOT", {'T', 'O', 'B', 'E', 'O', 'R', 'N', 'O', 'T', 'T', 'O', 'B',
                       'E', 'O', 'R', 'T', 'O', 'B', 'E', 'O', 'R', 'N', 'O', 'T'}},
        {"run of 300", Bytes(300, 0x61)},
        {"fills the dictionary", random_bytes(40000, 7, 64)},
    };
    // The returned vector is a temporary that lives until the loop ends, so its elements can be
    // moved from.
    for (NamedInput& shaped : shaped_lzw_inputs()) {
        inputs.push_back(std::move(shaped));
    }
    for (std::size_t size = 1; size <= 65535; size = size * 2 + 3) {
        inputs.push_back({"random of " + std::to_string(size),
                          random_bytes(size, static_cast<std::uint32_t>(size), 16)});
    }
    // At 512 the final code is the last in 9 bits, at 513 the first in 10; at 2049 no code is left
    // and a CLEAR must come first.
    for (const std::uint32_t next_code : {512u, 513u, 1024u, 1025u, 2048u, 2049u}) {
        for (const bool pending_is_last_assigned : {false, true}) {
            inputs.push_back({"ending at next code " + std::to_string(next_code) +
                                  (pending_is_last_assigned ? ", pending the last code" : ""),
                              input_ending_at_next_code(next_code, pending_is_last_assigned)});
        }
    }
    return inputs;
}

}  // namespace agi::test
