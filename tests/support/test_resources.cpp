/*
 * Builds test input for LZW coding and logic resources: noise, bytes free of repeated pairs, and
 * logics with one encrypted message. The last function pads noise with zeros and encodes each try
 * until both lengths agree. The same arguments give the same bytes from run to run.
 */
#include "support/test_resources.h"

#include <algorithm>
#include <optional>
#include <random>

#include "agi/codec/lzw_encoder.h"
#include "agi/codec/message_toggle.h"

namespace agi::test {

Bytes random_bytes(std::size_t size, std::uint32_t seed, unsigned distinct_values) {
    std::mt19937 random(seed);
    // Both bounds are inclusive, so distinct_values must be at least 1.
    std::uniform_int_distribution<unsigned> byte_value(0, distinct_values - 1);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(byte_value(random));
    }
    return bytes;
}

Bytes bytes_without_repeated_pairs(std::size_t size) {
    Bytes bytes;
    for (unsigned first = 0; first < 256 && bytes.size() < size; ++first) {
        bytes.push_back(static_cast<std::uint8_t>(first));
        for (unsigned second = first + 1; second < 256 && bytes.size() < size; ++second) {
            bytes.push_back(static_cast<std::uint8_t>(first));
            bytes.push_back(static_cast<std::uint8_t>(second));
        }
    }
    // One inner step adds two bytes and can pass size by one: for size 2 the bytes 0, 0 1 are cut
    // to 0 0.
    bytes.resize(size);
    return bytes;
}

Bytes logic_with_message(const Bytes& code, const std::string& message) {
    // Code length, code, one message: count, end of text, its offset, then the text.
    const std::size_t text_size = message.size() + 1;
    Bytes logic(2 + code.size() + 5 + text_size, 0);
    logic[0] = static_cast<std::uint8_t>(code.size());
    logic[1] = static_cast<std::uint8_t>(code.size() >> 8);
    std::copy(code.begin(), code.end(), logic.begin() + 2);
    const std::size_t section = 2 + code.size();
    logic[section] = 1;
    // Both numbers count from the byte after the count: for "hi" the end is 4 + 3 = 7 and the text
    // starts at 4. Only the low byte is set, so a message has at most 250 characters.
    logic[section + 1] = static_cast<std::uint8_t>(4 + text_size);
    logic[section + 3] = 4;
    std::copy(message.begin(), message.end(), logic.begin() + static_cast<long>(section + 5));
    toggle_messages(logic);
    return logic;
}

Bytes logic_whose_lzw_form_is_as_long(std::uint32_t seed, const std::string& message) {
    const Bytes noise = random_bytes(150, seed);
    for (std::size_t zeros = 0; zeros < 400; ++zeros) {
        Bytes code = noise;
        code.insert(code.end(), zeros, 0x00);
        Bytes logic = logic_with_message(code, message);
        Bytes plain = logic;
        toggle_messages(plain);
        Bytes area(65536);
        std::optional<std::size_t> length = lzw_encode(plain, area);
        if (length && *length == logic.size()) {
            return logic;
        }
    }
    return {};
}

}  // namespace agi::test
