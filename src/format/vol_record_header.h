#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/header_version.h"

namespace agi {

// The header in front of every record of a VOL file, little-endian:
//   version 2: 12 34, VOL byte, resource length (16 bits)                      5 bytes
//   version 3: 12 34, VOL byte, resource length, stored length (16 bits each)  7 bytes
// In version 3, bit 7 of the VOL byte marks a nibble-packed picture.
struct VolRecordHeader {
    static constexpr std::size_t kMaxSize = 7;
    static constexpr std::uint8_t kSignature0 = 0x12;
    static constexpr std::uint8_t kSignature1 = 0x34;
    static constexpr std::uint8_t kPictureFlag = 0x80;

    HeaderVersion version = HeaderVersion::v2;
    int vol = 0;                      // without the picture flag
    bool packed_picture = false;      // version 3 only
    std::uint16_t length = 0;         // the resource's length
    std::uint16_t stored_length = 0;  // bytes that follow the header; equals length in version 2

    static constexpr std::size_t size_for(HeaderVersion version) {
        return version == HeaderVersion::v3 ? 7 : 5;
    }
    std::size_t size() const { return size_for(version); }

    // Writes size() bytes to the front of `out`, which holds at least kMaxSize bytes.
    std::size_t encode(std::span<std::uint8_t, kMaxSize> out) const;

    // Nothing when `bytes` is shorter than the header or the signature differs.
    static std::optional<VolRecordHeader> decode(std::span<const std::uint8_t> bytes,
                                                 HeaderVersion version);
};

}  // namespace agi
