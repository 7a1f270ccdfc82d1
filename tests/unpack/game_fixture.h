#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "unpack/game_files.h"

namespace agi::test {

using GameBytes = std::vector<std::uint8_t>;

// A game held in memory, written byte by byte by the tests: four runs of directory entries
// and the VOL files that exist.
struct GameFixture {
    std::array<GameBytes, 4> directories;
    std::array<std::optional<GameBytes>, kMaxVolFiles> vols;

    GameFiles files() const {
        GameFiles files;
        for (std::size_t i = 0; i < 4; ++i) {
            files.directories.values[i] = directories[i];
        }
        for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
            if (vols[n]) {
                files.vols[n] = std::span<const std::uint8_t>(*vols[n]);
            }
        }
        return files;
    }
};

inline GameBytes joined(std::initializer_list<GameBytes> parts) {
    GameBytes all;
    for (const GameBytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A version 2 record: 12 34, VOL byte, length, then the bytes.
inline GameBytes v2_record(std::uint8_t vol_byte, const GameBytes& bytes) {
    const auto length = static_cast<std::uint16_t>(bytes.size());
    return joined({{0x12, 0x34, vol_byte, static_cast<std::uint8_t>(length & 0xFF),
                    static_cast<std::uint8_t>(length >> 8)},
                   bytes});
}

// A version 3 record: 12 34, VOL byte (bit 7: packed picture), length, stored length, then the
// stored bytes.
inline GameBytes v3_record(std::uint8_t vol_byte, std::uint16_t length, const GameBytes& stored) {
    const auto stored_length = static_cast<std::uint16_t>(stored.size());
    return joined(
        {{0x12, 0x34, vol_byte, static_cast<std::uint8_t>(length & 0xFF),
          static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(stored_length & 0xFF),
          static_cast<std::uint8_t>(stored_length >> 8)},
         stored});
}

inline GameBytes v3_stored(std::uint8_t vol, const GameBytes& bytes) {
    return v3_record(vol, static_cast<std::uint16_t>(bytes.size()), bytes);
}

// The LZW stream of the one byte 'A': CLEAR, 0x41, END in 9 bits each, least significant bit
// first.
inline const GameBytes kLzwOfA{0x00, 0x83, 0x04, 0x04};

// The picture F0 05 F2 03 FF packed: the colour bytes after F0 and F2 become single nibbles.
inline const GameBytes kPicture{0xF0, 0x05, 0xF2, 0x03, 0xFF};
inline const GameBytes kPackedPicture{0xF0, 0x5F, 0x23, 0xFF};

}  // namespace agi::test
