// resunpack --source: every logic as source text that respack compiles back to its bytes.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The files of a folder whose names match none of `left_out`'s prefixes.
std::map<std::string, Bytes> files_but(const fs::path& folder,
                                       const std::vector<std::string>& left_out) {
    std::map<std::string, Bytes> files = snapshot_folder(folder);
    // Works on the copy that snapshot_folder returned, so nothing on disk changes. Names are
    // compared by prefix and with case, so "object" would also leave out a file called "objects";
    // an empty list leaves out nothing.
    std::erase_if(files, [&](const auto& file) {
        return std::any_of(left_out.begin(), left_out.end(), [&](const std::string& prefix) {
            return file.first.starts_with(prefix);
        });
    });
    return files;
}

// The folder of a source's words.tok and object: the sample keeps them in game/.
fs::path word_files_folder(const Source& source) {
    // The source is recognised by its name alone, so the sample has to keep the name "sample" for
    // this to find its files.
    return source.name == "sample" ? source.res.parent_path() / "game" : source.dir;
}

// A full round for each source: build a game, extract it as source, rebuild from the text and
// compare the two builds. It runs with version 2 and version 3 switches, and the rebuild gets the
// same switches as the build, since the files could not match otherwise.
TEST(ResunpackSource, EveryLogicOfTheSampleAndTheGamesComesBackAsSourceAndRebuildsExactly) {
    for (const Source& source : sample_and_games()) {
        for (const std::vector<std::string>& switches :
             std::vector<std::vector<std::string>>{{}, {"-v3", "-c", "-gSRC"}}) {
            SCOPED_TRACE(source.name + " " + testing::PrintToString(switches));
            GameFolders folders;
            ASSERT_EQ(folders.build_from(source.res, source.dir, switches).exit_status, 0);
            // The word files are put into the built game by hand before the extraction, so that
            // said() and inventory items can be written as text and no warning is expected.
            for (const std::string name : {"words.tok", "object"}) {
                fs::copy_file(word_files_folder(source) / name, folders.out() / name);
            }
            ProgramResult result = folders.run(
                kResunpack, {"--source", folders.out().string(), folders.unpacked().string()});
            ASSERT_EQ(result.exit_status, 0) << result.output;
            EXPECT_EQ(lines_starting(result.output, "Warning"), std::vector<std::string>{});

            std::size_t logics = 0;
            for (const auto& [name, bytes] : snapshot_folder(folders.unpacked())) {
                // A logic without the .txt ending would be one that fell back to bytes. Each must
                // be text here, and the count taken in this loop then serves for both numbers in
                // the "Wrote N of N" line.
                EXPECT_FALSE(name.starts_with("logic.") && !name.ends_with(".txt")) << name;
                logics += name.starts_with("logic.") ? 1 : 0;
            }
            EXPECT_GT(logics, 0u);
            const std::string wrote = "Wrote " + std::to_string(logics) + " of " +
                                      std::to_string(logics) +
                                      " logics as source, with words.tok and object beside them";
            // The prefix includes the count and "of", which keeps the line about resource and
            // directory files, also starting with "Wrote ", out of the comparison.
            EXPECT_EQ(lines_starting(result.output, "Wrote " + std::to_string(logics) + " of"),
                      std::vector<std::string>{wrote});
            for (const std::string name : {"words.tok", "object"}) {
                EXPECT_EQ(read_bytes(folders.unpacked() / name),
                          read_bytes(word_files_folder(source) / name));
            }

            // The line it prints rebuilds the game exactly, with the options files (which no
            // record tells) copied beside.
            for (const fs::directory_entry& entry : fs::directory_iterator(source.res)) {
                if (entry.path().extension() == ".options") {
                    fs::copy_file(entry.path(), folders.unpacked() / entry.path().filename());
                }
            }
            const fs::path rebuilt = folders.beside("rebuilt");
            fs::create_directory(rebuilt);
            std::vector<std::string> rebuild = switches;
            // The extracted folder is given twice, first as the place of the resources and then as
            // that of the directory files, because the extraction put both there.
            rebuild.insert(rebuild.end(), {folders.unpacked().string(), folders.unpacked().string(),
                                           rebuilt.string()});
            ProgramResult again = folders.run(kRespack, rebuild);
            ASSERT_EQ(again.exit_status, 0) << again.output;
            EXPECT_EQ(lines_starting(again.output, "/"), std::vector<std::string>{});
            // words.tok and object are left out on the side of the first build, as this test
            // copied them there itself and the rebuild does not put them in its output folder.
            EXPECT_PRED_FORMAT2(SameFiles, snapshot_folder(rebuilt),
                                files_but(folders.out(), {"words.tok", "object"}));
        }
    }
}

// A game maker's round: extract as source, change a line and a message, rebuild, and the
// comparison with the game names what changed, in the terms of the text.
TEST(ResunpackSource, AnEditedTextRebuildsAndTheComparisonNamesWhatChanged) {
    const Source sample = sample_and_games()[0];
    GameFolders folders;
    const fs::path game = folders.beside("game-built");
    fs::create_directory(game);
    // This game gets neither words.tok nor object, so the extraction below may warn about them;
    // just its exit status is checked.
    ASSERT_EQ(run_program(kRespack, {sample.res.string(), sample.dir.string(), game.string()})
                  .exit_status,
              0);
    ASSERT_EQ(
        folders.run(kResunpack, {"-q", "--source", game.string(), folders.unpacked().string()})
            .exit_status,
        0);
    const fs::path text = folders.unpacked() / "logic.1.txt";
    const Bytes written = read_bytes(text);
    std::string edited;
    int line = 0;
    for (const std::string& original :
         lines_starting(std::string(written.begin(), written.end()), "")) {
        ++line;
        std::string changed = original;
        if (line == 16) {
            ASSERT_EQ(changed, "new.room(2);");
            changed = "new.room(3);";
        } else if (changed == "#message 3 \"Nothing happens.\"") {
            changed = "#message 3 \"Nothing at all happens.\"";
        }
        edited += changed + "\n";
    }
    write_text(text, edited);

    const ProgramResult build = folders.run(
        kRespack,
        {"-q", folders.unpacked().string(), folders.unpacked().string(), folders.out().string()});
    ASSERT_EQ(build.exit_status, 0) << build.output;
    const ProgramResult diff =
        folders.run(kResunpack, {"-q", "--diff", game.string(), folders.out().string()});
    // The longer message makes logic.1 itself longer, yet it must be the one resource named. Both
    // edits come in a single line: the message by its number, the code by its line with the old
    // and new statements.
    EXPECT_EQ(diff.output,
              "Changed logic.1: message 3, and code, line 16: new.room(2); / new.room(3);\n"
              "The games differ in 1 resource\n");
    EXPECT_EQ(diff.exit_status, 1);
}

// Two logics: one that decompiles, one whose code holds a byte that is no command.
struct TwoLogicGame {
    // The members are initialised in this order before the constructor's body runs, so the body
    // can already use the folders and both byte arrays.
    GameFolders folders;
    // Read as a logic resource: 03 00 is the length of the code, 0C 05 sets flag 5, 00 returns,
    // and the last three bytes are a message part with no messages.
    const Bytes good{0x03, 0x00, 0x0C, 0x05, 0x00, 0x00, 0x02, 0x00};  // set(f5); return();
    // The code length is 2 and the first code byte is C8, which is no command, so the fault lies
    // at offset 0 of the code, counted after the length.
    const Bytes bad{0x02, 0x00, 0xC8, 0x00, 0x00, 0x02, 0x00};

    TwoLogicGame() {
        // The second entry skips the first record: 5 bytes of header and 8 of logic put it at
        // offset 13.
        folders.game_directories(concat({entry(0, 0), entry(0, 5 + good.size())}));
        folders.game_file("vol.0", concat({v2_record(0, good), v2_record(0, bad)}));
    }
    ProgramResult extract(std::vector<std::string> switches = {}) const {
        // The given switches stay in front of --source and the two folders. Each call writes to
        // the same unpacked folder, so a second call meets the files of the first.
        switches.insert(switches.end(),
                        {"--source", folders.game().string(), folders.unpacked().string()});
        return folders.run(kResunpack, switches);
    }
};

TEST(ResunpackSource, ALogicWithNoSourceFormIsWrittenAsBytesWithAWarning) {
    TwoLogicGame game;
    ProgramResult result = game.extract();
    EXPECT_EQ(result.exit_status, 0);
    const std::string unpacked = game.folders.unpacked().string();
    // Searched for rather than compared with the whole output, because the warnings about the
    // absent word files are printed too; the -q run below checks those in full. The text searched
    // for is unbroken from the warning to "Rebuild with: ", so it also fixes the order of these
    // lines.
    EXPECT_NE(result.output.find("Warning logic.1 is written as logic.1, not as source: the byte "
                                 "at offset 0 of its code is no action command\n"
                                 "Wrote 2 resource files and 4 directory files to " +
                                 unpacked + "\nWrote 1 of 2 logics as source\nRebuild with: "),
              std::string::npos)
        << result.output;
    EXPECT_EQ(read_bytes(game.folders.unpacked() / "logic.0.txt"),
              (Bytes{'s', 'e', 't', '(', 'f', '5', ')', ';', '\n', 'r', 'e', 't', 'u', 'r', 'n',
                     '(', ')', ';', '\n'}));
    EXPECT_EQ(read_bytes(game.folders.unpacked() / "logic.1"), game.bad);
    // A logic is left in one form: no bytes beside the text of logic 0. An absent words.tok must
    // not leave an empty file in the folder either.
    EXPECT_FALSE(fs::exists(game.folders.unpacked() / "logic.0"));
    EXPECT_FALSE(fs::exists(game.folders.unpacked() / "words.tok"));

    // -q keeps the warnings only: the game has no words.tok or object either.
    ProgramResult quiet = game.extract({"-q"});
    EXPECT_EQ(quiet.exit_status, 0);
    EXPECT_EQ(quiet.output,
              "Warning game folder " + game.folders.game().string() +
                  " has no words.tok: the words of said() are written as numbers\n"
                  "Warning game folder " +
                  game.folders.game().string() +
                  " has no object file: inventory items are written as numbers\n"
                  "Warning logic.1 is written as logic.1, not as source: the byte at offset 0 "
                  "of its code is no action command\n");
}

TEST(ResunpackSource, TheOtherFileOfAnEarlierExtractionIsRemoved) {
    TwoLogicGame game;
    fs::create_directories(game.folders.unpacked());
    // Each logic starts with a file in the form it will not get this time: logic 0 has bytes and
    // becomes text, logic 1 has text and becomes bytes. The game has no logic 2, so its text
    // belongs to nothing being extracted and must stay.
    write_bytes(game.folders.unpacked() / "logic.0", Bytes{0x01});
    write_text(game.folders.unpacked() / "logic.1.txt", "return();\n");
    write_text(game.folders.unpacked() / "logic.2.txt", "kept\n");
    ASSERT_EQ(game.extract().exit_status, 0);
    EXPECT_FALSE(fs::exists(game.folders.unpacked() / "logic.0"));
    EXPECT_TRUE(fs::exists(game.folders.unpacked() / "logic.0.txt"));
    EXPECT_FALSE(fs::exists(game.folders.unpacked() / "logic.1.txt"));
    EXPECT_EQ(read_bytes(game.folders.unpacked() / "logic.1"), game.bad);
    EXPECT_TRUE(fs::exists(game.folders.unpacked() / "logic.2.txt"));
}

// An extraction of bytes into the folder of one with sources leaves each text as it was, as it may
// be someone's own, and says that the folder does not build so.
TEST(ResunpackSource, AnExtractionOfBytesLeavesATextBesideALogicWithAWarning) {
    TwoLogicGame game;
    ASSERT_EQ(game.extract().exit_status, 0);
    const fs::path text = game.folders.unpacked() / "logic.0.txt";
    const Bytes before = read_bytes(text);
    // Without --source the run writes logic.0 as bytes beside the existing text. Logic 1 causes no
    // warning, as the first extraction had already written it as bytes and left no text for it.
    ProgramResult plain = game.folders.unpack({"-q"});
    EXPECT_EQ(plain.exit_status, 0);
    EXPECT_EQ(plain.output, "Warning " + text.string() +
                                " is left as it was beside logic.0: respack refuses a logic that "
                                "has both; keep one\n");
    EXPECT_EQ(read_bytes(text), before);
    EXPECT_EQ(read_bytes(game.folders.unpacked() / "logic.0"), game.good);
    // Without the text, nothing to say.
    fs::remove(text);
    EXPECT_EQ(game.folders.unpack({"-q"}).output, "");
}

// A game without words.tok and object still gets every logic as its exact text, with the numbers
// of words and items, and each missing file is a warning; so is one that cannot be read at all,
// which is not copied.
TEST(ResunpackSource, AGameWithoutItsWordFilesGetsNumbersAndAWarningForEach) {
    GameFolders folders;
    // if (said(5)) { get(i1); } return();
    const Bytes said{0x0B, 0x00, 0xFF, 0x0E, 0x01, 0x05, 0x00, 0xFF,
                     0x02, 0x00, 0x5C, 0x01, 0x00, 0x00, 0x02, 0x00};
    folders.game_directories(entry(0, 0));
    folders.game_file("vol.0", v2_record(0, said));
    const std::string game = folders.game().string();
    // The order of the passes matters: the folder made in the second stays in the game, so the
    // pass with no object file has to come first.
    for (bool folder_of_the_name : {false, true}) {
        SCOPED_TRACE(folder_of_the_name ? "a folder named OBJECT" : "no object file");
        if (folder_of_the_name) {
            // The name is in capitals, and the warning has to give it that way, which shows that
            // the program finds word files whatever their case. A folder exists under that name
            // but cannot be read as a file, hence a message other than the one for a missing file.
            fs::create_directory(folders.game() / "OBJECT");
        }
        ProgramResult result =
            folders.run(kResunpack, {"-q", "--source", game, folders.unpacked().string()});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output,
                  "Warning game folder " + game +
                      " has no words.tok: the words of said() are written as numbers\n" +
                      (folder_of_the_name
                           ? "Warning cannot read " + (folders.game() / "OBJECT").string() +
                                 ": inventory items are written as numbers\n"
                           : "Warning game folder " + game +
                                 " has no object file: inventory items are written as "
                                 "numbers\n"));
        const std::string text = "if (said(5)) {\n  get(i1);\n}\nreturn();\n";
        EXPECT_PRED_FORMAT2(
            SameFiles, resource_files(folders.unpacked()),
            (std::map<std::string, Bytes>{{"logic.0.txt", Bytes(text.begin(), text.end())}}));

        ProgramResult rebuild =
            folders.run(kRespack, {"-q", folders.unpacked().string(), folders.unpacked().string(),
                                   folders.out().string()});
        ASSERT_EQ(rebuild.exit_status, 0) << rebuild.output;
        // Equal volumes show that the numbers written for the word and the item carry enough to
        // get the same bytes back, even with no word files on either side.
        EXPECT_PRED_FORMAT2(SameBytes, folders.built("vol.0"),
                            read_bytes(folders.game() / "vol.0"));
        // The next pass then starts without this one's files, so its listing shows what it wrote
        // itself.
        fs::remove_all(folders.unpacked());
    }
}

TEST(ResunpackSource, WordFilesThatDoNotReadAreCopiedWithAWarning) {
    TwoLogicGame game;
    // Two bytes are too few for a words.tok file, yet they can be read and copied. That is the
    // difference from the folder in the test above, which has no bytes to copy.
    game.folders.game_file("WORDS.TOK", {0x01, 0x02});
    ProgramResult result = game.extract();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(
        lines_starting(result.output, "Warning " + (game.folders.game() / "WORDS.TOK").string()),
        std::vector<std::string>{"Warning " + (game.folders.game() / "WORDS.TOK").string() +
                                 " is not a words.tok file: the words of said() are "
                                 "written as numbers"});
    // The copy has exactly the same bytes but a lower-case name, whatever the case in the game
    // folder.
    EXPECT_EQ(read_bytes(game.folders.unpacked() / "words.tok"), (Bytes{0x01, 0x02}));
    // The line names words.tok alone, since the game has no object file, and still counts 1 of 2
    // logics: a words.tok that does not read costs no logic its source form.
    EXPECT_EQ(
        lines_starting(result.output, "Wrote 1 of"),
        std::vector<std::string>{"Wrote 1 of 2 logics as source, with words.tok beside them"});
}

}  // namespace
}  // namespace agi::test
