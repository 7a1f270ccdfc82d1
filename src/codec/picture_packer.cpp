#include "agi/codec/picture_packer.h"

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

// Reads the packed stream nibble by nibble, high half of each byte first.
class NibbleReader {
public:
    explicit NibbleReader(std::span<const std::uint8_t> input) : input_(input) {}

    std::size_t nibbles_left() const { return input_.size() * 2 - used_; }

    std::uint8_t take_nibble() {
        const std::uint8_t byte = input_[used_ / 2];
        const std::uint8_t nibble = (used_ % 2 == 0) ? byte >> 4 : byte & 0x0F;
        ++used_;
        return nibble;
    }

    std::size_t bytes_used() const { return (used_ + 1) / 2; }

private:
    std::span<const std::uint8_t> input_;
    std::size_t used_ = 0;  // nibbles
};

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

PictureUnpackResult unpack_picture(std::span<const std::uint8_t> input,
                                   std::span<std::uint8_t> output) {
    NibbleReader reader(input);
    std::size_t written = 0;
    bool colour_next = false;
    while (written < output.size()) {
        std::uint8_t byte = 0;
        if (colour_next) {
            if (reader.nibbles_left() < 1) {
                break;
            }
            byte = reader.take_nibble();
        } else {
            if (reader.nibbles_left() < 2) {
                break;
            }
            byte = static_cast<std::uint8_t>(reader.take_nibble() << 4);
            byte |= reader.take_nibble();
        }
        output[written++] = byte;
        colour_next = is_colour_command(byte);
    }
    return {written, reader.bytes_used()};
}

}  // namespace agi
