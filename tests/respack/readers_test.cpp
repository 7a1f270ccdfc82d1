// The note on standard error after a build of four directory files with version 3 headers: each
// family of readers that will not read it, why, and the switch to use, judged as resunpack -t
// judges it. Standard output is what it is without the note.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

const std::string kOriginalInterpreterNote =
    "respack: the original interpreter, ScummVM up to 2.7 and NAGI will not read this build: "
    "beside four directory files they read version 2 headers (build with -g<ID> for the "
    "combined layout)\n";

std::string scummvm_281_note(const fs::path& vol) {
    return "respack: ScummVM 2.8.1 and later will not read this build: " + vol.string() +
           " does not start with ten records that chain as version 3 records, so it reads "
           "version 2 headers (build with -g<ID> for the combined layout)\n";
}

// `count` logics of one byte each, all in vol.0.
void logics_in_vol_0(const GameFolders& game, int count) {
    game.directories(entries_in_vols(std::vector<int>(static_cast<std::size_t>(count), 0)));
    for (int number = 0; number < count; ++number) {
        game.resource(kLogic, number, {static_cast<std::uint8_t>(number)});
    }
}

// ScummVM 2.8.1 takes a four-file game for version 3 when ten records chain from the start of
// logic 0's VOL file: nine are too few, ten are enough.
TEST(RespackReaders, FourFileVersion3BuildNamesTheReadersThatWillNotReadIt) {
    for (const int records : {9, 10}) {
        SCOPED_TRACE(records);
        GameFolders game;
        logics_in_vol_0(game, records);
        const ProgramResult result = game.build({"-v3"});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(
            result.output,
            Transcript().pass(kLogic, records).pass(kPicture).pass(kView).pass(kSound).done());
        EXPECT_EQ(result.errors, kOriginalInterpreterNote +
                                     (records < 10 ? scummvm_281_note(game.out() / "vol.0") : ""));
    }
}

// Every reader reads these; a run that ends before it has built says nothing either.
TEST(RespackReaders, OtherBuildsHaveNoNote) {
    for (const std::vector<std::string>& switches : std::vector<std::vector<std::string>>{
             {}, {"-b"}, {"-v3", "-gKQ4"}, {"-v3", "-c", "-b", "-gKQ4"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        GameFolders game;
        logics_in_vol_0(game, 3);
        const ProgramResult result = game.build(switches);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.errors, "");
    }
    GameFolders game;
    game.directory(kLogic, entries_in_vols({0}));
    game.resource(kLogic, 0, {0x41});
    const ProgramResult failed = game.build({"-v3", "-c"});
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_EQ(failed.errors, "");
}

// A build whose records failed is still a build that readers read or do not.
TEST(RespackReaders, BuildWithAFailedRecordHasTheNoteToo) {
    GameFolders game;
    game.directories(entries_in_vols({0, 0}));
    game.resource(kLogic, 0, {0x41});
    RunOptions no_input;
    no_input.close_input = true;
    const ProgramResult result = game.build({"-v3", "-c"}, no_input);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.errors, kOriginalInterpreterNote + scummvm_281_note(game.out() / "vol.0"));
}

// A folder that holds another game beside the build (a name of more than five characters, which
// no build writes, so none removes) cannot be read back as one game: the note says only what the
// layout and the header version tell.
TEST(RespackReaders, BuildThatCannotBeReadBackHasTheNoteOfItsLayout) {
    GameFolders game;
    logics_in_vol_0(game, 3);
    write_text(game.out() / "GOLDRUSHDIR", "another game");
    const ProgramResult result = game.build({"-v3"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.errors, kOriginalInterpreterNote);
    const ProgramResult check = run_program(kResunpack, {"-t", game.out().string()});
    EXPECT_NE(check.exit_status, 0);
}

// The note and resunpack -t's Readers section say the same of every four-file version 3 build of
// the sample and the real games, and standard output is that of the combined build.
TEST(RespackReaders, NoteAgreesWithTheCheckOnTheSampleAndTheGames) {
    if (!games_dir()) {
        std::cout << "The real games are absent: only the sample is built.\n";
    }
    for (const Source& input : sample_and_games()) {
        for (const std::vector<std::string>& switches : kVersion3Switches) {
            SCOPED_TRACE(input.name + " " + testing::PrintToString(switches));
            TempDir four;
            TempDir combined;
            const ProgramResult built =
                run_program(kRespack, respack_arguments(switches, input, four.path()));
            EXPECT_EQ(built.exit_status, 0);
            EXPECT_EQ(built.output, run_program(kRespack, respack_arguments(switches, input,
                                                                            combined.path(), "ID"))
                                        .output);

            const ProgramResult check = run_program(kResunpack, {"-t", four.path().string()});
            EXPECT_EQ(check.exit_status, 0);
            const bool scummvm_reads_it =
                check.output.find("\nScummVM 2.8.1 and later: reads it\n") != std::string::npos;
            EXPECT_NE(check.output.find("\nOriginal interpreter, ScummVM up to 2.7, NAGI: does "
                                        "not read it"),
                      std::string::npos);
            EXPECT_EQ(built.errors,
                      kOriginalInterpreterNote +
                          (scummvm_reads_it ? "" : scummvm_281_note(four.path() / "vol.0")));
        }
    }
}

}  // namespace
}  // namespace agi::test
