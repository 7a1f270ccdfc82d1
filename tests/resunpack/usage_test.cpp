// resunpack's command line and the game folders it cannot read.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/program_text.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The braces of a case fill the NamedCase part first, so the leading string is the test's name,
// followed by the arguments and the reason. The reason carries its own blank line at the end; an
// empty one means that the usage text follows the banner directly.
struct UsageCase : NamedCase {
    std::vector<std::string> args;
    std::string reason;  // printed before the usage text
};

// The fixture holds nothing itself: it only ties the cases to the TEST_P below, whose body makes
// its own GameFolders for each case.
class ResunpackUsage : public testing::TestWithParam<UsageCase> {};

// The test writes no game, and "game" is passed as a plain word. The exact output therefore shows
// that the arguments alone were judged: a message about a folder that cannot be opened would fail
// the comparison.
TEST_P(ResunpackUsage, PrintsTheReasonAndTheUsageTextWithStatus2) {
    GameFolders game;
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        // OUT is replaced only where it is the whole argument. It becomes this run's own output
        // path, which exists only at run time and so cannot stand in the table. The last check
        // then looks at the very path that the program was given.
        args.push_back(arg == "OUT" ? game.unpacked().string() : arg);
    }
    ProgramResult result = game.run(kResunpack, args);
    EXPECT_EQ(result.exit_status, 2);
    // The whole output is compared, not searched, so an additional line or a second reason fails
    // the test too. The reason is expected on standard output, between banner and usage, and
    // standard error has to stay empty.
    EXPECT_EQ(result.output, kUnpackBanner + GetParam().reason + kUnpackUsage);
    EXPECT_EQ(result.errors, "");
    // This matters for cases such as BothVersions, where the output path is given correctly: the
    // refusal must come before the folder is created.
    EXPECT_FALSE(fs::exists(game.unpacked()));
}

// Standard output is text: on Windows each line ends as the C runtime's text mode ends it.
TEST(ResunpackLineEnds, AreTheSystemsTextModeOnes) {
    // Running without arguments is enough here, since it prints the banner and the usage text,
    // both of several lines, and needs no folder.
    ProgramResult result = run_program(kResunpack, {});
    // The comparison uses output_bytes rather than output, because the line ends themselves are
    // what is tested.
    EXPECT_EQ(result.output_bytes, with_text_line_ends(kUnpackBanner + kUnpackUsage));
}

// Some cases fix the wording as well as the refusal. -V3 is reported as -v3, so the switch is read
// in either case. SourceAndPng and SourceAndDiff give their switches in opposite orders, yet both
// messages name --source first. With -t one path is enough, so CheckWithoutGame lacks the game,
// while NoOutputPath lacks the second path that an extraction needs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResunpackUsage,
    testing::Values(
        UsageCase{"NoArguments", {}, ""},
        UsageCase{"UnknownSwitch", {"-x", "game", "OUT"}, "Invalid option: -x\n\n"},
        UsageCase{"RespackSwitch", {"-c", "game", "OUT"}, "Invalid option: -c\n\n"},
        UsageCase{"LongSwitch", {"--verbose"}, "Invalid option: --verbose\n\n"},
        UsageCase{"BothVersions", {"-v2", "-V3", "game", "OUT"}, "Can't use -v2 with -v3\n\n"},
        UsageCase{"SourceAndCheck", {"--source", "-t", "game"}, "Can't use --source with -t\n\n"},
        UsageCase{"SourceAndPng",
                  {"--png", "--source", "game", "OUT"},
                  "Can't use --source with --png\n\n"},
        UsageCase{"SourceAndDiff",
                  {"--source", "--diff", "game", "OUT"},
                  "Can't use --source with --diff\n\n"},
        UsageCase{"OnlySwitches", {"-v3"}, "Not enough parameters\n\n"},
        UsageCase{"CheckWithoutGame", {"-t"}, "Not enough parameters\n\n"},
        UsageCase{"NoOutputPath", {"game"}, "Not enough parameters\n\n"},
        UsageCase{"ThreePaths", {"game", "OUT", "more"}, "Too many parameters\n\n"},
        UsageCase{"CheckWithThreePaths", {"-t", "game", "OUT", "more"}, "Too many parameters\n\n"},
        // A switch after the paths once went unseen (with -t, as the output path it ignores).
        UsageCase{"SwitchAfterThePaths",
                  {"game", "OUT", "-t"},
                  "Switches go before the paths: -t comes after them\n\n"},
        UsageCase{"SwitchAfterTheCheckedGame",
                  {"-t", "game", "-v3"},
                  "Switches go before the paths: -v3 comes after them\n\n"},
        UsageCase{"SwitchAfterTheOtherGame",
                  {"--diff", "game", "OUT", "--json"},
                  "Switches go before the paths: --json comes after them\n\n"}),
    CaseName());

// One game folder that has to be refused, with the message expected for it. Leaving `files`
// without a value differs from giving an empty map: the first makes no folder at all, the second
// would make an empty one.
struct FolderCase : NamedCase {
    // In the game folder; with none, no game folder, or a file of that name with `game_is_a_file`.
    std::optional<std::map<std::string, Bytes>> files;
    std::string file;     // the one the message names, in the game folder; empty: the folder
    std::string message;  // "%s" stands for that file's path
    bool game_is_a_file = false;
};

// Like the fixture above, this only carries the parameter; the folder is built in the test body.
class ResunpackUnreadableGame : public testing::TestWithParam<FolderCase> {};

// The GNU answers, as respack gives them: nothing else printed, status 0, wherever the switch
// stands among the others.
TEST(ResunpackInfo, HelpPrintsTheUsageAndVersionTheProgramsVersion) {
    // These lists include ones that would otherwise be refused. {"-x", "-h"} holds a switch that
    // the UnknownSwitch case sees rejected with status 2, and {"-h"} alone has no paths, yet both
    // must end with status 0. Help therefore has to be recognised before any other complaint is
    // printed.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-h"},
                                               {"-H"},
                                               {"--help"},
                                               {"-t", "--help", "game"},
                                               {"-x", "-h"},
                                               {"-q", "-h", "game", "out"},
                                               {"--json", "-h"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProgramResult result = run_program(kResunpack, args);
        EXPECT_EQ(result.exit_status, 0);
        // Only the usage text is expected, without the banner that comes before it when a command
        // line is refused.
        EXPECT_EQ(result.output, kUnpackUsage);
        EXPECT_EQ(result.errors, "");
    }
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--version"}, {"-t", "--version", "game"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProgramResult result = run_program(kResunpack, args);
        EXPECT_EQ(result.exit_status, 0);
        // The version is written out here, so this line has to change together with the number the
        // program prints.
        EXPECT_EQ(result.output, "resunpack 1.2\n");
        EXPECT_EQ(result.errors, "");
    }
}

// Each case puts its folder, its file or nothing at the game path, builds the expected message
// from the path in use, and then runs the program twice over the same input. Status 2 marks a game
// that cannot be read at all, as against status 1, which the version tests expect when single
// resources are at fault.
TEST_P(ResunpackUnreadableGame, IsReportedWithStatus2AndNothingWritten) {
    GameFolders game;
    if (GetParam().game_is_a_file) {
        write_text(game.game(), "not a game");
    } else if (GetParam().files) {
        fs::create_directory(game.game());
        for (const auto& [name, bytes] : *GetParam().files) {
            game.game_file(name, bytes);
        }
    }
    // The name is used exactly as the case spells it, because the message must show it that way.
    // NoSoundDirectory expects sndDir, a file that is not there, although the other three
    // directory files are given in capitals.
    const fs::path about = GetParam().file.empty() ? game.game() : game.game() / GetParam().file;
    std::string message = GetParam().message;
    // Every message must contain "%s". Without it find returns npos, and replace then throws
    // std::out_of_range instead of failing an expectation. Only the first occurrence is filled in.
    message.replace(message.find("%s"), 2, about.string());

    // The extraction runs first, then the check with -t. Both must give the same message, and the
    // second also shows that the first left the game as unreadable as it was.
    for (const std::vector<std::string>& switches :
         {std::vector<std::string>{}, std::vector<std::string>{"-t"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        ProgramResult result = game.unpack(switches);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.output, kUnpackBanner + message);
        // For the run without -t this means that the game is judged before the output folder is
        // made.
        EXPECT_FALSE(fs::exists(game.unpacked()));
    }
}

// A combined directory with four empty sections.
const Bytes kEmptyCombinedDirectory{0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00};

// A combined directory with the header `header`, and a VOL file beside it.
FolderCase bad_combined_header(const std::string& name, const Bytes& header) {
    // The VOL file has the signature 12 34 and a length of zero, so the folder has its VOL file
    // and the directory header remains the thing at fault.
    return FolderCase{name,
                      std::map<std::string, Bytes>{{"KQDIR", header},
                                                   {"KQVOL.0", {0x12, 0x34, 0x00, 0x00, 0x00}}},
                      "KQDIR", "Error directory file %s has a bad header\n"};
}

// The offsets are little-endian, and the bad headers sit close to the limits. In
// CombinedHeaderPastTheEnd the last offset is 9 in a file of 8 bytes, while 8, the end itself, is
// allowed and means an empty section. CombinedSectionsOutOfOrder has 8, 11, 8, 11 in a file of 11
// bytes, so each offset lies within the file and only the order is wrong.
// CombinedFirstSectionInsideTheHeader starts at 4, inside the eight header bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResunpackUnreadableGame,
    testing::Values(FolderCase{"NoGameFolder", std::nullopt, "", "Error opening game folder %s\n"},
                    FolderCase{"GamePathIsAFile", std::nullopt, "",
                               "Error opening game folder %s\n", true},
                    FolderCase{"NoDirectoryFiles", std::map<std::string, Bytes>{{"WORDS.TOK", {}}},
                               "", "Error no directory files in game folder %s\n"},
                    FolderCase{"NoSoundDirectory",
                               std::map<std::string, Bytes>{
                                   {"LOGDIR", {}}, {"PICDIR", {}}, {"VIEWDIR", {}}, {"VOL.0", {}}},
                               "sndDir", "Error opening directory file %s\n"},
                    // The header of a combined directory: four 16-bit offsets, the first past
                    // the header itself, in kind order, none past the end.
                    FolderCase{"CombinedHeaderPastTheEnd",
                               std::map<std::string, Bytes>{
                                   {"KQDIR", {0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x09, 0x00}}},
                               "KQDIR", "Error directory file %s has a bad header\n"},
                    // More than one game, each of which would read: which one a reader takes
                    // depends on the reader, so none is checked or extracted.
                    FolderCase{"TwoCombinedDirectories",
                               std::map<std::string, Bytes>{{"BBDIR", kEmptyCombinedDirectory},
                                                            {"BBVOL.0", {}},
                                                            {"AADIR", kEmptyCombinedDirectory},
                                                            {"AAVOL.0", {}}},
                               "", "Error game folder %s is ambiguous: it holds AADIR and BBDIR\n"},
                    FolderCase{"CombinedBesideFourFiles",
                               std::map<std::string, Bytes>{{"LOGDIR", {}},
                                                            {"PICDIR", {}},
                                                            {"VIEWDIR", {}},
                                                            {"SNDDIR", {}},
                                                            {"KQDIR", kEmptyCombinedDirectory},
                                                            {"SQ2DIR", kEmptyCombinedDirectory}},
                               "",
                               "Error game folder %s is ambiguous: it holds four directory files, "
                               "KQDIR and SQ2DIR\n"},
                    bad_combined_header("CombinedHeaderEmpty", {}),
                    bad_combined_header("CombinedHeaderOfOneByte", {0x08}),
                    bad_combined_header("CombinedHeaderOfSevenBytes",
                                        {0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08}),
                    bad_combined_header("CombinedFirstSectionInsideTheHeader",
                                        {0x04, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00}),
                    bad_combined_header("CombinedSectionsOutOfOrder",
                                        {0x08, 0x00, 0x0B, 0x00, 0x08, 0x00, 0x0B, 0x00, 0, 0, 0}),
                    bad_combined_header("CombinedSectionFarPastTheEnd",
                                        {0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x40, 0x00})),
    CaseName());

}  // namespace
}  // namespace agi::test
