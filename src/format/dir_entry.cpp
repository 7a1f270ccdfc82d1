/*
 * Packs a VOL number and a 20-bit offset into three bytes and unpacks them again; callers check
 * addressable before encoding, since encode does not report values that do not fit.
 */
#include "format/dir_entry.h"

namespace agi {

std::optional<DirEntry> DirEntry::decode(std::span<const std::uint8_t, kSize> bytes) {
    if (bytes[0] == 0xFF) {
        return std::nullopt;
    }
    DirEntry entry;
    entry.vol = bytes[0] >> 4;
    // Bytes 31 23 45 (hex) give VOL 3 and offset 0x12345.
    entry.offset = (static_cast<std::uint32_t>(bytes[0] & 0x0F) << 16) |
                   (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[2];
    return entry;
}

bool DirEntry::addressable(int vol, std::uint64_t offset) {
    if (vol < 0 || vol > kMaxVol || offset > kMaxOffset) {
        return false;
    }
    return !(vol == kMaxVol && (offset >> 16) == 0x0F);
}

DirEntry::Bytes DirEntry::encode() const {
    return {
        static_cast<std::uint8_t>((static_cast<std::uint32_t>(vol) << 4) | ((offset >> 16) & 0x0F)),
        static_cast<std::uint8_t>((offset >> 8) & 0xFF), static_cast<std::uint8_t>(offset & 0xFF)};
}

}  // namespace agi
