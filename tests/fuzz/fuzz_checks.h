#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The properties the fuzzers check, as plain functions: each fuzzer calls one of them on every
// input it makes, and the regression test calls them on every input that ever found a fault.
namespace agi::fuzz {

using Bytes = std::vector<std::uint8_t>;

// What a check found wrong with one input, or nothing when the input passed.
using Finding = std::optional<std::string>;

using Check = Finding (*)(std::span<const std::uint8_t> data);

// The seed inputs of a target, made from the files of one folder (a folder of resource files, a
// game folder); folders that hold nothing for the target give none.
using SeedMaker = std::vector<Bytes> (*)(const std::filesystem::path& folder);

struct FuzzTarget {
    std::string_view
        name;  // the fuzzer is <name>_fuzzer; its findings are kept in regressions/<name>/
    Check check;
    SeedMaker make_seeds;
    std::size_t max_len;  // the longest input worth trying
};

std::span<const FuzzTarget> fuzz_targets();
const FuzzTarget* find_fuzz_target(std::string_view name);

// Encoding any input of up to 65,535 bytes (longer data is cut there) gives the reference
// encoder's stream, and decoding it gives the input back; the encoder keeps to the capacity it is
// given.
Finding check_lzw_round_trip(std::span<const std::uint8_t> data);
std::vector<Bytes> lzw_round_trip_seeds(const std::filesystem::path& folder);

// Packing a valid picture (the data with every colour byte cut to its low nibble) and unpacking it
// gives the picture back.
Finding check_picture_round_trip(std::span<const std::uint8_t> data);
std::vector<Bytes> picture_round_trip_seeds(const std::filesystem::path& folder);

// The decoder on any stream: data is the output capacity (16 bits, little-endian) and the stream.
Finding check_lzw_decoder_bounds(std::span<const std::uint8_t> data);
std::vector<Bytes> lzw_decoder_bounds_seeds(const std::filesystem::path& folder);

// The picture unpacker on any bytes: the output capacity (16 bits, little-endian) and the bytes.
Finding check_picture_unpacker_bounds(std::span<const std::uint8_t> data);
std::vector<Bytes> picture_unpacker_bounds_seeds(const std::filesystem::path& folder);

// The options-file reader on any text, held to the reading rules restated on their own.
Finding check_resource_options_reader(std::span<const std::uint8_t> data);
std::vector<Bytes> resource_options_reader_seeds(const std::filesystem::path& folder);

// Reading a whole game from the fuzzer's bytes (directory files and VOL files, laid out as
// game_reader_check.cpp tells) always returns, and what it reports agrees with itself.
Finding check_game_reader(std::span<const std::uint8_t> data);
std::vector<Bytes> game_reader_seeds(const std::filesystem::path& folder);

// What a compressed build stores for any resource of any kind (one byte for the kind, then the
// resource) reads back, as the reading tool reads records, to the resource's bytes.
Finding check_compressed_record_round_trip(std::span<const std::uint8_t> data);
std::vector<Bytes> compressed_record_round_trip_seeds(const std::filesystem::path& folder);

// Drawing any bytes as a picture, with either rules, gives two whole screens of EGA colours, and
// nothing after the end mark is drawn.
Finding check_picture_drawing(std::span<const std::uint8_t> data);
std::vector<Bytes> picture_drawing_seeds(const std::filesystem::path& folder);

// Drawing any bytes as a view gives a sheet of EGA colours within its bound, empty only when
// the view is too large for one.
Finding check_view_sheet(std::span<const std::uint8_t> data);
std::vector<Bytes> view_sheet_seeds(const std::filesystem::path& folder);

// Compiling any text as a logic source returns errors with their places or a logic that splits,
// ends with a return and, if it decompiles, decompiles to text that compiles to it again.
Finding check_logic_compiler(std::span<const std::uint8_t> data);
std::vector<Bytes> logic_compiler_seeds(const std::filesystem::path& folder);

// Decompiling any bytes as a logic gives a reason, or text that compiles back to those bytes.
Finding check_logic_decompiler(std::span<const std::uint8_t> data);
std::vector<Bytes> logic_decompiler_seeds(const std::filesystem::path& folder);
// Reading any bytes as a sound stays inside them: every note lies in the resource where its
// voice's list has it, and the problems are few and in place.
Finding check_sound_reading(std::span<const std::uint8_t> data);
std::vector<Bytes> sound_reading_seeds(const std::filesystem::path& folder);

// Rendering any bytes as a sound, both ways and with either fade, keeps to the tick limit it is
// given, and its MIDI file is whole chunks of notes in range.
Finding check_sound_rendering(std::span<const std::uint8_t> data);
std::vector<Bytes> sound_rendering_seeds(const std::filesystem::path& folder);

// Shared by the seed makers.

// The bytes of every file in `folder` named <kind>.<number>, for the kinds whose names are given.
std::vector<Bytes> resource_files(const std::filesystem::path& folder,
                                  std::span<const std::string_view> kinds);

// The two bytes of an output capacity in front of `payload`.
Bytes with_capacity(std::size_t capacity, std::span<const std::uint8_t> payload);

// Splits data made by with_capacity.
struct CapacityAndPayload {
    std::size_t capacity = 0;
    Bytes payload;  // a copy of its own exact size, so that a read past its end is caught
};
std::optional<CapacityAndPayload> split_capacity(std::span<const std::uint8_t> data);

}  // namespace agi::fuzz
