// resunpack --diff: two games compared resource by resource, whatever their layouts, header
// versions, VOL order and compression.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_bytes.h"
#include "support/named_cases.h"
#include "support/printed_json.h"
#include "support/program_text.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The game line resunpack -t prints for a folder: the comparison prints the same for each game.
std::string game_line(const fs::path& game) {
    // Runs the check separately and takes only its first "Game folder " line, so the expected text
    // of a comparison follows whatever layout and header version the program finds for that
    // folder.
    const ProgramResult check = run_program(kResunpack, {"-t", game.string()});
    const std::vector<std::string> lines = lines_starting(check.output, "Game folder ");
    // The newline goes back on because callers splice this into the full expected output. If the
    // check prints no such line, the result is an empty string, and the caller's comparison then
    // fails with both texts shown instead of reading past an empty vector.
    return lines.empty() ? "" : lines[0] + "\n";
}

// The lines that name a resource that differs.
std::vector<std::string> difference_lines(const std::string& output) {
    std::vector<std::string> lines;
    // The outer loop runs over the prefixes, so the result is grouped as changed, then one-sided,
    // then unreadable lines. That can differ from the order in the output, which matters to a test
    // that compares more than one line.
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
struct TwoGames {
    fs::path first;
    fs::path second;
};

// The offsets in the directory entries are worked out by hand from the records: each version 2
// record is a 5-byte header followed by its data. Changing the length of a record moves every
// later one, so the entries here and the offsets expected by the text and JSON tests must change
// with it.
TwoGames write_two_games(const GameFolders& folders) {
    // Logic 0 takes 5 + 3 = 8 bytes, so logic 1 starts at 8. Its 5 + 4 bytes put the picture at
    // 17, the view follows at 27, and the view's 5 + 1 bytes put the sound at 33.
    folders.game_directories(concat({entry(0, 0), entry(0, 8)}), entry(0, 17), entry(0, 27),
                             entry(0, 33));
    folders.game_file("vol.0", concat({v2_record(0, {1, 2, 3}), v2_record(0, {4, 5, 6, 7}),
                                       v2_record(0, kUnpackedPicture), v2_record(0, {9}),
                                       v2_record(0, {0x0A, 0x0B})}));
    const fs::path second = folders.beside("other");
    fs::create_directories(second);
    write_bytes(second / "logdir", concat({entry(0, 0), entry(0, 8)}));
    // The picture directory still has an entry number 0, but an empty one, so picture.0 exists in
    // the first game only.
    write_bytes(second / "picdir", kEmptyEntry);
    // Without a picture record, view 0 moves from 27 to 17 and still has to count as the same
    // resource. The new view 1 follows at 17 + 6 = 23, and the sound at 29.
    write_bytes(second / "viewdir", concat({entry(0, 17), entry(0, 23)}));
    write_bytes(second / "snddir", entry(0, 29));
    // Logic 1 keeps its length of 4 and differs only at index 2, 0x16 against 6, which gives the
    // "first difference at offset 2" that the tests expect.
    Bytes vol = concat({v2_record(0, {1, 2, 3}), v2_record(0, {4, 5, 0x16, 7}), v2_record(0, {9}),
                        v2_record(0, {0x0C}), v2_record(0, {0x0A, 0x0B})});
    // The sound record starts at 29 and needs 5 + 2 bytes, so it should end at 36. Dropping the
    // last byte leaves a file of 35 and damages no other record, since the sound is the last one.
    vol.pop_back();
    write_bytes(second / "vol.0", vol);
    return {folders.game(), second};
}

TEST(ResunpackDiff, NamesEveryDifferenceAndCountsThemPerKind) {
    GameFolders folders;
    const auto [first, second] = write_two_games(folders);
    const ProgramResult result =
        folders.run(kResunpack, {"--diff", first.string(), second.string()});
    // Status 1 means the comparison ran and could not find the games the same. Status 2 is kept
    // for usage errors and folders that cannot be opened, as the tests further down check.
    EXPECT_EQ(result.exit_status, 1);
    // The whole output is compared, so order and column widths count too. Differences come in the
    // order logic, picture, view, sound. The verdict's 3 is one changed, one only in the first and
    // one only in the second game; the unreadable sound is counted apart and not as a difference.
    EXPECT_EQ(result.output,
              kUnpackBanner + game_line(first) + game_line(second) +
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
                  "\nThe games differ in 3 resources, and 1 resource cannot be read\n\nDone!\n\n");
    EXPECT_EQ(result.errors, "");
}

// One resource changed and two that the second game cannot read: the verdict counts each in
// its own number.
TEST(ResunpackDiff, VerdictOfOneDifferenceAndSomeUnreadableResources) {
    GameFolders folders;
    const Bytes logs = concat({entry(0, 0), entry(0, 8), entry(0, 16)});
    folders.game_directories(logs);
    folders.game_file("vol.0", concat({v2_record(0, {1, 2, 3}), v2_record(0, {4, 5, 6}),
                                       v2_record(0, {7, 8, 9})}));
    const fs::path second = folders.beside("other");
    fs::create_directories(second);
    write_bytes(second / "logdir", logs);
    for (const char* name : {"picdir", "viewdir", "snddir"}) {
        // An empty directory file is present but has no entries, so these kinds add nothing to the
        // comparison while the folder still has its four directory files.
        write_bytes(second / name, {});
    }
    // Logic 0 changed; vol.0 cut inside logic 1.
    write_bytes(second / "vol.0", concat({v2_record(0, {1, 2, 0x33}), Bytes{0x12, 0x34, 0x00}}));
    const ProgramResult result =
        folders.run(kResunpack, {"--diff", folders.game().string(), second.string()});
    EXPECT_EQ(result.exit_status, 1);
    // One changed line and two unreadable ones. The count is checked before the verdict so that a
    // failure shows the full output.
    EXPECT_EQ(difference_lines(result.output).size(), 3u) << result.output;
    EXPECT_EQ(
        lines_starting(result.output, "The games"),
        std::vector<std::string>{"The games differ in 1 resource, and 2 resources cannot be read"});
}

TEST(ResunpackDiff, AGameIsTheSameAsItself) {
    GameFolders folders;
    folders.game_directories(entry(0, 0));
    folders.game_file("vol.0", v2_record(0, {1, 2, 3}));
    const std::string game = folders.game().string();
    // The same path is given twice, so the game line is expected twice: each argument is opened
    // and reported for itself, even when both name one folder.
    const ProgramResult result = folders.run(kResunpack, {"--diff", game, game});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kUnpackBanner + game_line(game) + game_line(game) +
                                 "\nKind        Same  Changed  Only in 1  Only in 2  Unreadable\n"
                                 "logic          1        0          0          0           0\n"
                                 "picture        0        0          0          0           0\n"
                                 "view           0        0          0          0           0\n"
                                 "sound          0        0          0          0           0\n"
                                 "total          1        0          0          0           0\n"
                                 "\nThe games hold the same resources\n\nDone!\n\n");
}

// A switch reads both games with its header version: here one the records do not have.
TEST(ResunpackDiff, AVersionSwitchReadsBothGamesWithIt) {
    GameFolders folders;
    folders.game_directories(entry(0, 0));
    folders.game_file("vol.0", v2_record(0, {1, 2, 3}));
    const std::string game = folders.game().string();
    // The version switch stands after --diff here and before it in the next run, where it is also
    // written with a capital letter. Both spellings and both orders have to work.
    const ProgramResult as_2 = folders.run(kResunpack, {"--diff", "-v2", game, game});
    EXPECT_EQ(as_2.exit_status, 0);
    EXPECT_EQ(lines_starting(as_2.output, "Game folder "),
              std::vector<std::string>(
                  2, "Game folder " + game + ": four directory files, version 2 headers (-v2)"));
    const ProgramResult as_3 = folders.run(kResunpack, {"-V3", "--diff", game, game});
    EXPECT_EQ(as_3.exit_status, 1);
    // Two lines for a single resource, one for each side. A record that cannot be read in either
    // game is not taken as equal, so the status is 1 although both arguments are the same folder.
    EXPECT_EQ(lines_starting(as_3.output, "Unreadable logic.0 at offset 0 of ").size(), 2u)
        << as_3.output;
}

// Every build of the sample and of the real games holds the same resources as its version 2
// build and, for the real games, as the game as it was published: other VOL order (-b), other
// header version, compression, the combined layout.
TEST(ResunpackDiff, EveryBuildOfAGameHoldsTheSameResources) {
    if (!games_dir()) {
        std::cout << "The real games are absent: only the sample is compared.\n";
    }
    for (const Source& input : sample_and_games()) {
        TempDir builds;
        // This plain build is the reference: it is the first game in each comparison below, and
        // its number of used entries is the number of resources that must come out the same.
        const fs::path version_2 = builds / "v2";
        fs::create_directories(version_2);
        ASSERT_EQ(
            run_program(kRespack, {input.res.string(), input.dir.string(), version_2.string()})
                .exit_status,
            0);
        const ProgramResult check = run_program(kResunpack, {"-t", version_2.string()});
        // Cuts the used column out of the total row of the -t table. The label fills 9 characters,
        // the entries column 7 more and a space one more, so the used count is the 6 characters
        // from index 17. The padding is kept on purpose for the row built below.
        const std::string used = lines_starting(check.output, "total").at(0).substr(17, 6);

        std::vector<fs::path> others;
        // For a real game, the folder that respack reads its directory files from is the published
        // game as well, so it can be compared directly. The sample is compared through its builds
        // only.
        if (input.name != "sample") {
            others.push_back(input.dir);  // the published game
        }
        // Gives each build a numbered folder of its own, so files from one set of switches never
        // mix with those of another.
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
            // The switches come first, followed by the resource folder, the folder with the
            // directory files and the output folder.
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
            // Checks that every used entry of the reference was really compared: a run that
            // skipped resources could still end with status 0 and no differences. The 10-character
            // label and the 6-character count fill 16 characters, which is where the Same column
            // of this table ends.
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
    // Relies on the sample being the first element of the list. The VOL file name used further
    // down also depends on how many VOL files the sample fills.
    const Source sample = sample_and_games()[0];
    GameFolders folders;
    // Works on copies of the resource and directory files, because view 0 is overwritten below and
    // the sample itself must stay as it is for other tests.
    for (const auto& file : fs::directory_iterator(sample.res)) {
        fs::copy_file(file.path(), folders.res() / file.path().filename());
    }
    for (const auto& file : fs::directory_iterator(sample.dir)) {
        fs::copy_file(file.path(), folders.dir() / file.path().filename());
    }
    const fs::path before = folders.beside("before");
    fs::create_directories(before);
    ASSERT_EQ(folders
                  .run(kRespack, {"-v3", "-c", "-gSMPL", folders.res().string(),
                                  folders.dir().string(), before.string()})
                  .exit_status,
              0);
    Bytes view = read_bytes(folders.resource_file(kView, 0));
    // Flipping one bit of the last byte makes sure that the content differs while the length stays
    // the same. The expected first difference is therefore the last index, size - 1, and a
    // comparison that stops early would miss it.
    view.back() ^= 0x01;
    folders.resource(kView, 0, view);
    // Uses the same switches as the first build, so the edited view is the only cause of a
    // difference between before/ and out/.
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
    // Copying a folder to a path that does not exist creates it, so unlike the folders above this
    // one needs no create_directories first. The damage is then done to the copy, and before/
    // stays whole for the comparison.
    fs::copy(before, damaged);
    const fs::path last_vol = damaged / "SMPLVOL.2";
    ASSERT_TRUE(fs::exists(last_vol));
    // One byte less is enough: the record at the end of the file now claims more than the file
    // holds. Earlier records are untouched, so exactly one resource becomes unreadable.
    fs::resize_file(last_vol, fs::file_size(last_vol) - 1);
    // The damaged game is given first here, while in the hand-made games the cut file is in the
    // second. The fault must be found on either side and must name the file it is in.
    const ProgramResult cut =
        folders.run(kResunpack, {"--diff", damaged.string(), before.string()});
    EXPECT_EQ(cut.exit_status, 1);
    const std::vector<std::string> unreadable = lines_starting(cut.output, "Unreadable ");
    ASSERT_EQ(unreadable.size(), 1u) << cut.output;
    EXPECT_NE(unreadable[0].find(" of " + last_vol.string() + ": record runs past the end"),
              std::string::npos)
        << unreadable[0];
    const std::string total = lines_starting(cut.output, "total").at(0);
    // The unreadable column is the last one and 12 characters wide, so the end of the row can be
    // checked without knowing how many resources the sample has.
    EXPECT_EQ(total.substr(total.size() - 12), "           1");  // unreadable
    // With nothing changed or missing, the verdict has its own wording: an unreadable resource
    // leaves the question open, so neither "the same" nor "differ" is printed, and the status is
    // still 1.
    EXPECT_TRUE(cut.output.ends_with(
        "\n1 resource cannot be read, so the games cannot be told the same\n\nDone!\n\n"))
        << cut.output;

    // A copy of the damaged build is not the same game either: nothing says what its record holds.
    const fs::path copy = folders.beside("copy");
    fs::copy(damaged, copy);
    const ProgramResult copies =
        folders.run(kResunpack, {"--diff", damaged.string(), copy.string()});
    EXPECT_EQ(copies.exit_status, 1);
    const std::vector<std::string> both = lines_starting(copies.output, "Unreadable ");
    ASSERT_EQ(both.size(), 2u) << copies.output;
    EXPECT_NE(both[0].find(" of " + last_vol.string() + ": "), std::string::npos) << both[0];
    EXPECT_NE(both[1].find(" of " + (copy / "SMPLVOL.2").string() + ": "), std::string::npos)
        << both[1];
    // The lines name different files, so only the part from the first ": " on is compared. It
    // holds the fault, which must read the same for two identical damaged files.
    EXPECT_EQ(both[0].substr(both[0].find(": ")), both[1].substr(both[1].find(": ")));
}

TEST(ResunpackDiff, AsJsonNamesTheSameDifferencesWithBothRecords) {
    GameFolders folders;
    const auto [first, second] = write_two_games(folders);
    const ProgramResult result =
        folders.run(kResunpack, {"--diff", "--json", first.string(), second.string()});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.errors, "");
    const JsonValue json = printed_json(result);
    // The keys are compared as an ordered list, so adding, removing or moving a top-level member
    // of the document breaks this test.
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"program", "version", "command", "games",
                                                     "differences", "totals", "same", "status"}));
    EXPECT_EQ(json["command"].string, "diff");
    EXPECT_EQ(whole_number(json["status"]), 1);
    EXPECT_EQ(json["same"].type, JsonValue::Type::boolean);
    EXPECT_FALSE(json["same"].boolean);

    ASSERT_EQ(json["games"].elements.size(), 2u);
    EXPECT_EQ(json["games"][0]["folder"].string, first.string());
    // The JSON member holds the game line without its line end, while game_line adds one for the
    // text output; hence the newline on the left side.
    EXPECT_EQ(json["games"][0]["line"].string + "\n", game_line(first));
    EXPECT_EQ(json["games"][1]["folder"].string, second.string());
    // Faults are counted for each game by itself. The second game has one, its cut sound record.
    EXPECT_EQ(whole_number(json["games"][1]["faults"]), 1);

    const JsonValue& differences = json["differences"];
    ASSERT_EQ(differences.elements.size(), 4u);
    // Differences are listed by kind in the order logic, picture, view, sound, not grouped by what
    // is wrong with them. The indexes 0 to 3 used below depend on this order.
    const std::vector<std::pair<std::string, std::string>> expected{{"logic.1", "changed"},
                                                                    {"picture.0", "only_in_first"},
                                                                    {"view.1", "only_in_second"},
                                                                    {"sound.0", "unreadable"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(differences[i]["name"].string, expected[i].first);
        EXPECT_EQ(differences[i]["difference"].string, expected[i].second);
    }
    const JsonValue& changed = differences[0];
    EXPECT_EQ(changed["kind"].string, "logic");
    EXPECT_EQ(whole_number(changed["number"]), 1);
    EXPECT_EQ(whole_number(changed["first_difference"]), 2);
    // Logic 1 follows the 5 + 3 bytes of logic 0, and its length of 4 is that of the data without
    // the header.
    EXPECT_EQ(whole_number(changed["first"]["offset"]), 8);
    EXPECT_EQ(whole_number(changed["first"]["length"]), 4);
    EXPECT_EQ(changed["second"]["vol_file"].string, (second / "vol.0").string());
    // The side that lacks the resource is null, and so is the first difference, since there are no
    // two contents to compare. The side that has it is still described in full.
    EXPECT_TRUE(differences[1]["second"].is_null());
    EXPECT_TRUE(differences[1]["first_difference"].is_null());
    EXPECT_EQ(differences[1]["first"]["name"].string, "picture.0");
    EXPECT_TRUE(differences[2]["first"].is_null());
    EXPECT_EQ(whole_number(differences[2]["second"]["offset"]), 23);
    const JsonValue& unreadable = differences[3];
    // The fault belongs to one side only: the first game's sound reads well and has a null fault,
    // while the second carries both a code for programs and the same sentence as the text output.
    EXPECT_TRUE(unreadable["first"]["fault"].is_null());
    EXPECT_EQ(unreadable["second"]["fault_code"].string, "record_past_end");
    EXPECT_EQ(unreadable["second"]["fault"].string,
              "record runs past the end of the file (to 36 of 35 bytes)");

    // Flattens the totals of one kind into a list in the column order of the printed table, so the
    // rows below can be checked against the text test of the same two games.
    const auto row = [&](const std::string& kind) {
        const JsonValue& t = json["totals"][kind];
        return std::vector<std::int64_t>{
            whole_number(t["same"]), whole_number(t["changed"]), whole_number(t["only_in_first"]),
            whole_number(t["only_in_second"]), whole_number(t["unreadable"])};
    };
    EXPECT_EQ(json["totals"].keys(),
              (std::vector<std::string>{"logic", "picture", "view", "sound", "total"}));
    EXPECT_EQ(row("logic"), (std::vector<std::int64_t>{1, 1, 0, 0, 0}));
    EXPECT_EQ(row("picture"), (std::vector<std::int64_t>{0, 0, 1, 0, 0}));
    EXPECT_EQ(row("view"), (std::vector<std::int64_t>{1, 0, 0, 1, 0}));
    EXPECT_EQ(row("sound"), (std::vector<std::int64_t>{0, 0, 0, 0, 1}));
    EXPECT_EQ(row("total"), (std::vector<std::int64_t>{2, 1, 1, 1, 1}));
}

TEST(ResunpackDiff, AsJsonTheSameGamesAreSameWithStatus0) {
    const Source sample = sample_and_games()[0];
    TempDir builds;
    for (const char* name : {"a", "b"}) {
        fs::create_directories(builds / name);
    }
    ASSERT_EQ(
        run_program(kRespack, {sample.res.string(), sample.dir.string(), (builds / "a").string()})
            .exit_status,
        0);
    // The second build differs in header version, compression and layout all at once, yet its
    // resources are the same ones, so the result must still be status 0 with an empty list of
    // differences.
    ASSERT_EQ(run_program(kRespack, {"-v3", "-c", "-gSMPL", sample.res.string(),
                                     sample.dir.string(), (builds / "b").string()})
                  .exit_status,
              0);
    const ProgramResult result = run_program(
        kResunpack, {"--json", "--diff", (builds / "a").string(), (builds / "b").string()});
    EXPECT_EQ(result.exit_status, 0);
    const JsonValue json = printed_json(result);
    EXPECT_TRUE(json["same"].boolean);
    EXPECT_EQ(whole_number(json["status"]), 0);
    EXPECT_EQ(json["differences"].elements.size(), 0u);
    // Guards against an empty comparison, which would also report no differences and pass the
    // checks above.
    EXPECT_GT(whole_number(json["totals"]["total"]["same"]), 0);
    EXPECT_EQ(json["games"][1]["layout"].string, "combined");
    EXPECT_EQ(json["games"][1]["combined_id"].string, "SMPL");
}

TEST(ResunpackDiff, AsJsonAnUnreadableGameFolderIsADocumentWithItsError) {
    GameFolders folders;
    folders.game_directories(entry(0, 0));
    folders.game_file("vol.0", v2_record(0, {1, 2, 3}));
    // This path is only named and never created, so opening it must fail. The error is still a
    // JSON document on the output, and its status member repeats the exit status.
    const fs::path missing = folders.beside("missing");
    const ProgramResult result =
        folders.run(kResunpack, {"--diff", "--json", folders.game().string(), missing.string()});
    EXPECT_EQ(result.exit_status, 2);
    const JsonValue json = printed_json(result);
    EXPECT_EQ(json["command"].string, "diff");
    EXPECT_EQ(json["error"].string, "Error opening game folder " + missing.string());
    EXPECT_EQ(whole_number(json["status"]), 2);
}

// An aggregate with a base: in the braces of each case the first string goes to NamedCase, which
// CaseName uses for the name of the test, then come the arguments and the reason.
struct DiffUsageCase : NamedCase {
    std::vector<std::string> args;
    std::string reason;
};

class ResunpackDiffUsage : public testing::TestWithParam<DiffUsageCase> {};

TEST_P(ResunpackDiffUsage, PrintsTheReasonAndTheUsageTextWithStatus2) {
    // None of the folders named in the cases is created. Usage errors have to be found from the
    // arguments alone, before a folder is opened, or the output would be an opening error instead
    // of the reason and the usage text.
    const ProgramResult result = run_program(kResunpack, GetParam().args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, kUnpackBanner + GetParam().reason + kUnpackUsage);
}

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
    // Tries the missing folder in both places. The output is the same each time: no game line is
    // printed for the good folder, even when it comes first.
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

// Two games of one logic each: new.room(2) against new.room(3), or the same code with
// another text of message 2. The logic in the first game:
//   if (said("look")) { new.room(2); } print(m1); return();   messages 1 "One", 2 "Two"
struct TwoLogics {
    fs::path first;
    fs::path second;
};

// Builds the data of a logic by hand: a 2-byte code length, the code, then the message section
// with its count, end offset, text offsets and encrypted texts. The single-byte sizes keep this to
// short messages.
Bytes logic_with(std::uint8_t room, const std::string& second_message) {
    // The 02 00 after the second 0xFF is the distance to skip when the condition is false. It is
    // the length of the two-byte new.room command, so the room number can change without touching
    // any other byte.
    Bytes code{0xFF, 0x0E, 0x01, 0x02, 0x00, 0xFF, 0x02, 0x00, 0x12, room, 0x65, 0x01, 0x00};
    std::string text = std::string("One") + '\0' + second_message + '\0';
    Bytes logic{static_cast<std::uint8_t>(code.size()), 0x00};
    logic.insert(logic.end(), code.begin(), code.end());
    // Offsets in the message section count from the byte after the message count. The end offset
    // itself takes 2 bytes and the two text offsets 4, so "One" starts at 6 and the second text at
    // 6 + 4 = 10, whatever its length. With "Two" the texts take 8 bytes and the end is 14.
    const std::size_t end = 2 + 4 + text.size();
    logic.insert(logic.end(), {0x02, static_cast<std::uint8_t>(end), 0x00, 0x06, 0x00, 0x0A, 0x00});
    // The 11-character key runs on over both messages and their terminators and does not start
    // again for the second one. The first letter of message 2 is at i = 4 and so is combined with
    // the fifth key character.
    for (std::size_t i = 0; i < text.size(); ++i) {
        logic.push_back(static_cast<std::uint8_t>(text[i] ^ "Avis Durgan"[i % 11]));
    }
    return logic;
}

TwoLogics write_two_logics(const GameFolders& folders, const Bytes& first, const Bytes& second) {
    folders.game_directories(entry(0, 0));
    folders.game_file("vol.0", v2_record(0, first));
    // Only the first game gets the word list. The word test in its logic can then be written with
    // the word, and in the second game only with a number, although the code bytes are equal.
    folders.game_file("words.tok", read_bytes(fs::path(AGI_SAMPLE_DIR) / "game" / "words.tok"));
    const fs::path other = folders.beside("other");
    fs::create_directories(other);
    write_bytes(other / "logdir", entry(0, 0));
    for (const std::string name : {"picdir", "viewdir", "snddir"}) {
        write_bytes(other / name, {});
    }
    write_bytes(other / "vol.0", v2_record(0, second));
    return {folders.game(), other};
}

TEST(ResunpackDiff, TellsWhatChangedInALogicAsSource) {
    // The json member is not raw JSON but a short form that the loop below puts together: the
    // part, then for code its line and both statements, then the numbers of the changed messages.
    struct LogicCase {
        Bytes second;
        std::string line;
        std::string json;
    };
    const std::vector<LogicCase> cases = {
        // The second game has no words.tok: its said is written with a number, but the line
        // told is the first whose code differs.
        {logic_with(3, "Two"), "Changed logic.0: code, line 2: new.room(2); / new.room(3);",
         "code 2 new.room(2); new.room(3);"},
        {logic_with(2, "Three"), "Changed logic.0: message 2", "messages 2"},
        // Both: the messages first, the code's line last.
        {logic_with(3, "Three"),
         "Changed logic.0: message 2, and code, line 2: new.room(2); / new.room(3);",
         "code 2 new.room(2); new.room(3); 2"},
    };
    for (const LogicCase& c : cases) {
        SCOPED_TRACE(c.line);
        GameFolders folders;
        const auto [first, second] = write_two_logics(folders, logic_with(2, "Two"), c.second);
        const ProgramResult result =
            folders.run(kResunpack, {"--diff", first.string(), second.string()});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(difference_lines(result.output), std::vector<std::string>{c.line});

        const ProgramResult as_json =
            folders.run(kResunpack, {"--diff", "--json", first.string(), second.string()});
        const JsonValue json = printed_json(as_json);
        const JsonValue& logic = json["differences"][0]["logic"];
        std::string got = logic["part"].string;
        // The part is "code" whenever the code differs, even if messages differ as well. Only then
        // are the line and the two statements read; for "messages" the short form goes straight on
        // to the numbers.
        if (got == "code") {
            got += " " + std::to_string(whole_number(logic["line"])) + " " + logic["first"].string +
                   " " + logic["second"].string;
        }
        // The list must be present even when no message changed. In the first case it is empty and
        // adds nothing, while the third ends in " 2" after the two statements.
        EXPECT_TRUE(logic.has("messages"));
        for (const JsonValue& number : logic["messages"].elements) {
            got += " " + std::to_string(whole_number(number));
        }
        EXPECT_EQ(got, c.json);
    }
}

}  // namespace
}  // namespace agi::test
