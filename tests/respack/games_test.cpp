// Whole games built in every mode and read back through their new directory files: every
// resource comes back byte for byte.

#include <gtest/gtest.h>

#include <array>
#include <iostream>

#include "common/file_finder.h"
#include "common/resource_kind.h"
#include "format/file_names.h"
#include "support/program_text.h"
#include "support/read_back.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Builds `res` and `dir` with `mode` and checks every new entry against the input entry and
// the resource file.
void build_and_read_back(const fs::path& res, const fs::path& dir, const BuildMode& mode) {
    SCOPED_TRACE(testing::PrintToString(mode.switches));
    GameFolders folders;
    ProgramResult result = folders.build_from(res, dir, mode.switches);
    // An ASSERT returns from this helper alone, so after a failed build the caller still goes on
    // to its next mode.
    ASSERT_EQ(result.exit_status, 0) << result.output;
    ASSERT_TRUE(result.output.ends_with("Done!\n\n"));
    EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;

    ReadBack built = read_back(folders.out(), mode.header_version);
    EXPECT_EQ(built.problems, std::vector<std::string>{});
    // With -b the VOL files are filled in turn, whatever VOL file the input entry names, so the
    // VOL numbers are compared only without it.
    const bool one_big =
        std::find(mode.switches.begin(), mode.switches.end(), "-b") != mode.switches.end();
    FileFinder finder;
    std::size_t records = 0;
    for (ResourceKind kind : kResourceKinds) {
        SCOPED_TRACE(kind_name(kind));
        Bytes input = read_bytes(finder.find(dir, directory_file_name(kind)));
        const auto& entries = built.entries[static_cast<std::size_t>(kind)];
        // An entry takes 3 bytes, so 900 bytes of input must give 300 entries. Stopping on a
        // mismatch also keeps input[3 * n] below within the file.
        ASSERT_EQ(entries.size(), input.size() / 3);
        for (std::size_t n = 0; n < entries.size(); ++n) {
            const std::string name = resource_file_name(kind, static_cast<int>(n));
            // A first byte of 0xFF marks an empty entry, which must stay empty in the new
            // directory: numbers are positions, so no entry may be dropped.
            if (input[3 * n] == 0xFF) {
                EXPECT_FALSE(entries[n]) << name;
                continue;
            }
            ASSERT_TRUE(entries[n]) << name;
            EXPECT_PRED_FORMAT2(test::SameBytes, entries[n]->resource,
                                read_bytes(finder.find(res, name)))
                << name;
            if (!one_big) {
                // The high four bits of the first byte are the VOL number: 0x2A means VOL file 2.
                EXPECT_EQ(entries[n]->vol, input[3 * n] >> 4) << name;
            }
            ++records;
        }
    }
    // A game whose directories hold only empty entries would pass every check above without one
    // resource compared.
    EXPECT_GT(records, 0u);
}

// The stored bytes of every kind, summed over the records of a build.
std::array<std::size_t, 4> stored_totals(const fs::path& res, const fs::path& dir,
                                         const std::vector<std::string>& switches) {
    GameFolders folders;
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(folders.build_from(res, dir, switches).exit_status, 0);
    // Holds only for switches that include -v3, as both callers' do.
    ReadBack built = read_back(folders.out(), HeaderVersion::v3);
    EXPECT_EQ(built.problems, std::vector<std::string>{});
    std::array<std::size_t, 4> totals{};
    // The totals share the index of built.entries, the numeric value of ResourceKind.
    for (std::size_t kind = 0; kind < totals.size(); ++kind) {
        for (const std::optional<ReadBackRecord>& record : built.entries[kind]) {
            if (record) {
                totals[kind] += record->header.stored_length;
            }
        }
    }
    return totals;
}

// Compression makes every kind smaller in total; the ratios are printed for the record.
void expect_every_kind_smaller(const std::string& name, const fs::path& res, const fs::path& dir) {
    SCOPED_TRACE(name);
    // Both builds use -v3, so -c is the only difference between the two totals.
    const std::array<std::size_t, 4> plain = stored_totals(res, dir, {"-v3"});
    const std::array<std::size_t, 4> compressed = stored_totals(res, dir, {"-v3", "-c"});
    std::cout << name << ": stored bytes with -v3 -c / with -v3";
    for (ResourceKind kind : kResourceKinds) {
        const auto k = static_cast<std::size_t>(kind);
        // The division is done in double: as integers, any total smaller than the plain one would
        // print as 0.
        std::cout << "  " << kind_name(kind) << " " << compressed[k] << "/" << plain[k] << " = "
                  << static_cast<double>(compressed[k]) / static_cast<double>(plain[k]);
        // The comparison is strict, so a kind without any stored bytes fails too (0 is not less
        // than 0): each game needs records of all four kinds.
        EXPECT_LT(compressed[k], plain[k]) << kind_name(kind);
    }
    std::cout << "\n";
}

TEST(RespackGames, CompressionMakesEveryKindSmaller) {
    const fs::path sample = AGI_SAMPLE_DIR;
    expect_every_kind_smaller("sample", sample / "res", sample / "dir");
    // The skip comes after the sample's check, so that check runs on every machine, and a failure
    // in it still fails the test.
    if (!games_dir() || game_names().empty()) {
        GTEST_SKIP() << "no shared games folder (set AGI_GAMES_DIR to one holding <name>/game "
                        "and <name>/res); the sample was checked";
    }
    for (const std::string& name : game_names()) {
        const fs::path game = *games_dir() / name;
        expect_every_kind_smaller(name, game / "res", game / "game");
    }
}

TEST(RespackGames, SharedGamesReadBackInEveryMode) {
    if (!games_dir() || game_names().empty()) {
        GTEST_SKIP() << "no shared games folder (set AGI_GAMES_DIR to one holding <name>/game "
                        "and <name>/res)";
    }
    for (const std::string& name : game_names()) {
        SCOPED_TRACE(name);
        const fs::path game = *games_dir() / name;
        for (const BuildMode& mode : kBuildModes) {
            // The game's own folder serves as the dir folder, since its directory files are there.
            build_and_read_back(game / "res", game / "game", mode);
        }
    }
}

TEST(RespackGames, BundledSampleReadsBackInEveryMode) {
    const fs::path sample = AGI_SAMPLE_DIR;
    // Unlike the shared games, the sample has to be there: without it the test fails instead of
    // being skipped.
    ASSERT_TRUE(fs::is_directory(sample / "res")) << sample;
    for (const BuildMode& mode : kBuildModes) {
        build_and_read_back(sample / "res", sample / "dir", mode);
    }
}

}  // namespace
}  // namespace agi::test
