// respack -q: only what went wrong is printed (the error lines, the wait's prompt, the note on
// readers), and nothing at all for a build that succeeds; the build and the exit status are
// those of the same run without -q.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> with(std::vector<std::string> first,
                              const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The sample has an options file that forbids compression ("Compression disabled" without -q)
// and an unused entry; a four-file -v3 build gets the note on readers on standard error.
TEST(RespackQuiet, BuildThatSucceedsPrintsNothingAndBuildsTheSame) {
    const fs::path sample = AGI_SAMPLE_DIR;
    for (const std::vector<std::string>& switches : std::vector<std::vector<std::string>>{
             {}, {"-b"}, {"-v3"}, {"-v3", "-c", "-gSMPL"}, {"-V3", "-C", "-B"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        GameFolders game;
        const ProgramResult loud = game.build_from(sample / "res", sample / "dir", switches);
        ASSERT_EQ(loud.exit_status, 0) << loud.output;
        const auto built = snapshot_folder(game.out());
        fs::remove_all(game.out());
        fs::create_directory(game.out());
        for (const char* quiet : {"-q", "-Q"}) {
            for (const std::vector<std::string>& args :
                 {with({quiet}, switches), with(switches, {quiet})}) {
                SCOPED_TRACE(testing::PrintToString(args));
                const ProgramResult result = game.build_from(sample / "res", sample / "dir", args);
                EXPECT_EQ(result.exit_status, 0);
                EXPECT_EQ(result.output, "");
                EXPECT_EQ(result.errors, loud.errors);
                EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), built);
            }
        }
    }
}

TEST(RespackQuiet, FailedRecordsPrintTheirErrorLinesAlone) {
    GameFolders game;
    game.directories(entries_in_vols({0, 0, 0}), entries_in_vols({0}));
    game.resource(kLogic, 0, {0x01});
    game.resource(kLogic, 2, {0x02});
    game.resource(kPicture, 0, kUnpackedPicture);
    // An options file that cannot be read: the resource is stored as it is.
    fs::create_directory(game.res() / "picture.0.options");

    const ProgramResult loud = game.build({"-v3", "-c"});
    const ProgramResult result = game.build({"-q", "-v3", "-c"});
    const std::string expected =
        "Error opening resource file " + game.resource_file(kLogic, 1).string() + "\n" +
        "Error reading options file " + (game.res() / "picture.0.options").string() +
        ": the resource is stored as it is\n";
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(loud.exit_status, 2);
    EXPECT_NE(loud.output.find(expected.substr(0, expected.find('\n') + 1)), std::string::npos);
}

TEST(RespackQuiet, FatalErrorsAndUsageMistakesPrintTheirMessageWithoutTheBanner) {
    GameFolders game;
    game.directory(kLogic, entries_in_vols({0}));
    game.resource(kLogic, 0, {0x01});
    const ProgramResult fatal = game.build({"-q"});
    EXPECT_EQ(fatal.output,
              "Error opening directory file " + (game.dir() / "picDir").string() + "\n");
    EXPECT_EQ(fatal.exit_status, 1);

    const std::vector<std::pair<std::vector<std::string>, std::string>> mistakes{
        {{"-q"}, "Not enough parameters\n\n"},
        {{"-q", "-x", "res", "dir", "out"}, "Invalid option: -x\n\n"},
        {{"-c", "-q", "res", "dir", "out"},
         "Can't use compression with version 2! Use with -v3 option.\n\n"}};
    for (const auto& [args, reason] : mistakes) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramResult result = run_program(kRespack, args);
        EXPECT_EQ(result.output, reason + kUsage);
        EXPECT_EQ(result.exit_status, 1);
    }
}

}  // namespace
}  // namespace agi::test
