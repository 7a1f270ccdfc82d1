// Builds that succeed: the bytes of every VOL file and directory file, and every line printed.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/skips.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// A small game whose entries name VOL files 0, 1 and 2, with one empty entry, a zero-byte sound
// and an entry whose offset bits are not zero (they do not matter).
void make_small_game(const GameFolders& game) {
    // An entry is three bytes: the upper four bits of the first name the VOL file, the other
    // twenty are an offset. So 0x2F 0xAB 0xCD names VOL 2 with offset 0xFABCD, and 0x10 0x00 0x00
    // names VOL 1 at 0. The second logic entry counts as empty through its leading 0xFF, although
    // 0x12 0x34 follow it. The four lists are the logic, picture, view and sound directories, in
    // that order.
    game.directories({0x00, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x2F, 0xAB, 0xCD, 0x10, 0x00, 0x00},
                     {0x10, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x20, 0x00, 0x00});
    game.resource("logic.0", {0xA1, 0xA2, 0xA3});
    game.resource("logic.1", {0xEE});  // its entry is empty: not built
    game.resource("logic.2", {0xB1, 0xB2});
    game.resource("logic.3", {0xC1});
    game.resource("picture.0", {0xF0, 0x05, 0xFF});
    game.resource("view.0", {0x01, 0x02, 0x03, 0x04});
    // A resource of no bytes is still a used entry: the build has to write a record with a header
    // and nothing behind it.
    game.resource("sound.0", {});
}

// The count given to pass() is the number of directory entries, not of records written: logic has
// 4 here although entry 1 is empty and builds nothing. Passes run logic, picture, view, sound, and
// the records in a VOL file follow that same order.
const std::string kSmallGameOutput =
    Transcript().pass(kLogic, 4).pass(kPicture, 1).pass(kView, 1).pass(kSound, 1).done();

// Only these three offsets depend on the header version, because each of these resources is the
// second record in its VOL file. The picture follows the 1-byte logic.3, the view the 3-byte
// logic.0 and the sound the 2-byte logic.2. With 5-byte headers that gives 6, 8 and 7, with 7-byte
// headers 8, 10 and 9.
void expect_small_game_directories(const GameFolders& game, std::uint8_t picture_offset,
                                   std::uint8_t view_offset, std::uint8_t sound_offset) {
    // The new directory is not a copy of the old one. The empty entry 0xFF 0x12 0x34 comes out as
    // three 0xFF bytes, and entry 2 keeps its VOL number 2 while its old offset 0xFABCD is
    // replaced by 0, since logic.2 is the first record in vol.2.
    EXPECT_PRED_FORMAT2(
        test::SameBytes, game.built("logDir"),
        (Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x10, 0x00, 0x00}));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("picDir"), (Bytes{0x10, 0x00, picture_offset}));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("viewDir"), (Bytes{0x00, 0x00, view_offset}));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("sndDir"), (Bytes{0x20, 0x00, sound_offset}));
}

TEST(RespackBuild, Version2RecordsFollowOneAnotherInPassOrderPerVolFile) {
    GameFolders game;
    make_small_game(game);
    // With no switches the build writes version 2 headers.
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kSmallGameOutput);

    // A version 2 header is 0x12 0x34, the VOL number and the length with its low byte first, five
    // bytes in all. The view's record therefore starts at 5 + 3 = 8, right behind logic.0.
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"),
                        (Bytes{0x12, 0x34, 0x00, 0x03, 0x00, 0xA1, 0xA2, 0xA3,  //
                               0x12, 0x34, 0x00, 0x04, 0x00, 1, 2, 3, 4}));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.1"),
                        (Bytes{0x12, 0x34, 0x01, 0x01, 0x00, 0xC1,  //
                               0x12, 0x34, 0x01, 0x03, 0x00, 0xF0, 0x05, 0xFF}));
    // The sound's record is the bare header with length 0, so vol.2 ends at byte 7 + 5 = 12.
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.2"),
                        (Bytes{0x12, 0x34, 0x02, 0x02, 0x00, 0xB1, 0xB2,  //
                               0x12, 0x34, 0x02, 0x00, 0x00}));
    expect_small_game_directories(game, 6, 8, 7);
    // Four directory files and three VOL files: the count catches a stray file that the
    // comparisons by name above would not see.
    EXPECT_EQ(snapshot_folder(game.out()).size(), 7u);
}

TEST(RespackBuild, Version3HeadersCarryTheStoredLength) {
    // The switch is accepted in either case, and giving it twice is the same as giving it once.
    for (const std::vector<std::string>& switches :
         std::vector<std::vector<std::string>>{{"-v3"}, {"-V3"}, {"-v3", "-v3"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        GameFolders game;
        make_small_game(game);
        ProgramResult result = game.build(switches);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, kSmallGameOutput);

        // A version 3 header has the length twice: first that of the resource, then that of the
        // bytes stored. Nothing is compressed without -c, so both are equal in every record here,
        // and headers are 7 bytes instead of 5.
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"),
                            (Bytes{0x12, 0x34, 0x00, 0x03, 0x00, 0x03, 0x00, 0xA1, 0xA2, 0xA3,  //
                                   0x12, 0x34, 0x00, 0x04, 0x00, 0x04, 0x00, 1,    2,    3,    4}));
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.1"),
                            (Bytes{0x12, 0x34, 0x01, 0x01, 0x00, 0x01, 0x00, 0xC1,  //
                                   0x12, 0x34, 0x01, 0x03, 0x00, 0x03, 0x00, 0xF0, 0x05, 0xFF}));
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.2"),
                            (Bytes{0x12, 0x34, 0x02, 0x02, 0x00, 0x02, 0x00, 0xB1, 0xB2,  //
                                   0x12, 0x34, 0x02, 0x00, 0x00, 0x00, 0x00}));
        expect_small_game_directories(game, 8, 10, 9);
    }
}

// Not without a word; one that begins with "-" would be a switch astray, a usage mistake.
TEST(RespackBuild, ArgumentsAfterTheThreePathsAreIgnoredWithAWarning) {
    GameFolders game;
    make_small_game(game);
    std::vector<std::string> args = game.build_paths();
    // Neither of these begins with "-", so they are taken as surplus paths. The one with a space
    // inside is passed as a single argument, and the warning joins the arguments with spaces and
    // adds no quotes.
    args.insert(args.end(), {"extra", "more words"});
    ProgramResult result = game.run(kRespack, args);
    EXPECT_EQ(result.exit_status, 0);
    // The warning goes to the error stream only; the normal output has to stay the same as in a
    // build without surplus arguments.
    EXPECT_EQ(result.output, kSmallGameOutput);
    EXPECT_EQ(result.errors, "respack: ignored after the three paths: extra more words\n");
    expect_small_game_directories(game, 6, 8, 7);
}

// A part entry at the end of a directory file is no entry: the new file leaves it out.
TEST(RespackBuild, DirectoryFilesOfAFewBytesKeepTheirWholeEntriesOnly) {
    struct Case {
        std::size_t size;
        int entries;
    };
    // Whole entries are size / 3 rounded down: 0, 1 and 2 bytes hold none, and 7 bytes hold two
    // with one byte left over.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{7, 2}}) {
        SCOPED_TRACE(c.size);
        GameFolders game;
        // Entry 0 goes to VOL file 1; entry 1 is empty; the seventh byte is a part entry.
        const Bytes entries{0x10, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x20};
        // The view directory gets the first c.size bytes of the list; with 7 of them, both whole
        // entries and the part entry are in it.
        game.directories(
            {}, {}, Bytes(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(c.size)));
        const Bytes view = random_bytes(12, 7);
        game.resource(kView, 0, view);
        // The left-over byte 0x20 sits where entry 2 would start. A resource of that number
        // exists, so a build that took the part entry for a real one would find something to store
        // and show up in the checks below.
        game.resource(kView, 2, random_bytes(12, 8));

        ProgramResult result = game.build();
        // A directory with no whole entry still has its pass printed, with no entry lines, and the
        // build still succeeds.
        EXPECT_EQ(
            result.output,
            Transcript().pass(kLogic).pass(kPicture).pass(kView, c.entries).pass(kSound).done());
        EXPECT_EQ(result.exit_status, 0);
        // Entry 1 is written back as a full empty entry, so the new directory has 6 bytes where
        // the old one had 7.
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("viewDir"),
                            c.entries == 0 ? Bytes{} : concat({entry(1, 0), kEmptyEntry}));
        // A VOL file comes into being only when a record goes into it: without entry 0 there is no
        // vol.1 at all.
        EXPECT_EQ(fs::exists(game.out() / "vol.1"), c.entries > 0);
        if (c.entries > 0) {
            EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.1"), v2_record(1, view));
        }
        game.expect_built(HeaderVersion::v2);
    }
}

TEST(RespackBuild, InputNamesAreFoundIgnoringCaseAndOutputNamesAreExact) {
    GameFolders game;
    // Two logic entries, no pictures or views and one sound, each directory name spelled in
    // another case than the build writes.
    game.directory("LOGDIR", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    game.directory("picdir", {});
    game.directory("ViewDir", {});
    game.directory("SNDDIR", {0x00, 0x00, 0x00});
    game.resource("LOGIC.0", {0x01});
    game.resource("Logic.1", {0x02});
    // An options file is named after its resource with ".options" added, and that suffix is
    // matched ignoring case too. The notice expected for logic 1 below proves that this file was
    // found.
    game.resource("logic.1.OPTIONS",
                  Bytes{'c', 'o', 'm', 'p', 'r', 'e', 's', 's', 'i', 'o', 'n', '=', '0', '\n'});
    game.resource("sound.0", {0x03});
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0)
                                 .entry(kLogic, 1, "Compression disabled\n")
                                 .pass(kPicture)
                                 .pass(kView)
                                 .pass(kSound, 1)
                                 .done());
    // The map is sorted by name, so the list below must be in that order, not in the order the
    // files are written.
    std::map<std::string, Bytes> files = snapshot_folder(game.out());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
        names.push_back(name);
    }
    // The names must come out exactly as spelled here, whatever the case of the input names.
    EXPECT_EQ(names, (std::vector<std::string>{"logDir", "picDir", "sndDir", "viewDir", "vol.0"}));
    // All three records share vol.0 and take 5 + 1 = 6 bytes each, so logic 1 starts at 6 and the
    // sound at 12 (0x0C).
    EXPECT_PRED_FORMAT2(test::SameBytes, files["logDir"],
                        (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x06}));
    EXPECT_PRED_FORMAT2(test::SameBytes, files["sndDir"], (Bytes{0x00, 0x00, 0x0C}));
}

TEST(RespackBuild, AnExactNameWinsOverOnesThatDifferInCase) {
    // On a file system that ignores case the pairs below would be one file each, and there would
    // be no choice to test.
    AGI_SKIP_WHERE_CASE_IS_IGNORED();
    GameFolders game;
    game.directories({0x00, 0x00, 0x00});
    // The rival differs in its number of entries, so a build that read it would write a logDir of
    // 6 bytes instead of 3.
    game.directory("LOGDIR", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    game.resource("logic.0", {0x01});
    // Two bytes against the one byte of the exact name: the wrong choice would change the length
    // in the header as well as the data.
    game.resource("LOGIC.0", {0x02, 0x02});
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("logDir"), (Bytes{0x00, 0x00, 0x00}));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"),
                        (Bytes{0x12, 0x34, 0x00, 0x01, 0x00, 0x01}));
}

// The options file is read for every used entry, also in builds that compress nothing.
TEST(RespackBuild, OptionsFilesPrintTheirNoticesAndChangeNoBytesWithoutCompression) {
    GameFolders game;
    // Five logic entries, all in VOL 0 except entry 2, which is empty.
    game.directories(
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    for (int i = 0; i < 5; ++i) {
        // Each logic is a single byte of its own value, 0x50 to 0x54, so the expected VOL file
        // shows which were stored and in what order.
        game.resource("logic." + std::to_string(i), {static_cast<std::uint8_t>(0x50 + i)});
    }
    game.options(kLogic, 0, "compression=0\n");
    // Each line that switches compression off prints its own notice: two here. The line with 1
    // prints nothing, and the last line counts although it has no line end.
    game.options(kLogic, 1, "compression=1\ncompression=0\ncompression=0");
    game.options(kLogic, 2, "compression=0\n");  // its entry is empty
    // The key has to stand directly before the "=": with a space between them the first line is
    // not recognised. The second is recognised but asks for compression, so neither prints a
    // notice.
    game.options(kLogic, 3, "compression = 0\nCompression=1\n");
    // The key is matched ignoring case, and a value that is no number works like 0. The later
    // compression=1 does not take back the notice already printed.
    game.options(kLogic, 4, "COMPRESSION=no\ncompression=1");
    ProgramResult result = game.build({"-v3"});
    EXPECT_EQ(result.exit_status, 0);
    const std::string disabled = "Compression disabled\n";
    // Entry 2 has its own line in the pass but no notice, since the options file of an empty entry
    // is not read.
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0, disabled)
                                 .entry(kLogic, 1, disabled + disabled)
                                 .entry(kLogic, 2)
                                 .entry(kLogic, 3)
                                 .entry(kLogic, 4, disabled)
                                 .pass(kPicture)
                                 .pass(kView)
                                 .pass(kSound)
                                 .done());
    Bytes vol;
    // Entry 2 is left out. The others follow one another without a gap, 7 header bytes and 1 data
    // byte each, so vol.0 is 32 bytes long.
    for (std::uint8_t i : {0, 1, 3, 4}) {
        vol = concat(
            {vol, {0x12, 0x34, 0x00, 0x01, 0x00, 0x01, 0x00, static_cast<std::uint8_t>(0x50 + i)}});
    }
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"), vol);
}

// Options files are read line by line, whatever their text holds.
TEST(RespackBuild, OptionsFilesWithOddTextAreReadLineByLine) {
    // The text is a std::string and not a C string because some cases hold NUL bytes, which would
    // cut a C string short.
    struct Case {
        const char* what;
        std::string text;
        int disabled_notices;
    };
    // 254 characters are the most that one read of a line takes; the rest of a longer line is
    // handled as if it were the next line.
    const std::string piece(254, 'x');
    // In the third case 253 x's leave room for the "c" of the key in the first piece, so the next
    // begins with "ompression" and matches nothing. A key followed at once by NUL has an empty
    // value, which counts as 0 and prints a notice. The lengths 19 and 15 are spelled out because
    // the string constructor would otherwise stop at the NUL, and one literal is split so that
    // "\0" and "1" are not read as a single escape.
    const std::vector<Case> cases{
        {"a long line without =", std::string(100000, 'c'), 0},
        {"a line cut into pieces of 254, the second one a line of its own",
         piece + "compression=0\n", 1},
        {"a piece of 254 ending inside the key", piece.substr(1) + "compression=0\n", 0},
        {"a long value", "compression=0" + std::string(5000, '0') + "\n", 1},
        {"a NUL byte ends the line's text", std::string("compression=1\0junk\n", 19), 0},
        {"a NUL byte before the =", std::string("comp\0ression=0\n", 15), 0},
        {"a NUL byte right after the =",
         std::string("compression=\0"
                     "1\n",
                     15),
         1},
        {"CRLF line ends", "compression=0\r\nCompression=1\r\ncompression=0\r\n", 2},
        {"no line end at the end", "compression=1\ncompression=0", 1},
        {"only a line end", "\n", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolders game;
        game.directories(entries_in_vols({0}));
        game.resource(kLogic, 0, random_bytes(64, 9));
        game.options(kLogic, 0, c.text);

        // Compression is on, so the notices come from options that have something to switch off.
        const ProgramResult result = game.build({"-v3", "-c"});
        std::string notices;
        // Repeated notices belong to the same entry and are joined into one text, with an empty
        // text standing for none.
        for (int i = 0; i < c.disabled_notices; ++i) {
            notices += "Compression disabled\n";
        }
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .entry(kLogic, 0, notices)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .pass(kSound)
                                     .done());
        EXPECT_EQ(result.exit_status, 0);
        // A record is there in any case; whether it is compressed is the compression tests' matter.
        game.expect_built(HeaderVersion::v3);
    }
}

// One-big-VOL mode: 16 records fill VOL file 0 to 1,048,000 bytes, 576 less than 2^20; then a
// logic of `last_length` bytes, then a picture of 10 bytes. Every entry names VOL 3, which the
// mode ignores.
struct FillCase {
    // The two lengths used, 575 and 576, lie on either side of the limit.
    std::size_t last_length;
    // The new directory entries of the last logic and of the picture, as three raw bytes: VOL
    // number in the upper four bits, offset in the rest.
    Bytes logic_16_entry;
    Bytes picture_entry;
    std::uint64_t vol_0_size;
};

TEST(RespackBuild, OneBigVolMovesOnWhenTheResourceWouldReachTheLimit) {
    const std::size_t filler_length = 65495;  // 16 records of 5 + 65495 bytes
    // The test adds the resource length to the current offset and leaves the 5-byte header out. So
    // the 575-byte logic stays in VOL 0 although its record ends at 1,048,580, past 2^20. In the
    // second case the picture's entry 0x10 0x02 0x45 is VOL 1 at offset 0x245 = 581, which is the
    // 5 + 576 bytes of the logic's record.
    for (const FillCase& c : {
             // 1,048,000 + 575 stays below 2^20: VOL 0, offset 1,048,000 (0x0FFDC0); the
             // picture then moves to VOL 1.
             FillCase{575, {0x0F, 0xFD, 0xC0}, {0x10, 0x00, 0x00}, 1048000 + 5 + 575},
             // 1,048,000 + 576 reaches 2^20: VOL 1; the picture follows it there.
             FillCase{576, {0x10, 0x00, 0x00}, {0x10, 0x02, 0x45}, 1048000},
         }) {
        SCOPED_TRACE(c.last_length);
        GameFolders game;
        game.directories(entries_in_vols(std::vector<int>(17, 3)), entries_in_vols({3}));
        Bytes expected_vol_0;
        for (int i = 0; i < 16; ++i) {
            // Each filler is made of its own byte value, so records stored in the wrong order
            // would not compare equal.
            Bytes filler(filler_length, static_cast<std::uint8_t>(i));
            game.resource("logic." + std::to_string(i), filler);
            expected_vol_0 = concat({expected_vol_0, v2_record(0, filler)});
        }
        Bytes last(c.last_length, 0x77);
        game.resource("logic.16", last);
        game.resource("picture.0", Bytes(10, 0x88));

        ProgramResult result = game.build({"-b"});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output,
                  Transcript().pass(kLogic, 17).pass(kPicture, 1).pass(kView).pass(kSound).done());

        Bytes log_dir = game.built("logDir");
        ASSERT_EQ(log_dir.size(), 17u * 3);
        for (int i = 0; i < 16; ++i) {
            // Every filler record is 65,500 bytes long, so logic 2, for example, starts at
            // 131,000.
            std::uint32_t offset = static_cast<std::uint32_t>(i) * (5 + filler_length);
            EXPECT_PRED_FORMAT2(test::SameBytes,
                                Bytes(log_dir.begin() + 3 * i, log_dir.begin() + 3 * i + 3),
                                entry(0, offset))
                << i;
        }
        EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(log_dir.end() - 3, log_dir.end()),
                            c.logic_16_entry);
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("picDir"), c.picture_entry);

        Bytes vol_0 = game.built("vol.0");
        Bytes vol_1 = game.built("vol.1");
        EXPECT_EQ(vol_0.size(), c.vol_0_size);
        // The picture lands in VOL 1 in both cases: alone in the first, behind the last logic in
        // the second.
        const Bytes picture_record = v2_record(1, Bytes(10, 0x88));
        if (c.last_length == 575) {
            EXPECT_PRED_FORMAT2(test::SameBytes, vol_0,
                                concat({expected_vol_0, v2_record(0, last)}));
            EXPECT_PRED_FORMAT2(test::SameBytes, vol_1, picture_record);
        } else {
            EXPECT_PRED_FORMAT2(test::SameBytes, vol_0, expected_vol_0);
            EXPECT_PRED_FORMAT2(test::SameBytes, vol_1,
                                concat({v2_record(1, last), picture_record}));
        }
    }
}

// Earlier results are deleted: every name a build of either layout writes, for any game ID,
// ignoring case, folders excepted, links as links. Nothing else is touched: not a backup or a
// note that only looks like a VOL file.
TEST(RespackBuild, ClearingDeletesEarlierResultsOnly) {
    GameFolders game;
    game.directories({0x00, 0x00, 0x00});
    game.resource("logic.0", {0x42});
    // This folder lies outside the output folder. It holds what the links below point to, so that
    // a deletion reaching through a link can be noticed.
    const fs::path elsewhere = game.beside("elsewhere");
    fs::create_directory(elsewhere);
    write_text(elsewhere / "target", "kept");
    fs::create_directory(elsewhere / "folder");
    const fs::path out = game.out();
    // All of these must go: four-file names in any case, VOL numbers past 15, and combined names
    // with IDs of 1 to 5 letters or digits.
    for (const char* name :
         {"vol.0", "vol.1", "vol.15", "VOL.7", "vol.16", "LOGDIR", "picdir", "ViewDir", "sndDir",
          "AADIR", "aaVol.0", "xvol.1", "KQ4zZDIR", "09VOL.12"}) {
        write_text(out / name, "old");
    }
    // Each of these misses the pattern by a little: no number after the dot, something behind the
    // number, an ID of six characters, a "-" in the ID, or no ID at all before DIR.
    std::vector<std::string> kept_names{"readme.txt", "volume.1",  "vol",       "logDir.bak",
                                        "vol.bak",    "vol.txt",   "vol.9.bak", "vol.1a",
                                        "SIXSIXDIR",  "KQ4-VOL.0", "DIR",       "AAVOL.x"};
#ifndef _WIN32
    kept_names.push_back("Vol.");  // Windows drops a dot at the end of a name: it would be "Vol"
#endif
    for (const std::string& name : kept_names) {
        write_text(out / name, "kept");
    }
    fs::create_directory(out / "vol.old");
    write_text(out / "vol.old" / "vol.0", "kept");
    // Where names that differ in case are one file, or no symbolic link can be made (Windows),
    // the rest of the clearing is still checked.
    const bool case_counts = !file_system_ignores_case();
    if (case_counts) {
        // The name matches a directory file when case is ignored, but it is a folder and has to
        // stay. The new viewDir is written beside it.
        fs::create_directory(out / "VIEWDIR");
    }
    if (can_make_symlinks()) {
        // One link leads to a file, the other to a folder. Both links must be deleted, and what
        // they lead to must be left alone.
        fs::create_symlink(elsewhere / "target", out / "vol.2");
        fs::create_symlink(elsewhere / "folder", out / "vol.3");
        if (case_counts) {
            fs::create_symlink(elsewhere / "target", out / "picDIR");
        }
    }

    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    // The snapshot lists files with their path below the output folder and has no entry for an
    // empty folder, so VIEWDIR needs a check of its own below.
    std::map<std::string, Bytes> expected{
        {"vol.old/vol.0", {'k', 'e', 'p', 't'}},
        {"logDir", {0x00, 0x00, 0x00}},
        {"picDir", {}},
        {"viewDir", {}},
        {"sndDir", {}},
        {"vol.0", {0x12, 0x34, 0x00, 0x01, 0x00, 0x42}},
    };
    for (const std::string& name : kept_names) {
        expected[name] = {'k', 'e', 'p', 't'};
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(out), expected);
    // Where case is ignored, this path leads to the new viewDir file and so is no folder. The
    // expected answer is therefore case_counts itself, not simply true.
    EXPECT_EQ(fs::is_directory(out / "VIEWDIR"), case_counts);
    // symlink_status looks at the link itself. A plain exists() follows it and would also be false
    // for a link that is still there but leads nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out / "vol.2")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(out / "vol.3")));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(elsewhere / "target"),
                        (Bytes{'k', 'e', 'p', 't'}));
    EXPECT_TRUE(fs::is_directory(elsewhere / "folder"));
}

}  // namespace
}  // namespace agi::test
