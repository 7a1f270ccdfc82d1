// Runs every fuzz check in the normal test suite: over each input that ever made a fuzzer find a
// fault (regressions/<target>/), over the seeds made from the sample and the real games, and over a
// few inputs at the edges of each input layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "fuzz_checks.h"
#include "support/test_support.h"

namespace agi::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The folders seeds are made from: every folder of the sample, and each real game's three folders.
std::vector<fs::path> seed_folders() {
    std::vector<fs::path> folders;
    std::error_code error;
    if (fs::is_directory(AGI_SAMPLE_DIR, error)) {
        folders.emplace_back(AGI_SAMPLE_DIR);
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(AGI_SAMPLE_DIR, error)) {
            if (entry.is_directory()) {
                folders.push_back(entry.path());
            }
        }
    }
    if (std::optional<fs::path> games = agi::test::games_dir()) {
        for (const std::string& name : agi::test::game_names()) {
            folders.push_back(*games / name / "res");
            folders.push_back(*games / name / "game");
            folders.push_back(*games / name / "src");
        }
    }
    return folders;
}

TEST(FuzzRegressionTest, EveryKeptFindingPasses) {
    for (const FuzzTarget& target : fuzz_targets()) {
        for (const fs::path& file : files_in(fs::path(AGI_FUZZ_REGRESSIONS_DIR) / target.name)) {
            const Finding finding = target.check(agi::test::read_bytes(file));
            EXPECT_FALSE(finding) << file << ": " << finding.value_or("");
        }
    }
}

TEST(FuzzRegressionTest, SeedsFromTheSampleAndTheGamesPass) {
    const std::vector<fs::path> folders = seed_folders();
    if (folders.empty()) {
        GTEST_SKIP() << "neither the sample nor the real games are present";
    }
    for (const FuzzTarget& target : fuzz_targets()) {
        std::size_t seeds = 0;
        for (const fs::path& folder : folders) {
            for (const Bytes& seed : target.make_seeds(folder)) {
                const Finding finding = target.check(seed);
                EXPECT_FALSE(finding)
                    << target.name << " on a seed from " << folder << ": " << finding.value_or("");
                ++seeds;
            }
        }
        EXPECT_GT(seeds, 0u) << target.name << " made no seed from the sample or the games";
    }
}

// Inputs at the edges of the layouts: nothing, a lone byte, a capacity with no payload, the
// largest capacity over bytes that are all ones, long runs of the colour commands.
TEST(FuzzRegressionTest, EdgeInputsPass) {
    const std::vector<Bytes> inputs{
        {},
        {0x00},
        {0xFF, 0xFF},
        {0x00, 0x00, 0x00, 0x03, 0x02},
        {0x10, 0x00, 0x00, 0x01, 0x08, 0x1C, 0x48, 0xB0, 0x20, 0x80, 0x80},
        Bytes(600, 0xFF),
        Bytes(601, 0xF0),
        Bytes(4096, 0xF2),
    };
    for (const FuzzTarget& target : fuzz_targets()) {
        for (const Bytes& input : inputs) {
            const Finding finding = target.check(input);
            EXPECT_FALSE(finding) << target.name << " on " << input.size()
                                  << " bytes: " << finding.value_or("");
        }
    }
}

}  // namespace
}  // namespace agi::fuzz
