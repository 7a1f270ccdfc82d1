#include "agi/codec/picture_packer.h"

#include <bit>
#include <cstring>

namespace agi {

namespace {

bool is_colour_command(std::uint8_t byte) {
    return byte == 0xF0 || byte == 0xF2;
}

constexpr std::uint64_t kOnes = 0x0101010101010101;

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

// Eight bytes as one number, the first byte the lowest.
std::uint64_t load_low_first(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// The bytes of `word` that were 0xF0 or 0xF2 are 0 after this: bit 1 set, a byte is 0xF2 only
// when it was one of the two.
std::uint64_t colour_commands_zeroed(std::uint64_t word) {
    return (word | 2 * kOnes) ^ (0xF2 * kOnes);
}

// Whether any of eight bytes is a colour command: a byte that is 0 after the XOR sets its high
// bit in the subtraction.
bool holds_colour_command(std::uint64_t word) {
    const std::uint64_t marked = colour_commands_zeroed(word);
    return ((marked - kOnes) & ~marked & (0x80 * kOnes)) != 0;
}

// The high bit of each byte of a word loaded low first that is a colour command, exact in every
// byte (the subtraction above may mark a byte above a marked one too).
std::uint64_t colour_command_bits(std::uint64_t word) {
    const std::uint64_t marked = colour_commands_zeroed(word);
    return ~(((marked & 0x7F * kOnes) + 0x7F * kOnes) | marked | 0x7F * kOnes);
}

// The scan looks at each byte with the one before it and carries nothing else from one byte to
// the next, so that the compiler can take many bytes at a time.
std::size_t packed_length(std::span<const std::uint8_t> input) {
    // Every colour command but a last byte is followed by a colour byte.
    std::size_t colour_bytes = 0;
    for (std::size_t i = 0; i + 1 < input.size(); ++i) {
        colour_bytes += is_colour_command(input[i]) ? 1u : 0u;
    }
    // Two colour nibbles fill one byte; an odd one leaves a half byte that counts whole.
    return input.size() - colour_bytes / 2;
}

// Packs into `output`, which holds at least the packed length. The output is written with the
// place of its next half byte: *out, or when `half_byte` the low half of *out, whose high half
// is filled. Between colour commands eight bytes are taken at a time where the output has room
// for all eight: they are stored, and the place moves past those before the first colour
// command among them.
std::size_t pack_into(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    const std::uint8_t* in = input.data();
    const std::uint8_t* const in_end = in + input.size();
    std::uint8_t* out = output.data();
    std::uint8_t* const out_end = out + output.size();
    bool half_byte = false;
    while (in != in_end) {
        if (!half_byte) {
            while (in_end - in >= 8 && out_end - out >= 8) {
                std::memcpy(out, in, 8);
                const std::uint64_t commands = colour_command_bits(load_low_first(in));
                const auto plain = static_cast<std::size_t>(std::countr_zero(commands) / 8);
                in += plain;
                out += plain;
                if (commands != 0) {
                    break;
                }
            }
        } else {
            while (in_end - in >= 8 && out_end - out >= 9) {
                const std::uint64_t word = load_high_first(in);
                store_high_first(out, (std::uint64_t{*out} << 56) | (word >> 4));
                out[8] = static_cast<std::uint8_t>(word << 4);
                const std::uint64_t commands = colour_command_bits(load_low_first(in));
                const auto plain = static_cast<std::size_t>(std::countr_zero(commands) / 8);
                in += plain;
                out += plain;
                // The low half of *out now holds the high nibble of the colour command, which is
                // what the command's byte below puts there.
                if (commands != 0) {
                    break;
                }
            }
        }
        if (in == in_end) {
            break;
        }
        std::uint8_t byte = *in++;
        if (half_byte) {
            *out++ |= static_cast<std::uint8_t>(byte >> 4);
            *out = static_cast<std::uint8_t>(byte << 4);
        } else {
            *out++ = byte;
        }
        // A colour byte that is itself a colour command makes the next byte a colour byte too.
        while (is_colour_command(byte) && in != in_end) {
            byte = *in++;
            if (half_byte) {
                *out++ |= static_cast<std::uint8_t>(byte & 0x0F);
            } else {
                *out = static_cast<std::uint8_t>(byte << 4);
            }
            half_byte = !half_byte;
        }
    }
    return static_cast<std::size_t>(out - output.data()) + (half_byte ? 1 : 0);
}

}  // namespace

std::optional<std::size_t> pack_picture(std::span<const std::uint8_t> input,
                                        std::span<std::uint8_t> output) {
    if (output.size() < input.size() && output.size() < packed_length(input)) {
        return std::nullopt;
    }
    return pack_into(input, output);
}

// Each byte with the one before it, in byte-wide arithmetic without a branch, so that the
// compiler takes as many bytes at a time as a vector register holds. A byte is 0xF2 with bit 1
// set only when it was 0xF0 or 0xF2.
bool picture_packs_losslessly(std::span<const std::uint8_t> picture) {
    std::uint8_t too_large = 0;
    for (std::size_t i = 1; i < picture.size(); ++i) {
        const auto after_command =
            static_cast<std::uint8_t>(-static_cast<int>((picture[i - 1] | 2) == 0xF2));
        too_large |= static_cast<std::uint8_t>(after_command & picture[i] & 0xF0);
    }
    return too_large == 0;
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
