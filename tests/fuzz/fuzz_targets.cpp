#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "fuzz_checks.h"

namespace agi::fuzz {
namespace fs = std::filesystem;

namespace {

// The largest length that two bytes can state. It is also the cut-off in resource_files: a file of
// 65535 bytes is kept, one of 65536 is skipped.
constexpr std::size_t kLargestResource = 65535;

// A capacity prefix and a stream of a resource of up to 64 KiB, LZW's worst case included.
constexpr std::size_t kLargestRecord = 2 + 65535 * 2;

// Enough for several lines longer than a line's 254 characters.
constexpr std::size_t kLongestOptionsText = 4096;

// Longer than most logic sources, short enough that each run is fast.
constexpr std::size_t kLongestSource = 32768;

// A real game's directory files and a VOL file of up to 1 MiB, with the layout's lengths.
constexpr std::size_t kLargestGame = (1 << 20) + 4096;

constexpr std::array kTargets{
    FuzzTarget{"lzw_round_trip", check_lzw_round_trip, lzw_round_trip_seeds, kLargestResource},
    FuzzTarget{"picture_round_trip", check_picture_round_trip, picture_round_trip_seeds,
               kLargestResource},
    FuzzTarget{"lzw_decoder_bounds", check_lzw_decoder_bounds, lzw_decoder_bounds_seeds,
               kLargestRecord},
    FuzzTarget{"picture_unpacker_bounds", check_picture_unpacker_bounds,
               picture_unpacker_bounds_seeds, kLargestRecord},
    FuzzTarget{"resource_options_reader", check_resource_options_reader,
               resource_options_reader_seeds, kLongestOptionsText},
    FuzzTarget{"game_reader", check_game_reader, game_reader_seeds, kLargestGame},
    FuzzTarget{"compressed_record_round_trip", check_compressed_record_round_trip,
               compressed_record_round_trip_seeds, 1 + kLargestResource},
    FuzzTarget{"picture_drawing", check_picture_drawing, picture_drawing_seeds, kLargestResource},
    FuzzTarget{"view_sheet", check_view_sheet, view_sheet_seeds, kLargestResource},
    FuzzTarget{"logic_compiler", check_logic_compiler, logic_compiler_seeds, kLongestSource},
    FuzzTarget{"logic_decompiler", check_logic_decompiler, logic_decompiler_seeds,
               kLargestResource},
    FuzzTarget{"sound_reading", check_sound_reading, sound_reading_seeds, kLargestResource},
    // Rendering takes time with the ticks, which the check bounds, not with the bytes: a few
    // thousand make sounds of any length.
    FuzzTarget{"sound_rendering", check_sound_rendering, sound_rendering_seeds, 16384},
};

// Accepts a listed kind, one dot and decimal digits up to the end: with "picture" listed,
// "picture.12" passes while "picture.1a" and "picture.1.2" fail.
bool is_resource_file_name(const std::string& name, std::span<const std::string_view> kinds) {
    const std::size_t dot = name.find('.');
    // The second test is needed because all_of is true for an empty range, so "picture." would
    // otherwise pass as a number.
    if (dot == std::string::npos || dot + 1 == name.size()) {
        return false;
    }
    const std::string_view kind = std::string_view(name).substr(0, dot);
    const bool digits_only = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1,
                                         name.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits_only && std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

std::span<const FuzzTarget> fuzz_targets() {
    return kTargets;
}

// The pointer leads into the constant table, so it stays valid for the whole run; an unknown name
// gives null.
const FuzzTarget* find_fuzz_target(std::string_view name) {
    for (const FuzzTarget& target : kTargets) {
        if (target.name == name) {
            return &target;
        }
    }
    return nullptr;
}

// A folder that cannot be opened gives an empty list, not an exception.
std::vector<Bytes> resource_files(const fs::path& folder, std::span<const std::string_view> kinds) {
    std::vector<fs::path> paths;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) &&
            is_resource_file_name(entry.path().filename().string(), kinds)) {
            paths.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting by path keeps the order of the seeds the same
    // from run to run. It is text order, so "view.10" comes before "view.2".
    std::sort(paths.begin(), paths.end());

    std::vector<Bytes> files;
    for (const fs::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad() || bytes.size() > kLargestResource) {
            continue;
        }
        files.push_back(std::move(bytes));
    }
    return files;
}

// Puts the capacity in front, low byte first: 300 is 0x012C and becomes 2C 01. Just the low 16
// bits are kept, so the capacity must be at most 65535.
Bytes with_capacity(std::size_t capacity, std::span<const std::uint8_t> payload) {
    // Sized once and filled in place: g++ 12 at -O2 misreads an insert behind two bytes as
    // writing out of bounds.
    Bytes data(2 + payload.size());
    data[0] = static_cast<std::uint8_t>(capacity & 0xFF);
    data[1] = static_cast<std::uint8_t>((capacity >> 8) & 0xFF);
    std::copy(payload.begin(), payload.end(), data.begin() + 2);
    return data;
}

// Undoes with_capacity: 2C 01 gives 0x2C + (0x01 << 8) = 300. Two bytes alone are valid and give
// an empty payload; fewer give nothing.
std::optional<CapacityAndPayload> split_capacity(std::span<const std::uint8_t> data) {
    if (data.size() < 2) {
        return std::nullopt;
    }
    CapacityAndPayload split;
    split.capacity = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8;
    split.payload.assign(data.begin() + 2, data.end());
    return split;
}

}  // namespace agi::fuzz
