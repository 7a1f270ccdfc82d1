// Command lines that end with the usage text: each prints its reason and touches no file. A
// mistake ends with status 1, so that a script does not go on as if the game were built; no
// arguments at all, -h, --help and --version ask for the text and end with status 0.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

struct UsageCase {
    std::vector<std::string> args;
    std::string reason;  // printed between the banner and the usage text
};

// What a switch after the three paths is told: it once went unseen, and the build was one
// without it.
std::string after_the_paths(const std::string& argument) {
    return "Switches go before the paths: " + argument + " comes after them\n\n";
}

TEST(RespackUsage, EveryMistakePrintsItsReasonAndTheUsageWithStatus1) {
    const std::string too_few = "Not enough parameters\n\n";
    const std::string version_2 = "Can't use compression with version 2! Use with -v3 option.\n\n";
    const std::vector<UsageCase> cases = {
        {{"-v3", "-c"}, too_few},
        {{"-v3"}, too_few},
        {{"res", "dir"}, too_few},
        {{"-b", "res", "dir"}, too_few},
        {{"-c", "res", "dir", "out"}, version_2},
        {{"-C", "-b", "res", "dir", "out"}, version_2},
        // The version test follows the whole scan: too few paths do not hide it.
        {{"-c"}, version_2},
        {{"-v2", "res", "dir", "out"}, "Invalid option: -v2\n\n"},
        {{"-x"}, "Invalid option: -x\n\n"},
        {{"--helpme"}, "Invalid option: --helpme\n\n"},
        {{"-hx"}, "Invalid option: -hx\n\n"},
        {{"-v3", "-"}, "Invalid option: -\n\n"},
        {{"-v"}, "Invalid option: -v\n\n"},
        {{"-c3", "res", "dir", "out"}, "Invalid option: -c3\n\n"},
        // A path that begins with "-" is taken for a switch, and the scan stops there.
        {{"-v3", "-res", "dir", "out"}, "Invalid option: -res\n\n"},
        {{"-x", "-c"}, "Invalid option: -x\n\n"},
        // An empty path (a script's unset variable) would be the current folder.
        {{"", "dir", "out"}, "Empty path for resource-path\n\n"},
        {{"-v3", "res", "", "out"}, "Empty path for dir-path\n\n"},
        {{"-v3", "-c", "res", "dir", ""}, "Empty path for output-path\n\n"},
        {{"res", "", ""}, "Empty path for dir-path\n\n"},
        {{"res", "dir", "out", "-v3", "-c", "-gSMPL"}, after_the_paths("-v3")},
        {{"-v3", "res", "dir", "out", "-C"}, after_the_paths("-C")},
        {{"res", "dir", "out", "extra", "-b"}, after_the_paths("-b")},
        {{"res", "dir", "out", "-"}, after_the_paths("-")},
        {{"res", "dir", "out", "-h"}, after_the_paths("-h")},
        // The switch that went astray is named, not the mistake its absence makes.
        {{"-c", "res", "dir", "out", "-v3"}, after_the_paths("-v3")},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProgramResult result = run_program(kRespack, c.args);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, kBanner + c.reason + kUsage);
        EXPECT_EQ(result.errors, "");
    }
}

TEST(RespackUsage, NoArgumentsPrintTheBannerAndUsageWithStatus0) {
    ProgramResult result = run_program(kRespack, {});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kBanner + kUsage);
    EXPECT_EQ(result.errors, "");
}

// The GNU answers: nothing else printed, status 0, wherever the switch stands among the others.
TEST(RespackUsage, HelpPrintsTheUsageAndVersionTheProgramsVersion) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-h"},
                                               {"-H"},
                                               {"--help"},
                                               {"-v3", "-c", "--help", "res", "dir", "out"},
                                               {"-x", "-h"},
                                               {"-c", "-h", "res"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProgramResult result = run_program(kRespack, args);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, kUsage);
        EXPECT_EQ(result.errors, "");
    }
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--version"}, {"-v3", "--version", "a", "b"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProgramResult result = run_program(kRespack, args);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, "respack 1.2\n");
        EXPECT_EQ(result.errors, "");
    }
}

// Standard output is text: on Windows each line ends as the C runtime's text mode ends it.
TEST(RespackUsage, LinesEndAsTheSystemsTextModeEndsThem) {
    ProgramResult usage = run_program(kRespack, {});
    EXPECT_EQ(usage.output_bytes, with_text_line_ends(kBanner + kUsage));

    GameFolders game;
    game.directories({0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    game.resource("logic.1", {0x41});
    ProgramResult failed = game.build();
    EXPECT_EQ(failed.exit_status, 2);
    const std::string message =
        "Error opening resource file " + (game.res() / "logic.0").string() + "\n";
    EXPECT_EQ(failed.output_bytes, with_text_line_ends(Transcript()
                                                           .pass(kLogic)
                                                           .entry(kLogic, 0, message)
                                                           .entry(kLogic, 1)
                                                           .pass(kPicture)
                                                           .pass(kView)
                                                           .pass(kSound)
                                                           .done()));
}

TEST(RespackUsage, RefusedCommandLineLeavesTheOutputFolderAlone) {
    GameFolders game;
    game.directories({0x00, 0x00, 0x00});
    game.resource("logic.0", {1, 2, 3});
    write_text(game.out() / "vol.0", "earlier build");
    write_text(game.out() / "logDir", "earlier dir");
    const auto before = snapshot_folder(game.out());

    ProgramResult result = game.build({"-c"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output,
              kBanner + "Can't use compression with version 2! Use with -v3 option.\n\n" + kUsage);
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), before);

    std::vector<std::string> switches_after = game.build_paths();
    switches_after.insert(switches_after.end(), {"-v3", "-c", "-gSMPL"});
    result = game.run(kRespack, switches_after);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, kBanner + after_the_paths("-v3") + kUsage);
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), before);
}

// An empty output path once built into the current folder, appending to a vol.0 left there;
// with the dir folder as the current one it overwrote the game's own directory files.
TEST(RespackUsage, EmptyPathTouchesNothingInTheCurrentFolder) {
    GameFolders game;
    game.directories({0x00, 0x00, 0x00});
    game.resource("logic.0", {1, 2, 3});
    write_text(game.dir() / "vol.0", "not ours");
    const auto before = snapshot_folder(game.dir());
    const std::string res = game.res().string();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-v3", res, ".", ""}, {res, "", "."}, {"", ".", "."}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const fs::path started_in = fs::current_path();
        fs::current_path(game.dir());
        ProgramResult result = run_program(kRespack, args);
        fs::current_path(started_in);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_TRUE(result.output.starts_with(kBanner + "Empty path for ")) << result.output;
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.dir()), before);
    }
}

}  // namespace
}  // namespace agi::test
