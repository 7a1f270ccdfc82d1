// Named pipes where files belong, and standard input closed or at its end, for both programs:
// nothing may wait for input that will not come. Each run is ended after a time limit with
// status 124, which tells that the program waited.

#include <gtest/gtest.h>

#include "support/fault_support.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/skips.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Runs under a time limit, skipped where timeout is not installed.
class PipeAndStreamFault : public ::testing::Test {
protected:
    void SetUp() override {
        if (!can_limit_time()) {
            GTEST_SKIP() << "timeout (coreutils) is not installed";
        }
    }

    // `program` with `args` on the folders of `game`, ended after `seconds`.
    ProgramResult run(const GameFolders& game, int seconds, const fs::path& program,
                      const std::vector<std::string>& args, const RunOptions& options = {}) const {
        return game.keeping_inputs(
            [&] { return run_with_time_limit(seconds, program, args, options); });
    }

    void make_pipe(const fs::path& path) const {
        fs::remove(path);
        ASSERT_TRUE(make_named_pipe(path));
    }
};

// A directory file larger than any read buffer, with a failing record first and a good one last:
// the character read after the failure must come from standard input, never from the files the
// pass is reading, and nothing may wait for input that will not come.
TEST_F(PipeAndStreamFault, FailedRecordsDoNotWaitWhenStandardInputIsClosedOrAtItsEnd) {
    constexpr int kEntries = 2000;  // 6,000 bytes: more than a read buffer
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "at its end");
        GameFolders game;
        std::vector<int> vols(kEntries, -1);
        vols[0] = 0;
        vols[1] = 0;
        vols[kEntries - 1] = 0;
        game.directories(entries_in_vols(vols));
        game.resource(kLogic, kEntries - 1, random_bytes(10, 11));

        RunOptions options;
        options.close_input = closed;
        const ProgramResult result = run(game, 300, kRespack, game.build_paths(), options);

        Transcript expected;
        expected.pass(kLogic);
        for (int number = 0; number < kEntries; ++number) {
            const bool missing = number < 2;
            expected.entry(kLogic, number,
                           missing ? "Error opening resource file " +
                                         game.resource_file(kLogic, number).string() + "\n"
                                   : "");
        }
        EXPECT_EQ(result.exit_status, 2) << "124 means it waited";
        game.expect_built(HeaderVersion::v2, {{kLogic, 0}, {kLogic, 1}});
        if (HasFailure()) {
            continue;  // the transcript of 2,000 lines would only repeat the fault
        }
        EXPECT_EQ(result.output, expected.pass(kPicture).pass(kView).pass(kSound).done());
    }
}

// A named pipe where a file belongs would make a plain open wait for a writer that never comes.
TEST_F(PipeAndStreamFault, RespackNeverWaitsOnANamedPipeInPlaceOfAFile) {
    AGI_SKIP_ON_WINDOWS(kNoNamedPipes);
    struct Case {
        const char* what;
        fs::path (*pipe_path)(const GameFolders&);
        int status;
        std::string (*expected)(const GameFolders&);
    };
    const std::vector<Case> cases{
        {"resource file", [](const GameFolders& g) { return g.resource_file(kLogic, 0); }, 2,
         [](const GameFolders& g) {
             return Transcript()
                 .pass(kLogic)
                 .entry(kLogic, 0,
                        "Error opening resource file " + g.resource_file(kLogic, 0).string() + "\n")
                 .pass(kPicture)
                 .pass(kView)
                 .pass(kSound)
                 .done();
         }},
        {"options file",
         [](const GameFolders& g) {
             return fs::path(g.resource_file(kLogic, 0).string() + ".options");
         },
         3,
         [](const GameFolders& g) {
             return Transcript()
                 .pass(kLogic)
                 .entry(kLogic, 0,
                        "Error reading options file " + g.resource_file(kLogic, 0).string() +
                            ".options: the resource is stored as it is\n")
                 .pass(kPicture)
                 .pass(kView)
                 .pass(kSound)
                 .done();
         }},
        {"directory file", [](const GameFolders& g) { return g.dir() / "logDir"; }, 1,
         [](const GameFolders& g) {
             return Transcript()
                 .then("Error opening directory file " + (g.dir() / "logDir").string() + "\n")
                 .text();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolders game;
        game.directories(entries_in_vols({0}));
        game.resource(kLogic, 0, random_bytes(20, 13));
        make_pipe(c.pipe_path(game));

        const ProgramResult result = run(game, 60, kRespack, game.build_paths());
        EXPECT_EQ(result.exit_status, c.status) << "124 means it waited";
        EXPECT_EQ(result.output, c.expected(game));
    }
}

TEST_F(PipeAndStreamFault, ResunpackNeverWaitsOnANamedPipeInPlaceOfAFile) {
    AGI_SKIP_ON_WINDOWS(kNoNamedPipes);
    for (const char* name : {"vol.0", "picdir"}) {
        SCOPED_TRACE(name);
        GameFolders game;
        game.game_directories(entry(0, 0));
        game.game_file("vol.0", v2_record(0, random_bytes(5, 12)));
        make_pipe(game.game() / name);

        const ProgramResult result =
            run(game, 60, kResunpack, {game.game().string(), game.unpacked().string()});
        const bool vol = std::string(name) == "vol.0";
        EXPECT_EQ(result.exit_status, vol ? 1 : 2) << "124 means it waited";
        EXPECT_EQ(lines_starting(result.output, "Error"),
                  std::vector<std::string>{
                      vol ? "Error logic.0 at offset 0 of " + (game.game() / "vol.0").string() +
                                ": no such VOL file"
                          : "Error opening directory file " + (game.game() / "picdir").string()});
    }
}

}  // namespace
}  // namespace agi::test
