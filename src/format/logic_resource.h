#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace agi {

// The layout of a logic resource:
//   0        code length C (16 bits, little-endian), then C bytes of code
//   2+C      number N of message slots
//   3+C      end E of the text area, counted from 3+C (16 bits)
//   5+C      N slot offsets (16 bits, counted from 3+C); slot k holds message k+1, 0 for none
//   5+C+2N   the text area: each message ending in a 0 byte, the whole area XOR-encrypted
//            with the text key, the key running on across messages
//   3+C+E    the end of the resource
// Compilers write the messages in the order of their numbers, back to back, and N is the
// highest number defined.

// A logic's messages by number: entry k is message k+1, or nothing where that number is not
// defined (an empty defined message is an empty text).
using LogicMessages = std::vector<std::optional<std::string>>;

inline constexpr std::size_t kMaxLogicMessages = 255;
inline constexpr std::size_t kMaxLogicSize = 65535;

struct LogicParts {
    std::span<const std::uint8_t> code;
    LogicMessages messages;  // N entries
};

enum class LogicLayoutError {
    no_code_length,        // shorter than the 2 bytes of the code length
    code_past_end,         // the code runs past the end of the resource
    no_message_section,    // no room after the code for the count and the end of the text
    slots_past_end,        // the slot offsets run past the end of the resource
    text_end_outside,      // the end of the text area is before its start or past the end
    message_outside_text,  // a slot points outside the text area
    message_unterminated,  // a message has no 0 byte before the end of the text area
};

// The code and the decrypted messages, as an interpreter reads them. Bytes after the text area
// are passed over.
Result<LogicParts, LogicLayoutError> split_logic(std::span<const std::uint8_t> logic);

// The resource a compiler writes for this code and these messages (at most 255 of them; the
// last entry defined), which may be longer than a resource can be.
std::vector<std::uint8_t> join_logic(std::span<const std::uint8_t> code,
                                     const LogicMessages& messages);

}  // namespace agi
