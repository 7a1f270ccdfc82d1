/*
 * Translates a record header to and from its bytes in either version. The version is not stored in
 * the bytes, so decode has to be told which one to expect.
 */
#include "format/vol_record_header.h"

namespace agi {

std::size_t VolRecordHeader::encode(std::span<std::uint8_t, kMaxSize> out) const {
    std::uint8_t vol_byte = static_cast<std::uint8_t>(vol & 0xFF);
    // VOL 3 with a packed picture is written as 0x83; in version 2 the flag is left out even when
    // packed_picture is set.
    if (version == HeaderVersion::v3 && packed_picture) {
        vol_byte |= kPictureFlag;
    }
    out[0] = kSignature0;
    out[1] = kSignature1;
    out[2] = vol_byte;
    out[3] = static_cast<std::uint8_t>(length & 0xFF);
    out[4] = static_cast<std::uint8_t>(length >> 8);
    if (version == HeaderVersion::v3) {
        out[5] = static_cast<std::uint8_t>(stored_length & 0xFF);
        out[6] = static_cast<std::uint8_t>(stored_length >> 8);
    }
    return size();
}

std::optional<VolRecordHeader> VolRecordHeader::decode(std::span<const std::uint8_t> bytes,
                                                       HeaderVersion version) {
    // The size is tested first, so no byte is read past the end of a short span.
    if (bytes.size() < size_for(version) || bytes[0] != kSignature0 || bytes[1] != kSignature1) {
        return std::nullopt;
    }
    VolRecordHeader header;
    header.version = version;
    header.length = static_cast<std::uint16_t>(bytes[3] | (bytes[4] << 8));
    if (version == HeaderVersion::v3) {
        header.vol = bytes[2] & ~kPictureFlag & 0xFF;
        header.packed_picture = (bytes[2] & kPictureFlag) != 0;
        header.stored_length = static_cast<std::uint16_t>(bytes[5] | (bytes[6] << 8));
    } else {
        // Version 2 has no flag, so all eight bits are the number: 0x83 is VOL 131 here, but VOL 3
        // with a packed picture in version 3.
        header.vol = bytes[2];
        // Filled in so that callers can use stored_length for both versions.
        header.stored_length = header.length;
    }
    return header;
}

}  // namespace agi
