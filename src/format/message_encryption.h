#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace agi {

// The key with which games encrypt the message text of a logic and their OBJECT files.
inline constexpr std::string_view kTextKey = "Avis Durgan";

// XORs the bytes with the repeating key, the first byte with key byte `key_start` mod 11:
// applied to encrypted bytes it gives plain ones, applied twice it restores them.
void toggle_encryption(std::span<std::uint8_t> bytes, std::size_t key_start);

}  // namespace agi
