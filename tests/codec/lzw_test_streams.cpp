#include "lzw_test_streams.h"

#include <map>
#include <random>
#include <utility>

namespace agi::test {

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
        const unsigned width = first ? 9 : reader_width(position + 1);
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
    constexpr std::size_t kRunLength = 1 + 2 + 3 + 4;
    const std::uint32_t before_run =
        pending_is_last_assigned ? next_code - kRunStrings - 1 : next_code;

    std::mt19937 random(next_code);
    std::uniform_int_distribution<int> byte_value(0, 254);
    Bytes input;
    Parser parser;
    while (parser.state().next_code < before_run) {
        input.push_back(static_cast<std::uint8_t>(byte_value(random)));
        parser.take(input.back());
    }
    if (pending_is_last_assigned) {
        input.insert(input.end(), kRunLength, kRunByte);
    }
    return input;
}

}  // namespace agi::test
