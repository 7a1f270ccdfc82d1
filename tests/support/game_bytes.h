#pragma once

// The bytes of game files, written out by hand for the tests of every layer: directory entries
// and VOL records as a game holds them, so that a test states its input (or the output it
// expects) without going through the code under test.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "common/header_version.h"
#include "support/test_support.h"

namespace agi::test {

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// One directory entry: the VOL number in the high nibble of the first byte, then the offset's
// 20 bits, most significant first.
inline Bytes entry(int vol, std::uint32_t offset) {
    return {static_cast<std::uint8_t>((vol << 4) | (offset >> 16)),
            static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset)};
}

inline const Bytes kEmptyEntry{0xFF, 0xFF, 0xFF};

// A directory file whose entry n names VOL file `vols[n]` at offset 0, or is empty for -1. A
// build takes only the VOL number from an entry.
inline Bytes entries_in_vols(const std::vector<int>& vols) {
    Bytes bytes;
    for (int vol : vols) {
        const Bytes one = vol < 0 ? kEmptyEntry : entry(vol, 0);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

// A version 2 record: 12 34, VOL byte, length, then the bytes.
inline Bytes v2_record(std::uint8_t vol_byte, const Bytes& bytes) {
    const auto length = static_cast<std::uint16_t>(bytes.size());
    return concat({{0x12, 0x34, vol_byte, static_cast<std::uint8_t>(length & 0xFF),
                    static_cast<std::uint8_t>(length >> 8)},
                   bytes});
}

// A version 3 record: 12 34, VOL byte (bit 7: packed picture), length, stored length, then the
// stored bytes.
inline Bytes v3_record(std::uint8_t vol_byte, std::uint16_t length, const Bytes& stored) {
    const auto stored_length = static_cast<std::uint16_t>(stored.size());
    return concat(
        {{0x12, 0x34, vol_byte, static_cast<std::uint8_t>(length & 0xFF),
          static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(stored_length & 0xFF),
          static_cast<std::uint8_t>(stored_length >> 8)},
         stored});
}

// A version 3 record of bytes stored as they are.
inline Bytes v3_stored(std::uint8_t vol, const Bytes& bytes) {
    return v3_record(vol, static_cast<std::uint16_t>(bytes.size()), bytes);
}

// A record of bytes stored as they are, in either header version.
inline Bytes stored_record(HeaderVersion version, std::uint8_t vol, const Bytes& bytes) {
    return version == HeaderVersion::v2 ? v2_record(vol, bytes) : v3_stored(vol, bytes);
}

// The LZW stream of the one byte 'A': CLEAR, 0x41, END in 9 bits each, least significant bit
// first.
inline const Bytes kLzwOfA{0x00, 0x83, 0x04, 0x04};

// The picture F0 05 F2 03 FF packed: the colour bytes after F0 and F2 become single nibbles.
inline const Bytes kUnpackedPicture{0xF0, 0x05, 0xF2, 0x03, 0xFF};
inline const Bytes kPackedPicture{0xF0, 0x5F, 0x23, 0xFF};

}  // namespace agi::test
