// The encoder against the reference encoder of the tests, which keeps the plain hashed
// dictionary: the two must write byte-identical streams for every input. The dictionary is only
// a way to look strings up, so any difference is a fault of the faster one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "agi/codec/lzw_encoder.h"
#include "lzw_reference_encoder.h"
#include "lzw_test_streams.h"
#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Holds both encoders for many inputs, as callers hold theirs for a whole build.
class Comparison {
public:
    // Empty when both streams are the same, otherwise where they part.
    std::string difference(std::span<const std::uint8_t> input) {
        const Bytes expected = reference_.encode(input);
        area_.resize(input.size() * 2 + 16);
        const std::optional<std::size_t> length = encoder_.encode(input, area_);
        if (!length) {
            return "no stream for " + std::to_string(input.size()) + " bytes";
        }
        const std::span<const std::uint8_t> stream(area_.data(), *length);
        if (std::equal(stream.begin(), stream.end(), expected.begin(), expected.end())) {
            return {};
        }
        const auto [at, expected_at] =
            std::mismatch(stream.begin(), stream.end(), expected.begin(), expected.end());
        return "streams of " + std::to_string(stream.size()) + " and " +
               std::to_string(expected.size()) + " bytes (the reference's) part at byte " +
               std::to_string(at - stream.begin()) + ", for an input of " +
               std::to_string(input.size()) + " bytes";
    }

private:
    LzwEncoder encoder_;
    test::ReferenceLzwEncoder reference_;
    Bytes area_;
};

// The resource files in `folder` (named <kind>.<number>; options files are left out).
std::vector<fs::path> resource_files(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension.size() > 1 &&
            std::all_of(extension.begin() + 1, extension.end(),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void expect_same_streams_for_files(const std::vector<fs::path>& files) {
    Comparison comparison;
    for (const fs::path& file : files) {
        const std::string difference = comparison.difference(test::read_bytes(file));
        EXPECT_EQ(difference, "") << file;
    }
}

TEST(LzwDifferential, SampleResourceFiles) {
    const std::vector<fs::path> files = resource_files(fs::path(AGI_SAMPLE_DIR) / "res");
    ASSERT_GE(files.size(), 10u);
    expect_same_streams_for_files(files);
}

TEST(LzwDifferential, RealGamesResourceFiles) {
    const std::optional<fs::path> games = test::games_dir();
    if (!games) {
        GTEST_SKIP() << "no real games found (set AGI_GAMES_DIR)";
    }
    std::vector<fs::path> files;
    for (const std::string& game : test::game_names()) {
        const std::vector<fs::path> of_game = resource_files(*games / game / "res");
        files.insert(files.end(), of_game.begin(), of_game.end());
    }
    ASSERT_GE(files.size(), 100u);
    expect_same_streams_for_files(files);
}

TEST(LzwDifferential, EdgeInputsOfTheEncoderTests) {
    Comparison comparison;
    for (const test::NamedInput& input : test::lzw_edge_inputs()) {
        EXPECT_EQ(comparison.difference(input.bytes), "") << input.name;
    }
}

// Random lengths, mostly short (where the start and the end of a stream meet), some of several
// KiB (every growth point, a full dictionary and restarts) and a few up to 65,535 bytes; bytes
// from alphabets of 1 to 256 values, so that strings grow long as well as stay short.
TEST(LzwDifferential, MillionsOfRandomInputs) {
#ifdef __OPTIMIZE__
    constexpr std::size_t kInputs = 2'000'000;
#else
    // Unoptimised builds (the sanitizers') take a part of the same sequence.
    constexpr std::size_t kInputs = 100'000;
#endif
    std::mt19937 random(20240611);
    Comparison comparison;
    Bytes input;
    std::size_t longest = 0;
    std::size_t total = 0;
    for (std::size_t i = 0; i < kInputs; ++i) {
        const std::uint32_t kind = random() % 4096;
        std::size_t length;
        if (kind < 4032) {
            length = random() % 33;
        } else if (kind < 4095) {
            length = 33 + random() % (4096 - 33);
        } else {
            length = 4096 + random() % (65536 - 4096);
        }
        const std::uint32_t values = 1u << (random() % 9);
        const std::uint32_t lowest = random() % 256;
        input.resize(length);
        for (std::uint8_t& byte : input) {
            byte = static_cast<std::uint8_t>(lowest + random() % values);
        }
        const std::string difference = comparison.difference(input);
        ASSERT_EQ(difference, "") << "random input " << i;
        longest = std::max(longest, length);
        total += length;
    }
    // The sequence reaches the long inputs.
    EXPECT_GT(longest, 32768u);
    RecordProperty("bytes", std::to_string(total));
}

}  // namespace
}  // namespace agi
