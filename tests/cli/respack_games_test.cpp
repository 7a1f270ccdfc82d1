// Whole games built in every mode and read back through their new directory files: every
// resource comes back byte for byte.

#include <gtest/gtest.h>

#include "cli/respack_runner.h"
#include "common/file_finder.h"
#include "common/file_names.h"
#include "common/resource_kind.h"
#include "support/read_back.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Switches for one build and the header version to read its result with. The two must agree, since
// v2 and v3 headers differ in length.
struct Mode {
    std::vector<std::string> switches;
    int header_version;
};

const std::vector<Mode> kModes = {
    {{}, 2},
    {{"-b"}, 2},
    {{"-v3"}, 3},
    {{"-v3", "-b"}, 3},
};

// Builds `res` and `dir` with `mode` and checks every new entry against the input entry and
// the resource file.
void build_and_read_back(const fs::path& res, const fs::path& dir, const Mode& mode) {
    SCOPED_TRACE(testing::PrintToString(mode.switches));
    TempDir out;
    std::vector<std::string> args = mode.switches;
    args.insert(args.end(), {res.string(), dir.string(), out.path().string()});
    ProgramResult result = run_program(kRespack, args);
    // A failed ASSERT returns from this function only, so the caller still goes on to its next
    // mode.
    ASSERT_EQ(result.exit_status, 0) << result.output;
    ASSERT_TRUE(result.output.ends_with("Done!\n\n"));
    EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;

    ReadBack built = read_back(out.path(), mode.header_version);
    EXPECT_EQ(built.problems, std::vector<std::string>{});
    const bool one_big =
        std::find(mode.switches.begin(), mode.switches.end(), "-b") != mode.switches.end();
    FileFinder finder;
    std::size_t records = 0;
    for (ResourceKind kind : kResourceKinds) {
        SCOPED_TRACE(kind_name(kind));
        Bytes input = read_bytes(finder.find(dir, directory_file_name(kind)));
        const auto& entries = built.entries[static_cast<std::size_t>(kind)];
        // Entries are 3 bytes each. Equal counts also keep input[3 * n] in range in the loop
        // below.
        ASSERT_EQ(entries.size(), input.size() / 3);
        for (std::size_t n = 0; n < entries.size(); ++n) {
            const std::string name = resource_file_name(kind, static_cast<int>(n));
            // A first byte of 0xFF marks an empty entry, and the build must leave it empty at the
            // same number.
            if (input[3 * n] == 0xFF) {
                EXPECT_FALSE(entries[n]) << name;
                continue;
            }
            // Has to be an ASSERT, because the next lines dereference the entry.
            ASSERT_TRUE(entries[n]) << name;
            EXPECT_EQ(entries[n]->resource, read_bytes(finder.find(res, name))) << name;
            // With -b the builder assigns VOL numbers itself, so they match the input only without
            // it. The high nibble is the number: 0x23 >> 4 is 2.
            if (!one_big) {
                EXPECT_EQ(entries[n]->vol, input[3 * n] >> 4) << name;
            }
            ++records;
        }
    }
    // Without this, directory files holding nothing but empty entries would pass with no resource
    // compared.
    EXPECT_GT(records, 0u);
}

TEST(RespackGames, SharedGamesReadBackInEveryMode) {
    // The folder test comes first, so without a shared folder the test is skipped before
    // *games_dir() is used.
    if (!games_dir() || game_names().empty()) {
        GTEST_SKIP() << "no shared games folder (set AGI_GAMES_DIR to one holding <name>/game "
                        "and <name>/res)";
    }
    for (const std::string& name : game_names()) {
        SCOPED_TRACE(name);
        // The input directory files are in the "game" subfolder and the resources in "res".
        const fs::path game = *games_dir() / name;
        for (const Mode& mode : kModes) {
            build_and_read_back(game / "res", game / "game", mode);
        }
    }
}

TEST(RespackGames, BundledSampleReadsBackInEveryMode) {
    const fs::path sample = AGI_SAMPLE_DIR;
    // Unlike the shared games, the sample must be present: a missing folder fails the test instead
    // of skipping it.
    ASSERT_TRUE(fs::is_directory(sample / "res")) << sample;
    for (const Mode& mode : kModes) {
        build_and_read_back(sample / "res", sample / "dir", mode);
    }
}

}  // namespace
}  // namespace agi::test
