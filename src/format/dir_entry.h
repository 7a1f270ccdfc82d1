#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace agi {

// One 3-byte directory entry: the VOL number in the high nibble of byte 0, then the 20-bit
// record offset, most significant part first. Byte 0 of 0xFF marks an unused entry.
struct DirEntry {
    static constexpr std::size_t kSize = 3;
    static constexpr int kMaxVol = 15;
    static constexpr std::uint32_t kMaxOffset = 0xFFFFF;

    int vol = 0;
    std::uint32_t offset = 0;

    using Bytes = std::array<std::uint8_t, kSize>;
    static constexpr Bytes kEmptyBytes{0xFF, 0xFF, 0xFF};

    // Empty when byte 0 is 0xFF; the other bytes of an empty entry do not matter.
    static std::optional<DirEntry> decode(std::span<const std::uint8_t, kSize> bytes);

    // Whether an entry can point at a record there. VOL 15 at offset 15 * 65536 or more would
    // give byte 0 the value 0xFF, which every reader takes as an unused entry.
    static bool addressable(int vol, std::uint64_t offset);

    // Only for addressable entries.
    Bytes encode() const;
};

}  // namespace agi
