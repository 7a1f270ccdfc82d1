#include "agi/codec/message_toggle.h"

#include <cstddef>

namespace agi {

void toggle_text(std::span<std::uint8_t> bytes) {
    // A whole key at a time, so that no byte needs its place in the key worked out.
    std::size_t p = 0;
    for (; bytes.size() - p >= kMessageKey.size(); p += kMessageKey.size()) {
        for (std::size_t k = 0; k < kMessageKey.size(); ++k) {
            bytes[p + k] ^= static_cast<std::uint8_t>(kMessageKey[k]);
        }
    }
    for (std::size_t k = 0; p < bytes.size(); ++p, ++k) {
        bytes[p] ^= static_cast<std::uint8_t>(kMessageKey[k]);
    }
}

void toggle_messages(std::span<std::uint8_t> logic) {
    if (logic.size() < 2) {
        return;
    }
    // Positions are computed at full width: a 16-bit code length near 65535 must not wrap
    // around to a position inside the code.
    const std::size_t code_length = logic[0] | (static_cast<std::size_t>(logic[1]) << 8);
    const std::size_t message_section = code_length + 2;
    if (message_section >= logic.size()) {
        return;
    }
    const std::size_t message_count = logic[message_section];
    const std::size_t text_start = message_section + 2 * message_count + 3;
    if (text_start >= logic.size()) {
        return;
    }
    toggle_text(logic.subspan(text_start));
}

}  // namespace agi
