// resunpack -q: an extraction, --png, --wav and --midi print only the faults and the warnings,
// -t the fault lines and the readers' verdict, --diff the differences and its verdict; what is
// written and the exit status are those of the same run without -q, and --json prints its
// document as ever.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// A version 2 game: logic.0 reads cleanly; with `damaged`, logic.1 points past the end of vol.0.
void write_game(const GameFolders& folders, bool damaged) {
    // With `damaged` the logic directory gets a second entry, for logic.1, that points at offset
    // 100, while vol.0 below is only 8 bytes long. The entry of logic.0 is the same either way, so
    // a damaged game still has one good resource to write.
    folders.game_directories(damaged ? concat({entry(0, 0), entry(0, 100)}) : entry(0, 0));
    // A 5-byte version 2 header and 3 bytes of data make the 8 bytes that fault_line() quotes.
    folders.game_file("vol.0", v2_record(0, {1, 2, 3}));
}

// The offset 100 and the size 8 repeat what write_game() builds, so a change there must be made
// here too. The path differs for each GameFolders, so the text can only be made once the folders
// exist.
std::string fault_line(const GameFolders& folders) {
    return "Error logic.1 at offset 100 of " + (folders.game() / "vol.0").string() +
           ": offset past the end of the file (8 bytes)\n";
}

struct QuietCase {
    std::string what;
    std::vector<std::string> switches;
    bool damaged;
    std::string expected;  // "%f" stands for the fault line
};

// Each case runs twice on one game, first without -q and then with it. The first run supplies the
// files, standard error and exit status that the second must match; only the standard output is
// compared with fixed text.
TEST(ResunpackQuiet, PrintsOnlyTheFindingsAndWritesTheSame) {
    const std::string reads_it =
        "Original interpreter, ScummVM up to 2.7, NAGI: reads it\n"
        "ScummVM 2.8.1 and later: reads it\n";
    // The wording is for a single faulty record, which is all that write_game() makes.
    const std::string fails_on_it =
        "Original interpreter, ScummVM up to 2.7, NAGI: reads it, but fails when the game loads "
        "the faulty record above\n"
        "ScummVM 2.8.1 and later: reads it, but fails when the game loads the faulty record "
        "above\n";
    const std::vector<QuietCase> cases{
        {"extraction", {}, false, ""},
        {"extraction of a damaged game", {}, true, "%f"},
        {"check", {"-t"}, false, reads_it},
        {"check of a damaged game", {"-T"}, true, "%f" + fails_on_it},
        {"drawing", {"--png"}, false, ""},
        {"drawing of a damaged game", {"--png=scummvm"}, true, "%f"},
        {"sounds", {"--wav"}, false, ""},
        {"sounds of a damaged game", {"--midi"}, true, "%f"},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolders folders;
        write_game(folders, c.damaged);
        const ProgramResult loud = folders.unpack(c.switches);
        const auto written = snapshot(folders.unpacked());
        // Without this, files left by the first run would let a quiet run that writes nothing pass
        // the comparison below.
        fs::remove_all(folders.unpacked());

        std::vector<std::string> switches = c.switches;
        switches.insert(switches.begin(), "-q");
        const ProgramResult result = folders.unpack(switches);
        std::string expected = c.expected;
        // Only the first "%f" is replaced, and the 2 is its length. The fault line ends in a
        // newline, so the verdict of a damaged check starts on a line of its own.
        if (const std::size_t at = expected.find("%f"); at != std::string::npos) {
            expected.replace(at, 2, fault_line(folders));
        }
        EXPECT_EQ(result.output, expected);
        EXPECT_EQ(result.errors, loud.errors);
        EXPECT_EQ(result.exit_status, loud.exit_status);
        // Checked against fixed values as well, since both runs could agree on a wrong status.
        EXPECT_EQ(result.exit_status, c.damaged ? 1 : 0);
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot(folders.unpacked()), written);
    }
}

// A picture drawn with a fault: its warning goes to standard error, -q or not.
TEST(ResunpackQuiet, DrawingWarningsStay) {
    GameFolders folders;
    folders.game_directories({}, entry(0, 0));
    // Five bytes of picture data with no 0xFF at the end, which is what the warning counts and
    // names.
    folders.game_file("vol.0", v2_record(0, {0xF0, 0x01, 0xF6, 10, 10}));
    const ProgramResult result = folders.unpack({"-q", "--png"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "Warning picture.0 ends after 5 bytes without its end mark 0xFF: drawn as far as it "
              "goes\n");
    // A warning alone leaves the status at 0, unlike the fault of a damaged game, which gives 1.
    EXPECT_EQ(result.exit_status, 0);
}

// A sound that reads with a fault: its warning goes to standard error, -q or not.
TEST(ResunpackQuiet, SoundWarningsStay) {
    GameFolders folders;
    folders.game_directories({}, {}, {}, entry(0, 0));
    // Three bytes cannot hold the 8-byte sound header, so no sound is written, yet the status
    // stays 0.
    folders.game_file("vol.0", v2_record(0, {1, 2, 3}));
    const ProgramResult result = folders.unpack({"-q", "--wav=scummvm"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "Warning sound.0 is 3 bytes long, shorter than a sound's header of 8 bytes: not "
              "written\n");
    EXPECT_EQ(result.exit_status, 0);
}

TEST(ResunpackQuiet, ComparisonPrintsTheDifferencesAndTheVerdict) {
    GameFolders folders;
    write_game(folders, false);
    const fs::path other = folders.beside("other");
    fs::create_directories(other);
    // All four directory files are created empty first; logdir is then overwritten with its one
    // entry.
    for (const char* name : {"logdir", "picdir", "viewdir", "snddir"}) {
        write_bytes(other / name, {});
    }
    write_bytes(other / "logdir", entry(0, 0));
    // Same length as logic.0 of the first game, but the third byte is 4 instead of 3, hence "first
    // difference at offset 2".
    write_bytes(other / "vol.0", v2_record(0, {1, 2, 4}));
    const ProgramResult result =
        folders.run(kResunpack, {"--diff", "-q", folders.game().string(), other.string()});
    EXPECT_EQ(result.output,
              "Changed logic.0: 3 bytes, first difference at offset 2\n"
              "The games differ in 1 resource\n");
    EXPECT_EQ(result.exit_status, 1);

    // A game compared with itself gives the other verdict and status 0. Here -q comes before
    // --diff, above after it, so both orders are covered.
    const ProgramResult same =
        folders.run(kResunpack, {"-q", "--diff", folders.game().string(), folders.game().string()});
    EXPECT_EQ(same.output, "The games hold the same resources\n");
    EXPECT_EQ(same.exit_status, 0);
}

TEST(ResunpackQuiet, JsonIsTheSameDocumentAndUsageMistakesHaveNoBanner) {
    GameFolders folders;
    write_game(folders, true);
    const ProgramResult json = folders.run(kResunpack, {"-t", "--json", folders.game().string()});
    const ProgramResult quiet =
        folders.run(kResunpack, {"-t", "--json", "-q", folders.game().string()});
    // The game is damaged, so the document is compared for a check that finds a fault and ends
    // with status 1.
    EXPECT_EQ(quiet.output, json.output);
    EXPECT_EQ(quiet.exit_status, 1);

    // Status 2 marks a run that could not start its work, here for an unknown switch and below for
    // a folder that was never created; 1 is left for faults and differences found.
    const ProgramResult mistake = run_program(kResunpack, {"-q", "-x", "game", "out"});
    EXPECT_EQ(mistake.output, "Invalid option: -x\n\n" + kUnpackUsage);
    EXPECT_EQ(mistake.exit_status, 2);
    const ProgramResult unreadable =
        folders.run(kResunpack, {"-q", "-t", folders.beside("no-game").string()});
    EXPECT_EQ(unreadable.output,
              "Error opening game folder " + folders.beside("no-game").string() + "\n");
    EXPECT_EQ(unreadable.exit_status, 2);
}

}  // namespace
}  // namespace agi::test
