// resunpack's command line and the game folders it cannot read.

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

#include "resunpack_runner.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// One refused command line. An argument that is exactly "OUT" is replaced by a path in the test's
// temporary folder; the others are passed as they stand.
struct UsageCase {
    std::string name;
    std::vector<std::string> args;
    std::string reason;  // printed before the usage text
};

// Test names show the case's name, not its bytes.
void PrintTo(const UsageCase& value, std::ostream* out) {
    *out << value.name;
}

// Carries no state of its own; each case gets a fresh temporary folder inside the test body.
class ResunpackUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(ResunpackUsage, PrintsTheReasonAndTheUsageTextWithStatus2) {
    TempDir dir;
    std::vector<std::string> args;
    // The output path is known only at run time, so the cases hold a placeholder for it. "game"
    // stays a relative name that need not exist, because these command lines are refused before a
    // game is opened.
    for (const std::string& arg : GetParam().args) {
        args.push_back(arg == "OUT" ? (dir / "out").string() : arg);
    }
    ProgramResult result = run_program(kResunpack, args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, kUnpackBanner + GetParam().reason + kUnpackUsage);
    EXPECT_EQ(result.errors, "");
    // A refused command line must not even create the output folder, which the test itself never
    // makes.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

// UnknownSwitch and RespackSwitch have the right number of paths, so the switch alone is the
// reason; LongSwitch has none, and the option is still what gets reported. BothVersions shows that
// -V3 is read as -v3 and that the message uses the small letters. The name function at the end
// needs names that are unique and made of letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResunpackUsage,
    testing::Values(
        UsageCase{"NoArguments", {}, ""},
        UsageCase{"UnknownSwitch", {"-x", "game", "OUT"}, "Invalid option: -x\n\n"},
        UsageCase{"RespackSwitch", {"-c", "game", "OUT"}, "Invalid option: -c\n\n"},
        UsageCase{"LongSwitch", {"--verbose"}, "Invalid option: --verbose\n\n"},
        UsageCase{"BothVersions", {"-v2", "-V3", "game", "OUT"}, "Can't use -v2 with -v3\n\n"},
        UsageCase{"OnlySwitches", {"-v3"}, "Not enough parameters\n\n"},
        UsageCase{"CheckWithoutGame", {"-t"}, "Not enough parameters\n\n"},
        UsageCase{"NoOutputPath", {"game"}, "Not enough parameters\n\n"},
        UsageCase{"ThreePaths", {"game", "OUT", "more"}, "Too many parameters\n\n"},
        UsageCase{"CheckWithThreePaths", {"-t", "game", "OUT", "more"}, "Too many parameters\n\n"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// One game folder that cannot be read, with the message expected for it. In files, no value means
// that the folder is not created at all, which differs from a folder that lacks the needed files.
struct FolderCase {
    std::string name;
    std::optional<std::map<std::string, Bytes>> files;  // in the game folder, if there is one
    std::string file;     // the one the message names, in the game folder; empty: the folder
    std::string message;  // "%s" stands for that file's path
};

// Test names show the case's name, not its bytes.
void PrintTo(const FolderCase& value, std::ostream* out) {
    *out << value.name;
}

class ResunpackUnreadableGame : public testing::TestWithParam<FolderCase> {};

// The GNU answers: nothing else printed, status 0, wherever the switch stands among the others.
TEST(ResunpackInfo, HelpPrintsTheUsageAndVersionTheProgramsVersion) {
    // Here the usage text comes without the banner, unlike after an error. In the second list the
    // named game is not opened, since --help wins over -t.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-t", "--help", "game"}}) {
        ProgramResult result = run_program(kResunpack, args);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, kUnpackUsage);
    }
    ProgramResult version = run_program(kResunpack, {"--version"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.output, "resunpack 1.2\n");
}

TEST_P(ResunpackUnreadableGame, IsReportedWithStatus2AndNothingWritten) {
    TempDir dir;
    const fs::path game = dir / "game";
    // Without a value the path stays missing on disk, which is the NoGameFolder case.
    if (GetParam().files) {
        fs::create_directory(game);
        for (const auto& [name, bytes] : *GetParam().files) {
            write_bytes(game / name, bytes);
        }
    }
    // The empty name is handled apart because joining an empty path would add a separator at the
    // end, and the message names the folder without one.
    const fs::path about = GetParam().file.empty() ? game : game / GetParam().file;
    std::string message = GetParam().message;
    // Every case must hold "%s": without it find gives npos and replace throws. Only the first one
    // is filled in.
    message.replace(message.find("%s"), 2, about.string());

    // Extraction and the -t check must fail alike, with the same text and status, and neither may
    // create the output folder.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{game.string(), (dir / "out").string()},
          std::vector<std::string>{"-t", game.string()}}) {
        ProgramResult result = run_program(kResunpack, args);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.output, kUnpackBanner + message);
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// In NoSoundDirectory the three other directory files are found under capital names, and the
// message spells the absent one as sndDir. NoDirectoryFiles holds an unrelated file, so the folder
// exists and is not empty but is still no game.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResunpackUnreadableGame,
    testing::Values(FolderCase{"NoGameFolder", std::nullopt, "", "Error opening game folder %s\n"},
                    FolderCase{"NoDirectoryFiles", std::map<std::string, Bytes>{{"WORDS.TOK", {}}},
                               "", "Error no directory files in game folder %s\n"},
                    FolderCase{"NoSoundDirectory",
                               std::map<std::string, Bytes>{
                                   {"LOGDIR", {}}, {"PICDIR", {}}, {"VIEWDIR", {}}, {"VOL.0", {}}},
                               "sndDir", "Error opening directory file %s\n"},
                    FolderCase{"CombinedHeaderPastTheEnd",
                               std::map<std::string, Bytes>{
                                   {"KQDIR", {0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x09, 0x00}}},
                               "KQDIR", "Error directory file %s has a bad header\n"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace agi::test
