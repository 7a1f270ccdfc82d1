// resunpack --diff: two games compared resource by resource, whatever their layouts, header
// versions, VOL order and compression.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_text.h"
#include "support/game_bytes.h"
#include "support/named_cases.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The game line resunpack -t prints for a folder: the comparison prints the same for each game.
std::string game_line(const fs::path& game) {
    // Taking the line from a -t run keeps its wording out of the expected texts below, which then
    // check only that both modes print the same. With no such line the result is an empty string;
    // otherwise the line end is put back, since the matched lines come without one.
    const ProgramResult check = run_program(kResunpack, {"-t", game.string()});
    const std::vector<std::string> lines = lines_starting(check.output, "Game folder ");
    return lines.empty() ? "" : lines[0] + "\n";
}

// The lines that name a resource that differs.
std::vector<std::string> difference_lines(const std::string& output) {
    // The result is grouped by prefix in the order of the list, not in the order of the output, so
    // an expected vector that mixes kinds of line has to follow Changed, Only in, Unreadable.
    std::vector<std::string> lines;
    for (const char* start : {"Changed ", "Only in ", "Unreadable "}) {
        for (const std::string& line : lines_starting(output, start)) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The first game holds logics 0 and 1, picture 0, view 0 and sound 0 in vol.0 with version 2
// headers; the second has logic 1 changed, no picture 0, a view 1 and its vol.0 cut inside
// sound 0.
TEST(ResunpackDiff, NamesEveryDifferenceAndCountsThemPerKind) {
    GameFolders folders;
    // A version 2 record here is five header bytes and then the data, so an offset is the sum of
    // the records before it: logic.0 takes 5 + 3 bytes, logic.1 starts at 8 and takes 5 + 4,
    // picture.0 starts at 17, view.0 at 27 and sound.0 at 33. Changing the length of one record
    // moves the entries after it.
    folders.game_directories(concat({entry(0, 0), entry(0, 8)}), entry(0, 17), entry(0, 27),
                             entry(0, 33));
    folders.game_file("vol.0", concat({v2_record(0, {1, 2, 3}), v2_record(0, {4, 5, 6, 7}),
                                       v2_record(0, kUnpackedPicture), v2_record(0, {9}),
                                       v2_record(0, {0x0A, 0x0B})}));
    const fs::path first = folders.game();
    const fs::path second = folders.beside("other");
    fs::create_directories(second);
    write_bytes(second / "logdir", concat({entry(0, 0), entry(0, 8)}));
    write_bytes(second / "picdir", kEmptyEntry);
    // view.0 holds the same byte in both games but lies at 17 here and at 27 in the first game, so
    // it counts as the same only when contents are compared and not positions.
    write_bytes(second / "viewdir", concat({entry(0, 17), entry(0, 23)}));
    write_bytes(second / "snddir", entry(0, 29));
    // In logic.1 the third byte is 0x16 instead of 6. The length stays 4, and the first difference
    // is at offset 2, counted from zero within the data without its header.
    Bytes vol = concat({v2_record(0, {1, 2, 3}), v2_record(0, {4, 5, 0x16, 7}), v2_record(0, {9}),
                        v2_record(0, {0x0C}), v2_record(0, {0x0A, 0x0B})});
    // The full file has 29 + 5 + 2 = 36 bytes and 35 after this, while the header of sound.0 still
    // announces two data bytes: hence "to 36 of 35 bytes" in the expected message.
    vol.pop_back();
    write_bytes(second / "vol.0", vol);

    const ProgramResult result =
        folders.run(kResunpack, {"--diff", first.string(), second.string()});
    // Status 1 says that the comparison ran and found differences. Equal games give 0, and a
    // command line or folder that cannot be used gives 2.
    EXPECT_EQ(result.exit_status, 1);
    // The whole text is compared, so order matters too: the game lines in argument order, the
    // differences from logic to sound, then the table. The unreadable sound has its own column and
    // is not counted as changed; the 4 in the closing line is the 1 + 1 + 1 + 1 of the total row.
    EXPECT_EQ(result.output, kUnpackBanner + game_line(first) + game_line(second) +
                                 "Changed logic.1: 4 bytes, first difference at offset 2\n"
                                 "Only in " +
                                 first.string() +
                                 ": picture.0\n"
                                 "Only in " +
                                 second.string() +
                                 ": view.1\n"
                                 "Unreadable sound.0 at offset 29 of " +
                                 (second / "vol.0").string() +
                                 ": record runs past the end of the file (to 36 of 35 bytes)\n"
                                 "\nKind        Same  Changed  Only in 1  Only in 2  Unreadable\n"
                                 "logic          1        1          0          0           0\n"
                                 "picture        0        0          1          0           0\n"
                                 "view           1        0          0          1           0\n"
                                 "sound          0        0          0          0           1\n"
                                 "total          2        1          1          1           1\n"
                                 "\nThe games differ in 4 resources\n\nDone!\n\n");
    EXPECT_EQ(result.errors, "");
}

TEST(ResunpackDiff, AGameIsTheSameAsItself) {
    GameFolders folders;
    folders.game_directories(entry(0, 0));
    folders.game_file("vol.0", v2_record(0, {1, 2, 3}));
    const std::string game = folders.game().string();
    const ProgramResult result = folders.run(kResunpack, {"--diff", game, game});
    EXPECT_EQ(result.exit_status, 0);
    // Kinds without any resource still get their row of zeros, and the game line appears once for
    // each argument even when both name one folder.
    EXPECT_EQ(result.output, kUnpackBanner + game_line(game) + game_line(game) +
                                 "\nKind        Same  Changed  Only in 1  Only in 2  Unreadable\n"
                                 "logic          1        0          0          0           0\n"
                                 "picture        0        0          0          0           0\n"
                                 "view           0        0          0          0           0\n"
                                 "sound          0        0          0          0           0\n"
                                 "total          1        0          0          0           0\n"
                                 "\nThe games hold the same resources\n\nDone!\n\n");
}

// Every build of the sample and of the real games holds the same resources as its version 2
// build and, for the real games, as the game as it was published: other VOL order (-b), other
// header version, compression, the combined layout.
TEST(ResunpackDiff, EveryBuildOfAGameHoldsTheSameResources) {
    // The test does not skip or fail without the real games; the note only tells whoever reads the
    // log how little was compared.
    if (!games_dir()) {
        std::cout << "The real games are absent: only the sample is compared.\n";
    }
    for (const Source& input : sample_and_games()) {
        TempDir builds;
        const fs::path version_2 = builds / "v2";
        fs::create_directories(version_2);
        // An ASSERT, because this build is the reference for the comparisons below and they would
        // mean nothing without it.
        ASSERT_EQ(
            run_program(kRespack, {input.res.string(), input.dir.string(), version_2.string()})
                .exit_status,
            0);
        const ProgramResult check = run_program(kResunpack, {"-t", version_2.string()});
        // The number of used resources, cut out of the total row of -t with its padding. The six
        // characters fit the Same column of --diff unchanged: "     2" after the ten characters of
        // "total     " gives the row "total          2". If -t printed no total row, at(0) throws
        // and the test fails here.
        const std::string used = lines_starting(check.output, "total").at(0).substr(17, 6);

        std::vector<fs::path> others;
        // For a real game the folder given to respack as its dir path is also a complete game
        // folder that resunpack can read. The sample is compared through its builds alone.
        if (input.name != "sample") {
            others.push_back(input.dir);  // the published game
        }
        // Each switch list builds into a folder of its own, 0 to 4, so no build replaces the files
        // of another and all of them are still there for the comparisons.
        int n = 0;
        for (const std::vector<std::string>& switches :
             std::vector<std::vector<std::string>>{{"-b"},
                                                   {"-v3"},
                                                   {"-v3", "-c", "-b"},
                                                   {"-v3", "-c", "-gID"},
                                                   {"-v3", "-b", "-gID"}}) {
            SCOPED_TRACE(testing::PrintToString(switches));
            const fs::path out = builds / std::to_string(n++);
            fs::create_directories(out);
            std::vector<std::string> args = switches;
            args.insert(args.end(), {input.res.string(), input.dir.string(), out.string()});
            ASSERT_EQ(run_program(kRespack, args).exit_status, 0);
            others.push_back(out);
        }
        for (const fs::path& other : others) {
            SCOPED_TRACE(input.name + ": " + other.string());
            const ProgramResult result =
                run_program(kResunpack, {"--diff", version_2.string(), other.string()});
            EXPECT_EQ(result.exit_status, 0) << result.output;
            EXPECT_EQ(difference_lines(result.output), std::vector<std::string>{});
            // This guards against a comparison that finds no difference because it read too
            // little: the Same count must equal the count of used resources that -t gave for the
            // version 2 build.
            EXPECT_EQ(lines_starting(result.output, "total"),
                      std::vector<std::string>{"total     " + used +
                                               "        0          0          0           0"});
            EXPECT_TRUE(
                result.output.ends_with("\nThe games hold the same resources\n\nDone!\n\n"));
        }
    }
}

// A rebuild after one resource file changed, and a copy of the build with its VOL file cut.
TEST(ResunpackDiff, FindsAChangedResourceAndADamagedRecordInARealBuild) {
    // Relies on the sample being the first element of the list. It is copied out, so it does not
    // depend on how long the list lives.
    const Source sample = sample_and_games()[0];
    GameFolders folders;
    // The inputs are copied because the test changes one of them further down; the sample itself
    // stays as it is for other tests.
    for (const auto& file : fs::directory_iterator(sample.res)) {
        fs::copy_file(file.path(), folders.res() / file.path().filename());
    }
    for (const auto& file : fs::directory_iterator(sample.dir)) {
        fs::copy_file(file.path(), folders.dir() / file.path().filename());
    }
    const fs::path before = folders.beside("before");
    fs::create_directories(before);
    // This build has to come before view.0 is changed, since it serves as the unchanged side of
    // both comparisons.
    ASSERT_EQ(folders
                  .run(kRespack, {"-v3", "-c", "-gSMPL", folders.res().string(),
                                  folders.dir().string(), before.string()})
                  .exit_status,
              0);
    Bytes view = read_bytes(folders.resource_file(kView, 0));
    // Flipping one bit of the last byte surely changes it and keeps the length, so the first
    // difference must be at size - 1: offset 99 for a view of 100 bytes. The view must not be
    // empty.
    view.back() ^= 0x01;
    folders.resource(kView, 0, view);
    // The switches are the same as for the first build, so the view is the only thing that differs
    // between the inputs of the two builds.
    ASSERT_EQ(folders.build({"-v3", "-c", "-gSMPL"}).exit_status, 0);

    const ProgramResult changed =
        folders.run(kResunpack, {"--diff", before.string(), folders.out().string()});
    EXPECT_EQ(changed.exit_status, 1);
    EXPECT_EQ(difference_lines(changed.output),
              std::vector<std::string>{"Changed view.0: " + std::to_string(view.size()) +
                                       " bytes, first difference at offset " +
                                       std::to_string(view.size() - 1)});
    EXPECT_TRUE(changed.output.ends_with("\nThe games differ in 1 resource\n\nDone!\n\n"));

    const fs::path damaged = folders.beside("damaged");
    fs::copy(before, damaged);
    const fs::path last_vol = damaged / "SMPLVOL.2";
    ASSERT_TRUE(fs::exists(last_vol));
    // The last byte of a VOL file belongs to its last record, so cutting it makes one resource
    // unreadable and leaves the others whole. The ASSERT above stops the test with a clear failure
    // should the sample no longer fill a file of this number.
    fs::resize_file(last_vol, fs::file_size(last_vol) - 1);
    // The damaged game comes first here, while the small test above has it second, so both sides
    // are covered.
    const ProgramResult cut =
        folders.run(kResunpack, {"--diff", damaged.string(), before.string()});
    EXPECT_EQ(cut.exit_status, 1);
    const std::vector<std::string> unreadable = lines_starting(cut.output, "Unreadable ");
    ASSERT_EQ(unreadable.size(), 1u) << cut.output;
    EXPECT_NE(unreadable[0].find(" of " + last_vol.string() + ": record runs past the end"),
              std::string::npos)
        << unreadable[0];
    const std::string total = lines_starting(cut.output, "total").at(0);
    // The last column is twelve characters wide, so eleven spaces and a 1 match exactly one
    // unreadable resource; a count of 11 would leave only ten spaces.
    EXPECT_EQ(total.substr(total.size() - 12), "           1");  // unreadable
}

// An aggregate with a base: the first value in the braces of a case goes to the NamedCase part,
// then come args and reason in this order.
struct DiffUsageCase : NamedCase {
    std::vector<std::string> args;
    std::string reason;
};

// Holds no state; it only ties the parameter type to the test below.
class ResunpackDiffUsage : public testing::TestWithParam<DiffUsageCase> {};

// The folders named in the cases need not exist: the command line is refused before any of them is
// opened, or the output would hold a folder error in place of the usage text.
TEST_P(ResunpackDiffUsage, PrintsTheReasonAndTheUsageTextWithStatus2) {
    const ProgramResult result = run_program(kResunpack, GetParam().args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, kUnpackBanner + GetParam().reason + kUnpackUsage);
}

// --diff takes exactly two folders, so one too few and one too many are both tried. The last two
// cases put the conflicting switch after and before --diff; the message names --diff first either
// way.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResunpackDiffUsage,
    testing::Values(
        DiffUsageCase{"OneGame", {"--diff", "game"}, "Not enough parameters\n\n"},
        DiffUsageCase{"ThreeGames", {"--diff", "a", "b", "c"}, "Too many parameters\n\n"},
        DiffUsageCase{"WithCheck", {"--diff", "-t", "a", "b"}, "Can't use --diff with -t\n\n"},
        DiffUsageCase{"WithPng", {"--png", "--diff", "a", "b"}, "Can't use --diff with --png\n\n"}),
    CaseName());

TEST(ResunpackDiff, AnUnreadableGameFolderEndsWithStatus2) {
    GameFolders folders;
    folders.game_directories(entry(0, 0));
    folders.game_file("vol.0", v2_record(0, {1, 2, 3}));
    const fs::path missing = folders.beside("missing");
    // The missing folder is tried on each side. With the readable game first, the output still
    // goes straight from the banner to the error, so no game line may be printed until both
    // folders have been read.
    for (const auto& [first, second] :
         {std::pair{folders.game(), missing}, std::pair{missing, folders.game()}}) {
        SCOPED_TRACE(first.string() + " against " + second.string());
        const ProgramResult result =
            folders.run(kResunpack, {"--diff", first.string(), second.string()});
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.output,
                  kUnpackBanner + "Error opening game folder " + missing.string() + "\n");
    }
}

}  // namespace
}  // namespace agi::test
