#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace agi {

// The key with which the interpreter encrypts the message text of a logic and an OBJECT file.
inline constexpr std::string_view kMessageKey = "Avis Durgan";

// XORs `bytes` with the repeating key, in place, the first byte with the first key byte: the
// encryption of a logic's message text and of an OBJECT file, undone by applying it again.
void toggle_text(std::span<std::uint8_t> bytes);

// XORs the message text area of a logic with the repeating key, in place: applied to encrypted
// text it gives plain text, applied twice it restores the bytes. The logic is read as
//   0       code length L (16 bits, little-endian), the code follows
//   L+2     number N of messages
//   L+3     a 16-bit field, passed over
//   L+5     N 16-bit message entries, passed over
//   L+5+2N  message text, to the end of the logic
// The key index runs on through the whole text area; it does not restart at each message.
// A logic whose text area would start at or past its end is left as it is.
void toggle_messages(std::span<std::uint8_t> logic);

}  // namespace agi
