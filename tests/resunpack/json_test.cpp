// resunpack -t --json: the check as one JSON document, read back here value by value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/game_bytes.h"
#include "support/printed_json.h"
#include "support/program_text.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Runs resunpack -t --json on games written byte by byte and on respack builds, parses its output
// and compares the values with known numbers or with what the plain -t run prints for the same
// folder. The small helpers write the game and fetch typed values or a line of the text check.
// Where the text check serves as reference, both runs must see the same unchanged folder, since
// messages and paths are compared word for word. The later tests cover the runs that end early,
// for a missing folder or a usage error, and a folder name that needs escaping.
std::string text(const JsonValue& value) {
    // The type is checked with EXPECT, so a value of another type records a failure and the test
    // goes on with whatever the string member holds.
    EXPECT_EQ(value.type, JsonValue::Type::string);
    return value.string;
}

// The line of the text check that starts with `prefix`, without it.
std::string text_line(const std::string& output, const std::string& prefix) {
    // The lines come back whole, prefix included: the tests compare them with text that itself
    // begins with "Error picture.1" or "ScummVM 2.8.1 and later: ".
    const std::vector<std::string> lines = lines_starting(output, prefix);
    // Only the first match counts. No match gives an empty string, so a missing line shows up as a
    // failed comparison and not as a read past the vector.
    return lines.empty() ? "" : lines[0];
}

// Version 2 records in vol.0: logic 0 (3 bytes), picture 1 whose signature is damaged, sound 0
// (2 bytes); view 0 is an empty entry.
void write_small_game(const fs::path& game) {
    fs::create_directories(game);
    write_bytes(game / "logdir", entry(0, 0));
    // Picture 0 is an empty entry, so the damaged record is number 1. Its offset 8 is the logic's
    // 5 header bytes plus 3 data bytes.
    write_bytes(game / "picdir", concat({kEmptyEntry, entry(0, 8)}));
    write_bytes(game / "viewdir", kEmptyEntry);
    // The sound starts at 18: the picture's record at 8 takes 5 header bytes and 5 data bytes. A
    // change to any payload above moves these offsets and the numbers the tests expect.
    write_bytes(game / "snddir", entry(0, 18));
    Bytes vol = concat(
        {v2_record(0, {1, 2, 3}), v2_record(0, kUnpackedPicture), v2_record(0, {0x0A, 0x0B})});
    // Offset 8 is the first signature byte of the picture's record. It turns 12 34 into 21 34,
    // which the fault text quotes, and leaves the other two records whole.
    vol[8] = 0x21;
    write_bytes(game / "vol.0", vol);
}

TEST(ResunpackJson, CheckGivesTheGameEveryRecordTheTotalsAndTheReaders) {
    GameFolders folders;
    // The name has a space and a two-byte UTF-8 letter. The literal is cut after \x9C because a
    // hex escape takes in each hex digit that follows, and the "be" of the next piece would be
    // read as part of it.
    const fs::path game = folders.beside("x").parent_path() / utf8_path(
                                                                  "Spiel-\xC3\x9C"
                                                                  "ber 1");
    write_small_game(game);
    const std::string game_text = utf8_text(game);
    const std::string vol_text = utf8_text(game / "vol.0");

    const ProgramResult result = folders.run(kResunpack, {"-t", "--json", game_text});
    // The plain text check of the same folder is the reference for the game line, the fault and
    // the two reader lines.
    const ProgramResult check = folders.run(kResunpack, {"-t", game_text});
    // One faulty record is enough for status 1, and the document repeats that number in its own
    // status.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.errors, "");
    ASSERT_TRUE(result.output.starts_with("{\n")) << result.output;  // no banner
    const JsonValue json = printed_json(result);
    // Vectors are compared, so a key that is added, dropped, renamed or moved to another place
    // fails here.
    EXPECT_EQ(json.keys(),
              (std::vector<std::string>{"program", "version", "command", "game", "records",
                                        "totals", "readers", "grown_by_compression", "status"}));
    EXPECT_EQ(text(json["program"]), "resunpack");
    EXPECT_EQ(text(json["version"]), "1.2");
    EXPECT_EQ(text(json["command"]), "check");
    EXPECT_EQ(whole_number(json["status"]), 1);

    const JsonValue& about = json["game"];
    EXPECT_EQ(text(about["folder"]), game_text);
    EXPECT_EQ(text(about["line"]), text_line(check.output, "Game folder "));
    EXPECT_EQ(text(about["layout"]), "four_files");
    EXPECT_TRUE(about["combined_id"].is_null());
    // ASSERT, because the lines below index the elements. The order is fixed: logdir comes first
    // and snddir last.
    ASSERT_EQ(about["directory_files"].elements.size(), 4u);
    EXPECT_EQ(text(about["directory_files"][0]), utf8_text(game / "logdir"));
    EXPECT_EQ(text(about["directory_files"][3]), utf8_text(game / "snddir"));
    ASSERT_EQ(about["vol_files"].elements.size(), 1u);
    EXPECT_EQ(whole_number(about["vol_files"][0]["number"]), 0);
    EXPECT_EQ(text(about["vol_files"][0]["path"]), vol_text);
    // Three headers of 5 bytes and 3 + 5 + 2 bytes of data make 25.
    EXPECT_EQ(whole_number(about["vol_files"][0]["bytes"]), 25);
    EXPECT_EQ(whole_number(about["header_version"]), 2);
    EXPECT_EQ(text(about["version_decision"]), "walk");
    EXPECT_EQ(whole_number(about["walk"]["vol"]), 0);
    EXPECT_EQ(text(about["walk"]["vol_file"]), vol_text);
    EXPECT_EQ(whole_number(about["walk"]["records_chained"]), 0);
    EXPECT_FALSE(about["walk"]["says_version_3"].boolean);
    EXPECT_EQ(whole_number(about["faults"]), 1);

    const JsonValue& records = json["records"];
    // View 0 has an empty entry and so has no record here, though the totals below still count it
    // as an entry.
    ASSERT_EQ(records.elements.size(), 3u);
    struct Expected {
        std::string kind;
        int number;
        int offset;
        int length;
        std::string fault_code;
    };
    // The records come by kind and then by number. The -1 is never compared: a record with a fault
    // code takes the branch that expects null lengths.
    const std::vector<Expected> expected{
        {"logic", 0, 0, 3, ""}, {"picture", 1, 8, -1, "bad_signature"}, {"sound", 0, 18, 2, ""}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const JsonValue& record = records[i];
        SCOPED_TRACE(expected[i].kind);
        EXPECT_EQ(record.keys(),
                  (std::vector<std::string>{"kind", "number", "name", "vol", "vol_file", "offset",
                                            "length", "stored_length", "stored_form", "fault",
                                            "fault_code", "bytes_after_end"}));
        EXPECT_EQ(text(record["kind"]), expected[i].kind);
        EXPECT_EQ(whole_number(record["number"]), expected[i].number);
        EXPECT_EQ(text(record["name"]),
                  expected[i].kind + "." + std::to_string(expected[i].number));
        EXPECT_EQ(whole_number(record["vol"]), 0);
        EXPECT_EQ(text(record["vol_file"]), vol_text);
        EXPECT_EQ(whole_number(record["offset"]), expected[i].offset);
        // The count is 0, not null, for the damaged record too, unlike its lengths.
        EXPECT_EQ(whole_number(record["bytes_after_end"]), 0);
        if (expected[i].fault_code.empty()) {
            EXPECT_EQ(whole_number(record["length"]), expected[i].length);
            // These records are stored as they are, so the stored length repeats the length and
            // the form is "plain".
            EXPECT_EQ(whole_number(record["stored_length"]), expected[i].length);
            EXPECT_EQ(text(record["stored_form"]), "plain");
            EXPECT_TRUE(record["fault"].is_null());
            EXPECT_TRUE(record["fault_code"].is_null());
        } else {
            // No header was read: nothing to tell of its lengths.
            EXPECT_TRUE(record["length"].is_null());
            EXPECT_TRUE(record["stored_length"].is_null());
            EXPECT_TRUE(record["stored_form"].is_null());
            EXPECT_EQ(text(record["fault_code"]), expected[i].fault_code);
            // The text check's line for it, after the record's place.
            EXPECT_EQ("Error picture.1 at offset 8 of " + vol_text + ": " + text(record["fault"]),
                      text_line(check.output, "Error "));
            // The text names the two bytes found, the changed 21 and the untouched 34.
            EXPECT_EQ(text(record["fault"]), "bad signature 21 34");
        }
    }

    const JsonValue& totals = json["totals"];
    EXPECT_EQ(totals.keys(),
              (std::vector<std::string>{"logic", "picture", "view", "sound", "total"}));
    // Puts one kind's numbers in the order entries, used, bytes, stored, faults, so that each row
    // below is a single comparison.
    const auto row = [&](const std::string& kind) {
        const JsonValue& t = totals[kind];
        return std::vector<std::int64_t>{whole_number(t["entries"]), whole_number(t["used"]),
                                         whole_number(t["bytes"]), whole_number(t["stored"]),
                                         whole_number(t["faults"])};
    };
    EXPECT_EQ(row("logic"), (std::vector<std::int64_t>{1, 1, 3, 3, 0}));
    // Two entries, one of them empty, give 2 and 1. The damaged picture counts as used and as a
    // fault but adds no bytes, as its length was not read.
    EXPECT_EQ(row("picture"), (std::vector<std::int64_t>{2, 1, 0, 0, 1}));
    EXPECT_EQ(row("view"), (std::vector<std::int64_t>{1, 0, 0, 0, 0}));
    EXPECT_EQ(row("sound"), (std::vector<std::int64_t>{1, 1, 2, 2, 0}));
    // Each column is the sum of the four rows above: entries 1 + 2 + 1 + 1 = 5, used 1 + 1 + 0 + 1
    // = 3, bytes 3 + 0 + 0 + 2 = 5.
    EXPECT_EQ(row("total"), (std::vector<std::int64_t>{5, 3, 5, 5, 1}));

    const JsonValue& readers = json["readers"];
    ASSERT_EQ(readers.elements.size(), 2u);
    // The readers are told apart by their place in the array, so the order is part of what is
    // checked. The id is the stable name, and the text is what the text check prints after the
    // reader's label.
    EXPECT_EQ(text(readers[0]["id"]), "original_interpreter_scummvm_2_7_nagi");
    EXPECT_TRUE(readers[0]["reads_it"].boolean);
    EXPECT_EQ(text(readers[0]["verdict"]), "reads_it");
    // The game holds a faulty picture, which a reader fails on when the game loads it.
    EXPECT_TRUE(readers[0]["fails_on_faulty_records"].boolean);
    EXPECT_TRUE(readers[1]["fails_on_faulty_records"].boolean);
    EXPECT_EQ("Original interpreter, ScummVM up to 2.7, NAGI: " + text(readers[0]["text"]),
              text_line(check.output, "Original interpreter, "));
    EXPECT_TRUE(text(readers[0]["text"]).starts_with("reads it"));
    EXPECT_EQ(text(readers[1]["id"]), "scummvm_2_8_1");
    EXPECT_EQ("ScummVM 2.8.1 and later: " + text(readers[1]["text"]),
              text_line(check.output, "ScummVM 2.8.1 and later: "));
    // No record here is stored longer than its length, and the list is then present and empty.
    EXPECT_EQ(json["grown_by_compression"].elements.size(), 0u);
}

// A four-file build with version 3 headers: no reader of the combined layout reads it, and the
// records compression made longer are named.
TEST(ResunpackJson, CheckTellsWhyAReaderDoesNotReadABuild) {
    GameFolders folders;
    folders.game_directories(entry(0, 0));
    // The record holds 1 byte of data in 4 stored bytes, so compression made it longer. That puts
    // logic.0 in the grown list at the end of the test.
    folders.game_file("vol.0", v3_record(0, 1, kLzwOfA));
    // The switches stand in the other order than in the test above, and the run is still a check
    // with a document.
    const ProgramResult result = folders.run(kResunpack, {"--json", "-t", folders.game().string()});
    // That neither reader reads the build is no fault of a record, so the status stays 0.
    EXPECT_EQ(result.exit_status, 0);
    const JsonValue json = printed_json(result);
    EXPECT_EQ(whole_number(json["game"]["header_version"]), 3);
    EXPECT_TRUE(json["game"]["walk"]["says_version_3"].boolean);
    EXPECT_EQ(whole_number(json["game"]["walk"]["records_chained"]), 1);
    EXPECT_EQ(text(json["records"][0]["stored_form"]), "lzw");
    EXPECT_EQ(whole_number(json["records"][0]["length"]), 1);
    EXPECT_EQ(whole_number(json["records"][0]["stored_length"]), 4);
    const JsonValue& readers = json["readers"];
    EXPECT_FALSE(readers[0]["reads_it"].boolean);
    EXPECT_EQ(text(readers[0]["verdict"]), "four_files_with_version_3");
    // This flag tells of damaged records only. It is false here although the verdict is that the
    // reader cannot read the build.
    EXPECT_FALSE(readers[0]["fails_on_faulty_records"].boolean);
    EXPECT_FALSE(readers[1]["reads_it"].boolean);
    EXPECT_EQ(text(readers[1]["verdict"]), "version_3_seen_as_2");
    ASSERT_EQ(json["grown_by_compression"].elements.size(), 1u);
    EXPECT_EQ(text(json["grown_by_compression"][0]), "logic.0");
    EXPECT_EQ(whole_number(json["status"]), 0);
}

// The document and the text check say the same of every build of the sample and the real games.
TEST(ResunpackJson, AgreesWithTheTextCheckOnEveryBuild) {
    if (!games_dir()) {
        std::cout << "The real games are absent: only the sample is checked.\n";
    }
    for (const Source& input : sample_and_games()) {
        // Three builds of each input: the default one, version 3 with compression, and version 3
        // with -b, which must hold no LZW record.
        for (const std::vector<std::string>& switches :
             std::vector<std::vector<std::string>>{{}, {"-v3", "-c", "-gID"}, {"-v3", "-b"}}) {
            SCOPED_TRACE(input.name + " " + testing::PrintToString(switches));
            // Each build gets its own folder, so no file of an earlier build can be read with it.
            TempDir out;
            std::vector<std::string> args = switches;
            args.insert(args.end(), {input.res.string(), input.dir.string(), out.path().string()});
            // Without a build there is nothing to compare, so a failure here ends the whole test,
            // later inputs included.
            ASSERT_EQ(run_program(kRespack, args).exit_status, 0);
            const ProgramResult check = run_program(kResunpack, {"-t", out.path().string()});
            const ProgramResult result =
                run_program(kResunpack, {"-t", "--json", out.path().string()});
            EXPECT_EQ(result.exit_status, check.exit_status);
            const JsonValue json = printed_json(result);
            EXPECT_EQ(whole_number(json["status"]), check.exit_status);
            EXPECT_EQ(text(json["game"]["line"]), text_line(check.output, "Game folder "));

            // The table's rows, from the document's totals.
            for (const std::string kind : {"logic", "picture", "view", "sound", "total"}) {
                const JsonValue& t = json["totals"][kind];
                const std::uint64_t bytes = static_cast<std::uint64_t>(whole_number(t["bytes"]));
                const std::uint64_t stored = static_cast<std::uint64_t>(whole_number(t["stored"]));
                // A kind without bytes shows "-", which also avoids a division by zero. Otherwise
                // 50 stored of 200 bytes gives "25.0%", and growth gives more than 100%.
                char ratio[16] = "-";
                if (bytes > 0) {
                    std::snprintf(ratio, sizeof ratio, "%.1f%%",
                                  100.0 * static_cast<double>(stored) / static_cast<double>(bytes));
                }
                char row[128];
                std::snprintf(row, sizeof row, "%-8s %7lld %6lld %9llu %9llu %7s %6lld",
                              kind.c_str(), static_cast<long long>(whole_number(t["entries"])),
                              static_cast<long long>(whole_number(t["used"])),
                              static_cast<unsigned long long>(bytes),
                              static_cast<unsigned long long>(stored), ratio,
                              static_cast<long long>(whole_number(t["faults"])));
                // The trailing space ends the kind's name. Even "picture", the longest with 7
                // letters, has one, since the first column is 8 wide.
                EXPECT_EQ(row, text_line(check.output, kind + " "));
            }

            // Every record once, clean, and its lengths add up to the totals.
            const JsonValue& records = json["records"];
            // A record stands for a used entry, so the array's size must be the total's used
            // count, with empty entries left out.
            EXPECT_EQ(static_cast<std::int64_t>(records.elements.size()),
                      whole_number(json["totals"]["total"]["used"]));
            std::int64_t bytes = 0;
            std::int64_t stored = 0;
            std::vector<std::string> forms;
            for (const JsonValue& record : records.elements) {
                EXPECT_TRUE(record["fault"].is_null()) << text(record["name"]);
                bytes += whole_number(record["length"]);
                stored += whole_number(record["stored_length"]);
                forms.push_back(text(record["stored_form"]));
            }
            EXPECT_EQ(bytes, whole_number(json["totals"]["total"]["bytes"]));
            EXPECT_EQ(stored, whole_number(json["totals"]["total"]["stored"]));
            // The size is tested first because the default build has no switches, and switches[1]
            // would be past the end.
            const bool compressed = switches.size() > 1 && switches[1] == "-c";
            // LZW records must appear in the -c build and in neither of the others, so the
            // comparison checks both directions.
            EXPECT_EQ(std::count(forms.begin(), forms.end(), "lzw") > 0, compressed);

            // Each name gets a space before it, which makes the string match the tail of the
            // note's line, for example " logic.0 view.1".
            std::string note;
            for (const JsonValue& name : json["grown_by_compression"].elements) {
                note += " " + text(name);
            }
            const std::string note_line = text_line(check.output, "Note: ");
            // The + 2 steps over ")" and ":" and keeps the space before the first name. With no
            // note line the list must be empty.
            EXPECT_EQ(note, note_line.empty() ? "" : note_line.substr(note_line.find("): ") + 2));
        }
    }
}

TEST(ResunpackJson, AnUnreadableGameFolderIsADocumentWithItsError) {
    GameFolders folders;
    // The path is only named and never created, so opening it fails.
    const fs::path missing = folders.beside("missing");
    const ProgramResult result = folders.run(kResunpack, {"-t", "--json", missing.string()});
    EXPECT_EQ(result.exit_status, 2);
    const JsonValue json = printed_json(result);
    // With no game to tell of, "error" takes the place of the game, records, totals and readers.
    // The program, version, command and status stay.
    EXPECT_EQ(json.keys(),
              (std::vector<std::string>{"program", "version", "command", "error", "status"}));
    EXPECT_EQ(text(json["command"]), "check");
    EXPECT_EQ(text(json["error"]), "Error opening game folder " + missing.string());
    EXPECT_EQ(whole_number(json["status"]), 2);
}

TEST(ResunpackJson, WithoutCheckOrDiffIsAUsageErrorWithoutTheBanner) {
    // The second case shows that --png does not make --json acceptable either.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--json", "game", "out"}, {"--json", "--png", "game", "out"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramResult result = run_program(kResunpack, args);
        EXPECT_EQ(result.exit_status, 2);
        // The whole output is compared, so a banner before the message would fail. The folders
        // named need not exist, as the run ends at its arguments.
        EXPECT_EQ(result.output, "Can't use --json without -t or --diff\n\n" + kUnpackUsage);
    }
}

#ifndef _WIN32
// A Linux file name may be any bytes, quotes and backslashes too; the document stays JSON, with
// U+FFFD for what is no UTF-8.
TEST(ResunpackJson, AFolderNameThatIsNoUtf8StaysJson) {
    GameFolders folders;
    // The quotes and the backslash need escapes in JSON, and the byte FF cannot occur in UTF-8.
    const fs::path game = folders.beside("game \"1\" \\ \xFF");
    write_small_game(game);
    const ProgramResult result = folders.run(kResunpack, {"-t", "--json", game.string()});
    EXPECT_EQ(result.exit_status, 1);
    const JsonValue json = printed_json(result);
    // After parsing, the quotes and the backslash are back as they were, and the single bad byte
    // has become the three bytes EF BF BD of U+FFFD.
    EXPECT_EQ(text(json["game"]["folder"]),
              folders.beside("game \"1\" \\ ").string() + "\xEF\xBF\xBD");
    EXPECT_NE(result.output.find(R"("folder": ")" + folders.beside("game").string() +
                                 R"( \"1\" \\ \ufffd",)"),
              std::string::npos);
}
#endif

}  // namespace
}  // namespace agi::test
