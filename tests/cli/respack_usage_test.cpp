// Command lines that end with the usage text: each prints its reason, touches no file and ends
// with status 0.

#include <gtest/gtest.h>

#include "program_text.h"
#include "support/game_bytes.h"

namespace agi::test {
namespace {

struct UsageCase {
    std::vector<std::string> args;
    std::string reason;  // printed between the banner and the usage text
};

TEST(RespackUsage, EveryRefusedCommandLinePrintsItsReasonAndTheUsage) {
    const std::string too_few = "No enough parameters\n\n";
    const std::string version_2 = "Can't use compression with version 2! Use with -v3 option.\n\n";
    const std::vector<UsageCase> cases = {
        {{}, ""},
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
        {{"--help"}, "Invalid option: --help\n\n"},
        {{"-v3", "-"}, "Invalid option: -\n\n"},
        {{"-v"}, "Invalid option: -v\n\n"},
        {{"-c3", "res", "dir", "out"}, "Invalid option: -c3\n\n"},
        // A path that begins with "-" is taken for a switch, and the scan stops there.
        {{"-v3", "-res", "dir", "out"}, "Invalid option: -res\n\n"},
        {{"-x", "-c"}, "Invalid option: -x\n\n"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProgramResult result = run_program(kRespack, c.args);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, kBanner + c.reason + kUsage);
        EXPECT_EQ(result.errors, "");
    }
}

// Standard output is text: on Windows each line ends as the C runtime's text mode ends it.
TEST(RespackUsage, LinesEndAsTheSystemsTextModeEndsThem) {
    ProgramResult usage = run_program(kRespack, {});
    EXPECT_EQ(usage.output_bytes, with_text_line_ends(kBanner + kUsage));

    GameFolders game;
    game.directories({0x00, 0x00, 0x00});
    ProgramResult failed = game.build();
    EXPECT_EQ(failed.exit_status, 2);
    const std::string message =
        "Error opening resource file " + (game.res() / "logic.0").string() + "\n";
    EXPECT_EQ(failed.output_bytes, with_text_line_ends(Transcript()
                                                           .pass(kLogic)
                                                           .entry(kLogic, 0, message)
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
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output,
              kBanner + "Can't use compression with version 2! Use with -v3 option.\n\n" + kUsage);
    EXPECT_EQ(snapshot_folder(game.out()), before);
}

}  // namespace
}  // namespace agi::test
