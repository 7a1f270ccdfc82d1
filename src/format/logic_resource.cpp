/*
 * Takes a logic resource apart into its code and plain messages, and puts one together from them.
 * split_logic compares the lengths and offsets it reads with the size of the resource before it
 * follows them, and gives up at the first that does not fit. join_logic writes the slots while the
 * plain text grows beside them, then fills in the end of the text and encrypts it as a whole. Both
 * count offsets from base, the byte after the message count.
 */
#include "format/logic_resource.h"

#include <algorithm>

#include "agi/codec/message_toggle.h"

namespace agi {
namespace {

// Reads bytes at and at + 1 without a range check, so callers make sure first that both exist.
std::size_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::size_t>(bytes[at] | (bytes[at + 1] << 8));
}

void append_le16(std::vector<std::uint8_t>& bytes, std::size_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

Result<LogicParts, LogicLayoutError> split_logic(std::span<const std::uint8_t> logic) {
    if (logic.size() < 2) {
        return Failure{LogicLayoutError::no_code_length};
    }
    const std::size_t code_length = le16(logic, 0);
    if (2 + code_length > logic.size()) {
        return Failure{LogicLayoutError::code_past_end};
    }
    const std::size_t section = 2 + code_length;
    if (section + 3 > logic.size()) {
        return Failure{LogicLayoutError::no_message_section};
    }
    const std::size_t count = logic[section];
    const std::size_t base = section + 1;
    // With 10 bytes of code and 2 slots, section is 12, base is 13 and the text starts at 13 + 2 +
    // 4 = 19.
    const std::size_t text_start = base + 2 + 2 * count;
    if (text_start > logic.size()) {
        return Failure{LogicLayoutError::slots_past_end};
    }
    const std::size_t text_end = base + le16(logic, base);
    if (text_end < text_start || text_end > logic.size()) {
        return Failure{LogicLayoutError::text_end_outside};
    }
    std::vector<std::uint8_t> text(logic.begin() + static_cast<std::ptrdiff_t>(text_start),
                                   logic.begin() + static_cast<std::ptrdiff_t>(text_end));
    // Decrypted in one go before it is cut up, because the key does not restart at a message.
    toggle_text(text);

    // The code is a view into the caller's bytes, which must outlive the parts; the messages are
    // copies.
    LogicParts parts{logic.subspan(2, code_length), {}};
    parts.messages.reserve(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        const std::size_t offset = le16(logic, base + 2 + 2 * slot);
        if (offset == 0) {
            parts.messages.emplace_back();
            continue;
        }
        if (base + offset < text_start || base + offset >= text_end) {
            return Failure{LogicLayoutError::message_outside_text};
        }
        // Offsets count from base but text begins at text_start: in the example above, offset 6
        // gives index 0.
        const auto start = text.begin() + static_cast<std::ptrdiff_t>(base + offset - text_start);
        const auto end = std::find(start, text.end(), std::uint8_t{0});
        if (end == text.end()) {
            return Failure{LogicLayoutError::message_unterminated};
        }
        parts.messages.emplace_back(std::string(start, end));
    }
    return parts;
}

std::vector<std::uint8_t> join_logic(std::span<const std::uint8_t> code,
                                     const LogicMessages& messages) {
    std::size_t text_size = 0;
    for (const std::optional<std::string>& message : messages) {
        text_size += message ? message->size() + 1 : 0;
    }
    std::vector<std::uint8_t> logic(2 + code.size());
    logic.reserve(2 + code.size() + 3 + 2 * messages.size() + text_size);
    logic[0] = static_cast<std::uint8_t>(code.size() & 0xFF);
    logic[1] = static_cast<std::uint8_t>((code.size() >> 8) & 0xFF);
    std::copy(code.begin(), code.end(), logic.begin() + 2);
    logic.push_back(static_cast<std::uint8_t>(messages.size()));
    const std::size_t base = logic.size();
    append_le16(logic, 0);  // the end of the text, known below
    std::vector<std::uint8_t> text;
    // The first message follows the end field and the slots, so two slots give it offset 6.
    std::size_t offset = 2 + 2 * messages.size();
    for (const std::optional<std::string>& message : messages) {
        append_le16(logic, message ? offset + text.size() : 0);
        if (message) {
            text.insert(text.end(), message->begin(), message->end());
            text.push_back(0);
        }
    }
    offset += text.size();
    logic[base] = static_cast<std::uint8_t>(offset & 0xFF);
    logic[base + 1] = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
    toggle_text(text);
    logic.insert(logic.end(), text.begin(), text.end());
    return logic;
}

}  // namespace agi
