#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace agi {

// In a picture the commands 0xF0 and 0xF2 are each followed by a colour number of 4 bits. The
// packer stores each byte that follows a 0xF0 or 0xF2 byte (a colour byte) as one nibble and
// every other byte as two, in one nibble stream, high nibble of each output byte first.

// Returns the packed length (a half-filled last byte counts whole), or nothing when it would not
// fit `output`. An output as large as the input always suffices.
std::optional<std::size_t> pack_picture(std::span<const std::uint8_t> input,
                                        std::span<std::uint8_t> output);

// Whether packing keeps every byte: every colour byte is at most 0x0F. (A 0xF0 or 0xF2 that is
// itself a colour byte also makes the next byte a colour byte.)
bool picture_packs_losslessly(std::span<const std::uint8_t> picture);

struct PictureUnpackResult {
    std::size_t written = 0;   // bytes produced into `output`
    std::size_t consumed = 0;  // input bytes used, a half-used last byte counted whole
};

// Reverses pack_picture: produces bytes until `output` is full (the record's resource length)
// or the input holds no further whole byte or colour nibble. Never reads past `input` or writes
// past `output`.
PictureUnpackResult unpack_picture(std::span<const std::uint8_t> input,
                                   std::span<std::uint8_t> output);

}  // namespace agi
