#include "agi/codec/picture_packer.h"

#include <bit>
#include <cstring>

namespace agi {

namespace {

bool is_colour_command(std::uint8_t byte) {
    return byte == 0xF0 || byte == 0xF2;
}

// The scans below look at each byte with the one before it and carry nothing else from one byte
// to the next, so that the compiler can take many bytes at a time.
std::size_t packed_length(std::span<const std::uint8_t> input) {
    // Every colour command but a last byte is followed by a colour byte.
    std::size_t colour_bytes = 0;
    for (std::size_t i = 0; i + 1 < input.size(); ++i) {
        colour_bytes += is_colour_command(input[i]) ? 1u : 0u;
    }
    // Two colour nibbles fill one byte; an odd one leaves a half byte that counts whole.
    return input.size() - colour_bytes / 2;
}

// Packs into an area known to be large enough.
std::size_t pack_into(std::span<const std::uint8_t> input, std::uint8_t* output) {
    std::uint8_t* cursor = output;
    bool half_byte = false;  // the high half of *cursor is filled, its low half free
    bool colour_next = false;
    for (const std::uint8_t byte : input) {
        const bool colour_byte = colour_next;
        colour_next = is_colour_command(byte);
        if (colour_byte) {
            if (half_byte) {
                *cursor++ |= byte & 0x0F;
            } else {
                *cursor = static_cast<std::uint8_t>(byte << 4);
            }
            half_byte = !half_byte;
        } else if (half_byte) {
            *cursor++ |= byte >> 4;
            *cursor = static_cast<std::uint8_t>(byte << 4);
        } else {
            *cursor++ = byte;
        }
    }
    return static_cast<std::size_t>(cursor - output) + (half_byte ? 1 : 0);
}

}  // namespace

std::optional<std::size_t> pack_picture(std::span<const std::uint8_t> input,
                                        std::span<std::uint8_t> output) {
    if (output.size() < input.size() && output.size() < packed_length(input)) {
        return std::nullopt;
    }
    return pack_into(input, output.data());
}

bool picture_packs_losslessly(std::span<const std::uint8_t> picture) {
    bool too_large = false;
    for (std::size_t i = 1; i < picture.size(); ++i) {
        too_large |= is_colour_command(picture[i - 1]) && picture[i] > 0x0F;
    }
    return !too_large;
}

// Eight bytes as one number, the first byte the highest.
std::uint64_t load_high_first(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    return word;
}

void store_high_first(std::uint8_t* at, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    std::memcpy(at, &word, sizeof word);
}

// Whether any of eight bytes is a colour command: a byte with bit 1 set is 0xF2 only when it was
// 0xF0 or 0xF2, and a byte that is 0 after the XOR sets its high bit in the subtraction.
bool holds_colour_command(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    const std::uint64_t marked = (word | 2 * kOnes) ^ (0xF2 * kOnes);
    return ((marked - kOnes) & ~marked & (0x80 * kOnes)) != 0;
}

// The packed stream is read with the place of its next half byte: the high half of *in, or when
// `half_byte` its low half. A byte read is written as it stands; a colour command's colour byte
// is one half byte. Between colour commands eight bytes are taken at a time.
PictureUnpackResult unpack_picture(std::span<const std::uint8_t> input,
                                   std::span<std::uint8_t> output) {
    const std::uint8_t* in = input.data();
    const std::uint8_t* const in_end = in + input.size();
    std::uint8_t* out = output.data();
    std::uint8_t* const out_end = out + output.size();
    bool half_byte = false;
    while (out != out_end) {
        if (!half_byte) {
            while (in_end - in >= 8 && out_end - out >= 8) {
                const std::uint64_t word = load_high_first(in);
                if (holds_colour_command(word)) {
                    break;
                }
                store_high_first(out, word);
                in += 8;
                out += 8;
            }
            if (out == out_end || in == in_end) {
                break;
            }
            const std::uint8_t byte = *in++;
            *out++ = byte;
            if (!is_colour_command(byte)) {
                continue;
            }
            if (out == out_end || in == in_end) {
                break;
            }
            *out++ = static_cast<std::uint8_t>(*in >> 4);
            half_byte = true;
        } else {
            while (in_end - in >= 9 && out_end - out >= 8) {
                const std::uint64_t word = (load_high_first(in) << 4) | (std::uint64_t{in[8]} >> 4);
                if (holds_colour_command(word)) {
                    break;
                }
                store_high_first(out, word);
                in += 8;
                out += 8;
            }
            if (out == out_end || in_end - in < 2) {
                break;
            }
            const auto byte = static_cast<std::uint8_t>((in[0] << 4) | (in[1] >> 4));
            ++in;
            *out++ = byte;
            if (!is_colour_command(byte)) {
                continue;
            }
            if (out == out_end) {
                break;
            }
            *out++ = static_cast<std::uint8_t>(*in++ & 0x0F);
            half_byte = false;
        }
    }
    const auto whole_bytes = static_cast<std::size_t>(in - input.data());
    return {static_cast<std::size_t>(out - output.data()), whole_bytes + (half_byte ? 1u : 0u)};
}

}  // namespace agi
