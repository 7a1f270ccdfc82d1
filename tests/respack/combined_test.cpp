// Builds of the combined layout (-g<ID>): <ID>DIR and <ID>VOL.N, as version 3 games ship.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The combined directory of four directory files: offsets of the sections, then the sections.
Bytes combined_directory(const Bytes& log, const Bytes& pic, const Bytes& view, const Bytes& snd) {
    // Only the four offsets are gathered here, two bytes each with the low byte first; the
    // sections are joined on at the end.
    Bytes file;
    // The first section starts right behind the 8 bytes of offsets.
    std::size_t offset = 8;
    // An empty section gets the same offset as the one after it. With sections of 3, 0, 3 and 0
    // bytes the offsets are 8, 11, 11 and 14. Two bytes hold an offset only up to 65,535, so the
    // sections must stay short enough for that.
    for (const Bytes* section : {&log, &pic, &view, &snd}) {
        file.push_back(static_cast<std::uint8_t>(offset & 0xFF));
        file.push_back(static_cast<std::uint8_t>(offset >> 8));
        offset += section->size();
    }
    return concat({file, log, pic, view, snd});
}

// Each VOL file <ID>VOL.N of `combined` holds the bytes of vol.N of `four_files`, and <ID>DIR
// the four directory files; nothing else is there.
void expect_same_records(const fs::path& four_files, const fs::path& combined,
                         const std::string& id) {
    std::map<std::string, Bytes> expected;
    // Not const, because operator[] is used on it below; a directory file that is absent would
    // count there as an empty section.
    std::map<std::string, Bytes> four = snapshot_folder(four_files);
    for (const auto& [name, bytes] : four) {
        if (name.starts_with("vol.")) {
            // The number behind "vol." is kept as it stands, so vol.12 becomes <ID>VOL.12.
            expected[id + "VOL." + name.substr(4)] = bytes;
        }
    }
    expected[id + "DIR"] =
        combined_directory(four["logDir"], four["picDir"], four["viewDir"], four["sndDir"]);
    // Whole folders are compared, so a leftover vol.N or logDir in the combined build fails as
    // surely as a missing file.
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(combined), expected);
}

TEST(RespackCombined, HoldsTheRecordsOfTheFourFileBuildInEveryMode) {
    // Without the real games the test still runs and does not count as skipped; the line tells the
    // reader of the log that less was covered.
    if (!games_dir()) {
        std::cout << "The real games are absent: only the sample is built.\n";
    }
    for (const Source& input : sample_and_games()) {
        for (const std::vector<std::string>& switches : kVersion3Switches) {
            SCOPED_TRACE(input.name + " " + testing::PrintToString(switches));
            // Each build gets an empty folder of its own, since a build into the folder of the
            // other would delete its files before they could be compared.
            TempDir four;
            TempDir combined;
            const ProgramResult four_result =
                run_program(kRespack, respack_arguments(switches, input, four.path()));
            // Same input and same switches; the ID is the only difference, so any change in the
            // records comes from the layout.
            const ProgramResult combined_result =
                run_program(kRespack, respack_arguments(switches, input, combined.path(), "KQ4"));
            EXPECT_EQ(combined_result.exit_status, 0);
            // A successful build prints no output file names, which is why both layouts must print
            // exactly the same text.
            EXPECT_EQ(combined_result.output, four_result.output);
            expect_same_records(four.path(), combined.path(), "KQ4");
        }
    }
}

TEST(RespackCombined, IdIsWrittenInUpperCaseWhateverTheSwitchCase) {
    GameFolders game;
    // One logic, no picture, one empty view entry and no sound: this gives sections of 3, 0, 3 and
    // 0 bytes.
    game.directories({0x00, 0x00, 0x00}, {}, {0xFF, 0xFF, 0xFF});
    game.resource("logic.0", {0x41});
    ProgramResult result = game.build({"-V3", "-Gsq2"});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // The offsets are 8, 11, 11 and 14 (0x0E), the last one being the end of the file because
    // there are no sounds. The empty view entry is kept in its section, so later numbers would not
    // shift.
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()),
                        (std::map<std::string, Bytes>{
                            {"SQ2DIR",
                             {0x08, 0x00, 0x0B, 0x00, 0x0B, 0x00, 0x0E, 0x00,  //
                              0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}},
                            {"SQ2VOL.0", {0x12, 0x34, 0x00, 0x01, 0x00, 0x01, 0x00, 0x41}}}));
}

// Five characters are the most an 8.3 name leaves beside "VOL.N"; an ID that only begins like a
// directory file's name is no such name.
TEST(RespackCombined, IdOfFiveCharactersIsAccepted) {
    // The longest and the shortest length are both here, and VIEWS and LOGS show that the ID is
    // compared as a whole with the reserved names, not by its beginning.
    for (const std::string id : {"ABCDE", "VIEWS", "LOGS", "Z"}) {
        SCOPED_TRACE(id);
        GameFolders game;
        game.directories({0x00, 0x00, 0x00});
        game.resource("logic.0", {0x41});
        ProgramResult result = game.build({"-v3", "-g" + id});
        EXPECT_EQ(result.exit_status, 0) << result.output;
        // A set is enough: only the names matter here, and they must be exactly these two.
        std::set<std::string> names;
        for (const auto& [name, bytes] : snapshot_folder(game.out())) {
            names.insert(name);
        }
        EXPECT_EQ(names, (std::set<std::string>{id + "DIR", id + "VOL.0"}));
    }
}

struct RefusedCase {
    std::vector<std::string> switches;
    // The text between the banner and the usage text, with the blank line that ends it.
    std::string reason;
};

TEST(RespackCombined, BadIdOrVersion2IsAUsageMistakeThatTouchesNothing) {
    // The message repeats the switch as typed but shows the clashing file name in upper case, as
    // it would be written. The clash is found in any case of letters and wherever -v3 stands. The
    // last two lack -v3: a valid ID does not help there, with or without -b.
    for (const RefusedCase& refused : std::vector<RefusedCase>{
             {{"-v3", "-g"}, "Invalid game ID: -g (use -g and 1 to 5 letters or digits)\n\n"},
             {{"-v3", "-gAB/C"},
              "Invalid game ID: -gAB/C (use -g and 1 to 5 letters or digits)\n\n"},
             {{"-v3", "-gTOOLONG"},
              "Invalid game ID: -gTOOLONG (use -g and 1 to 5 letters or digits)\n\n"},
             // One past the longest ID.
             {{"-v3", "-gABCDEF"},
              "Invalid game ID: -gABCDEF (use -g and 1 to 5 letters or digits)\n\n"},
             // Readers match directory names ignoring case: <ID>DIR would be a four-file game.
             {{"-v3", "-gLOG"},
              "Invalid game ID: -gLOG (LOGDIR would be taken for the directory file logDir)\n\n"},
             {{"-v3", "-gpic"},
              "Invalid game ID: -gpic (PICDIR would be taken for the directory file picDir)\n\n"},
             {{"-GView", "-v3"},
              "Invalid game ID: -GView (VIEWDIR would be taken for the directory file "
              "viewDir)\n\n"},
             {{"-v3", "-c", "-gsNd"},
              "Invalid game ID: -gsNd (SNDDIR would be taken for the directory file sndDir)\n\n"},
             {{"-gKQ4"}, "Can't use a combined directory with version 2! Use with -v3 option.\n\n"},
             {{"-gKQ4", "-b"},
              "Can't use a combined directory with version 2! Use with -v3 option.\n\n"}}) {
        SCOPED_TRACE(testing::PrintToString(refused.switches));
        GameFolders game;
        game.directories({0x00, 0x00, 0x00});
        game.resource("logic.0", {0x41});
        // One file of each layout stands in for an earlier build. Clearing would delete both, so
        // finding them whole afterwards shows that the switches are checked before anything is
        // cleared.
        write_bytes(game.out() / "vol.0", Bytes{1});
        write_bytes(game.out() / "KQ4DIR", Bytes{2});
        ProgramResult result = game.build(refused.switches);
        EXPECT_EQ(result.exit_status, 1);
        // A usage mistake goes to the normal output with the usage text behind it, and the exit
        // status is 1.
        EXPECT_EQ(result.output, kBanner + refused.reason + kUsage);
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()),
                            (std::map<std::string, Bytes>{{"vol.0", {1}}, {"KQ4DIR", {2}}}));
    }
}

// Also another game's combined build: a reader that takes the first <ID>DIR it finds would read
// that game instead of the new one.
TEST(RespackCombined, ClearingRemovesBothLayoutsOfEarlierBuildsAndNothingElse) {
    GameFolders game;
    game.directories({0x00, 0x00, 0x00});
    game.resource("logic.0", {0x41});
    // Names of both layouts, in mixed case, with the ID of this build and with another one.
    const std::vector<std::string> earlier_names{"vol.0",  "VOL.3",    "logDir", "SNDDIR",
                                                 "kq4dir", "Kq4Vol.1", "SQ2DIR", "SQ2VOL.0"};
    for (const std::string& earlier : earlier_names) {
        write_bytes(game.out() / earlier, Bytes{9});
    }
    // Near misses: KQ4VOL.bak has no number behind the dot, and KQ4VOLUME has no dot at all.
    std::vector<std::string> kept_names{"KQ4VOLUME", "KQ4VOL.bak", "kq4", "notes.txt"};
#ifndef _WIN32
    kept_names.push_back("KQ4VOL.");  // Windows drops a dot at the end of a name
#endif
    for (const std::string& kept : kept_names) {
        write_bytes(game.out() / kept, Bytes{7});
    }
    fs::create_directory(game.out() / "KQ4VOL.old");
    ProgramResult result = game.build({"-v3", "-gKQ4"});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    std::map<std::string, Bytes> files = snapshot_folder(game.out());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
        names.push_back(name);
    }
    // The snapshot comes sorted by name, so the two new files and the kept ones have to be put
    // into one sorted list before they are compared.
    std::vector<std::string> expected{"KQ4DIR", "KQ4VOL.0"};
    expected.insert(expected.end(), kept_names.begin(), kept_names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // An empty folder does not appear in the snapshot, so it is looked up directly.
    EXPECT_TRUE(fs::is_directory(game.out() / "KQ4VOL.old"));
}

TEST(RespackCombined, MessagesNameTheCombinedFiles) {
    GameFolders game;
    game.directories({0x00, 0x00, 0x00, 0x10, 0x00, 0x00});
    game.resource("logic.0", {0x41});
    game.resource("logic.1", {0x42});
    // A folder with the name of the second VOL file: clearing leaves folders alone, so the program
    // cannot open a file there and the entry fails.
    fs::create_directory(game.out() / "KQ4VOL.1");
    RunOptions closed_input;
    closed_input.close_input = true;
    ProgramResult result = game.build({"-v3", "-gKQ4"}, closed_input);
    // Status 2 means that the build ran to its end but an entry failed; errors that stop the
    // build, and usage mistakes, give 1.
    EXPECT_EQ(result.exit_status, 2);
    // The error belongs to entry 1 alone. The later passes still run and the closing lines are
    // still printed.
    EXPECT_EQ(
        result.output,
        Transcript()
            .pass(kLogic)
            .entry(kLogic, 0)
            .entry(kLogic, 1, "Error opening VOL file " + (game.out() / "KQ4VOL.1").string() + "\n")
            .pass(kPicture)
            .pass(kView)
            .pass(kSound)
            .done());
    // The entry that failed is written as empty, so the directory does not point to a record that
    // was never stored. Logic 0 keeps its entry.
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("KQ4DIR"),
                        combined_directory({0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, {}, {}, {}));
}

// Each input directory is read before anything is written; the earlier build stays whole.
TEST(RespackCombined, FatalErrorsLeaveTheEarlierBuildAsItWas) {
    {
        GameFolders game;
        game.directories({0x00, 0x00, 0x00});
        game.resource("logic.0", {0x41});
        write_bytes(game.out() / "KQ4DIR", Bytes{7});
        write_bytes(game.out() / "KQ4VOL.0", Bytes{8});
        // The sound directory is the one taken away, while the other three can be read. A program
        // that cleared the folder or wrote files after the first directories would already have
        // harmed the earlier build.
        fs::remove(game.dir() / "sndDir");
        ProgramResult result = game.build({"-v3", "-gKQ4"});
        EXPECT_EQ(result.exit_status, 1);
        // The message gives the full path of the missing file under the name the program looks
        // for. No usage text follows, because the switches were in order.
        EXPECT_EQ(result.output, kBanner + "Error opening directory file " +
                                     (game.dir() / "sndDir").string() + "\n");
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()),
                            (std::map<std::string, Bytes>{{"KQ4DIR", {7}}, {"KQ4VOL.0", {8}}}));
    }
    {
        GameFolders game;
        game.directories({0x00, 0x00, 0x00});
        game.resource("logic.0", {0x41});
        // The output folder itself is missing here, while all of the input is in place.
        fs::remove_all(game.out());
        ProgramResult result = game.build({"-v3", "-gKQ4"});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output,
                  kBanner + "Error output path " + game.out().string() + " does not exist\n");
        // The program must not create the folder on its own.
        EXPECT_FALSE(fs::exists(game.out()));
    }
}

}  // namespace
}  // namespace agi::test
