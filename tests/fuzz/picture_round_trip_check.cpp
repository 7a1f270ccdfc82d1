#include <algorithm>
#include <array>

#include "agi/codec/picture_packer.h"
#include "fuzz_checks.h"

namespace agi::fuzz {

namespace {

constexpr std::size_t kLargestPicture = 65535;

bool is_colour_command(std::uint8_t byte) {
    return byte == 0xF0 || byte == 0xF2;
}

// The byte after 0xF0 or 0xF2 is a colour number: 0 to 15 in a valid picture.
Bytes valid_picture(std::span<const std::uint8_t> data, std::size_t& colour_bytes) {
    Bytes picture;
    picture.reserve(data.size());
    colour_bytes = 0;
    bool colour_next = false;
    for (std::uint8_t byte : data) {
        if (colour_next) {
            byte &= 0x0F;
            ++colour_bytes;
        }
        colour_next = is_colour_command(byte);
        picture.push_back(byte);
    }
    return picture;
}

// The packer's rule read off the data itself: a colour command that is a colour byte also makes
// the next byte one.
bool every_colour_byte_fits_a_nibble(std::span<const std::uint8_t> data) {
    bool colour_next = false;
    for (std::uint8_t byte : data) {
        if (colour_next && byte > 0x0F) {
            return false;
        }
        colour_next = is_colour_command(byte);
    }
    return true;
}

Finding check_unpacking(const Bytes& picture, const Bytes& packed) {
    Bytes output(picture.size());
    PictureUnpackResult result = unpack_picture(packed, output);
    if (result.written != picture.size() || output != picture) {
        return "unpacking does not give the picture back";
    }
    if (result.consumed != packed.size()) {
        return "unpacking does not use exactly the packed bytes";
    }
    // One byte more room: at most the nibble of a half-filled last byte may follow.
    Bytes larger(picture.size() + 1);
    result = unpack_picture(packed, larger);
    if (result.written < picture.size() || result.written > picture.size() + 1 ||
        !std::equal(picture.begin(), picture.end(), larger.begin())) {
        return "unpacking into a larger area gives other bytes";
    }
    return std::nullopt;
}

}  // namespace

Finding check_picture_round_trip(std::span<const std::uint8_t> data) {
    data = data.first(std::min(data.size(), kLargestPicture));
    if (picture_packs_losslessly(data) != every_colour_byte_fits_a_nibble(data)) {
        return "picture_packs_losslessly misjudges the data";
    }

    std::size_t colour_bytes = 0;
    const Bytes picture = valid_picture(data, colour_bytes);
    if (!picture_packs_losslessly(picture)) {
        return "a valid picture is said not to pack losslessly";
    }

    // An area as large as the picture always suffices; one short of the result never does.
    Bytes area(picture.size());
    std::optional<std::size_t> length = pack_picture(picture, area);
    if (!length || *length != picture.size() - colour_bytes / 2) {
        return "the packed length is not the picture's minus half its colour bytes";
    }
    if (*length > 0) {
        Bytes short_area(*length - 1);
        if (pack_picture(picture, short_area)) {
            return "an area one byte short of the packed picture is not refused";
        }
    }
    const Bytes packed(area.begin(), area.begin() + static_cast<std::ptrdiff_t>(*length));
    return check_unpacking(picture, packed);
}

std::vector<Bytes> picture_round_trip_seeds(const std::filesystem::path& folder) {
    constexpr std::array<std::string_view, 1> kKinds{"picture"};
    return resource_files(folder, kKinds);
}

}  // namespace agi::fuzz
