/*
 * XORs bytes in place with the repeating text key, starting anywhere in the key and wrapping round
 * at its end.
 */
#include "format/message_encryption.h"

namespace agi {

void toggle_encryption(std::span<std::uint8_t> bytes, std::size_t key_start) {
    std::size_t key = key_start % kTextKey.size();
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(byte ^ static_cast<std::uint8_t>(kTextKey[key]));
        key = key + 1 == kTextKey.size() ? 0 : key + 1;
    }
}

}  // namespace agi
