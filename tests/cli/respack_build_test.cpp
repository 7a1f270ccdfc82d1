// Builds that succeed: the bytes of every VOL file and directory file, and every line printed.

#include <gtest/gtest.h>

#include "cli/respack_runner.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// A small game whose entries name VOL files 0, 1 and 2, with one empty entry, a zero-byte sound
// and an entry whose offset bits are not zero (they do not matter).
void make_small_game(const GameFolder& game) {
    // An entry is three bytes: the high four bits of the first name the VOL file, the other twenty
    // are an offset. The logics thus name VOL 0, nothing (first byte 0xFF), VOL 2 (0x2F) and VOL 1
    // (0x10). The picture goes to VOL 1, the view to VOL 0 and the sound to VOL 2, so each VOL
    // file gets one logic followed by one resource of a later pass.
    game.directories({0x00, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x2F, 0xAB, 0xCD, 0x10, 0x00, 0x00},
                     {0x10, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x20, 0x00, 0x00});
    game.resource("logic.0", {0xA1, 0xA2, 0xA3});
    game.resource("logic.1", {0xEE});  // its entry is empty: not built
    game.resource("logic.2", {0xB1, 0xB2});
    game.resource("logic.3", {0xC1});
    game.resource("picture.0", {0xF0, 0x05, 0xFF});
    game.resource("view.0", {0x01, 0x02, 0x03, 0x04});
    // A resource of no bytes still counts as present: it gets a record that is all header, and a
    // used directory entry.
    game.resource("sound.0", {});
}

// The logic pass counts four lines because an empty entry is listed by name like the others,
// though no record is written for it.
const std::string kSmallGameOutput = kBanner + pass_lines("logic", 4) + pass_lines("picture", 1) +
                                     pass_lines("view", 1) + pass_lines("sound", 1) + "Done!\n\n";

// Checks the four directory files written for the small game. The three arguments are the low
// offset bytes of the second record in VOL 1, VOL 0 and VOL 2; they depend on the header length
// and so differ between version 2 and version 3. The logics come first in their VOL files, so
// their offsets are 0 in both.
void expect_small_game_directories(const GameFolder& game, std::uint8_t picture_offset,
                                   std::uint8_t view_offset, std::uint8_t sound_offset) {
    // The input bits that carried no meaning do not survive: FF 12 34 comes out as FF FF FF, and
    // 2F AB CD as 20 00 00, its VOL number kept and its offset worked out anew.
    EXPECT_EQ(game.output_file("logDir"),
              (Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x10, 0x00, 0x00}));
    EXPECT_EQ(game.output_file("picDir"), (Bytes{0x10, 0x00, picture_offset}));
    EXPECT_EQ(game.output_file("viewDir"), (Bytes{0x00, 0x00, view_offset}));
    EXPECT_EQ(game.output_file("sndDir"), (Bytes{0x20, 0x00, sound_offset}));
}

// A version 2 header has five bytes: 0x12 0x34, the VOL number, then the length with its low byte
// first. Logics are written before pictures, views and sounds, so the second record of a VOL file
// starts where its logic ends: 5 + 1 = 6 for the picture, 5 + 3 = 8 for the view and 5 + 2 = 7 for
// the sound.
TEST(RespackBuild, Version2RecordsFollowOneAnotherInPassOrderPerVolFile) {
    GameFolder game;
    make_small_game(game);
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kSmallGameOutput);

    EXPECT_EQ(game.output_file("vol.0"), (Bytes{0x12, 0x34, 0x00, 0x03, 0x00, 0xA1, 0xA2, 0xA3,  //
                                                0x12, 0x34, 0x00, 0x04, 0x00, 1, 2, 3, 4}));
    EXPECT_EQ(game.output_file("vol.1"), (Bytes{0x12, 0x34, 0x01, 0x01, 0x00, 0xC1,  //
                                                0x12, 0x34, 0x01, 0x03, 0x00, 0xF0, 0x05, 0xFF}));
    EXPECT_EQ(game.output_file("vol.2"), (Bytes{0x12, 0x34, 0x02, 0x02, 0x00, 0xB1, 0xB2,  //
                                                0x12, 0x34, 0x02, 0x00, 0x00}));
    expect_small_game_directories(game, 6, 8, 7);
    // Three VOL files and four directory files; the count catches stray files that the checks by
    // name would miss.
    EXPECT_EQ(snapshot_folder(game.out()).size(), 7u);
}

// A version 3 header has seven bytes, as a second length follows the first. Nothing is compressed
// here, so the two are equal. The longer header moves the second records to 7 + 1 = 8, 7 + 3 = 10
// and 7 + 2 = 9. The switch may be in either case and may be repeated.
TEST(RespackBuild, Version3HeadersCarryTheStoredLength) {
    for (const std::vector<std::string>& switches :
         std::vector<std::vector<std::string>>{{"-v3"}, {"-V3"}, {"-v3", "-v3"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        GameFolder game;
        make_small_game(game);
        ProgramResult result = game.build(switches);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, kSmallGameOutput);

        EXPECT_EQ(game.output_file("vol.0"),
                  (Bytes{0x12, 0x34, 0x00, 0x03, 0x00, 0x03, 0x00, 0xA1, 0xA2, 0xA3,  //
                         0x12, 0x34, 0x00, 0x04, 0x00, 0x04, 0x00, 1,    2,    3,    4}));
        EXPECT_EQ(game.output_file("vol.1"),
                  (Bytes{0x12, 0x34, 0x01, 0x01, 0x00, 0x01, 0x00, 0xC1,  //
                         0x12, 0x34, 0x01, 0x03, 0x00, 0x03, 0x00, 0xF0, 0x05, 0xFF}));
        EXPECT_EQ(game.output_file("vol.2"),
                  (Bytes{0x12, 0x34, 0x02, 0x02, 0x00, 0x02, 0x00, 0xB1, 0xB2,  //
                         0x12, 0x34, 0x02, 0x00, 0x00, 0x00, 0x00}));
        expect_small_game_directories(game, 8, 10, 9);
    }
}

TEST(RespackBuild, ArgumentsAfterTheThreePathsAreIgnored) {
    GameFolder game;
    make_small_game(game);
    // The command line is spelled out here so that the extra words come after the paths. Even
    // "-x", which looks like a switch, must have no effect in that place.
    ProgramResult result = run_program(
        kRespack, {game.res().string(), game.dir().string(), game.out().string(), "extra", "-x"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kSmallGameOutput);
    expect_small_game_directories(game, 6, 8, 7);
}

// Seven bytes hold 7 / 3 = 2 whole entries. The odd byte is dropped, so picture.2 is not built
// although its file is there, and the new picDir has six bytes. An empty directory file still
// gives a pass with its heading and an empty output file.
TEST(RespackBuild, EmptyAndSevenByteDirectoryFiles) {
    GameFolder game;
    // logDir empty; picDir two whole entries and one byte left over.
    game.directories({}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    game.resource("picture.0", {0x41});
    game.resource("picture.1", {0x42});
    game.resource("picture.2", {0x43});
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kBanner + pass_lines("logic", 0) + pass_lines("picture", 2) +
                                 pass_lines("view", 0) + pass_lines("sound", 0) + "Done!\n\n");
    EXPECT_EQ(game.output_file("logDir"), Bytes{});
    // The second record starts after a five-byte header and one byte of data, at offset 6.
    EXPECT_EQ(game.output_file("picDir"), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x06}));
    EXPECT_EQ(game.output_file("vol.0"),
              (Bytes{0x12, 0x34, 0x00, 0x01, 0x00, 0x41, 0x12, 0x34, 0x00, 0x01, 0x00, 0x42}));
}

TEST(RespackBuild, InputNamesAreFoundIgnoringCaseAndOutputNamesAreExact) {
    GameFolder game;
    game.directory("LOGDIR", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    game.directory("picdir", {});
    game.directory("ViewDir", {});
    game.directory("SNDDIR", {0x00, 0x00, 0x00});
    game.resource("LOGIC.0", {0x01});
    game.resource("Logic.1", {0x02});
    // The options file is matched without regard to case too, and its name need not be spelled
    // like that of its resource, "Logic.1". The notice after logic.1 in the output proves that it
    // was found.
    game.resource("logic.1.OPTIONS",
                  Bytes{'c', 'o', 'm', 'p', 'r', 'e', 's', 's', 'i', 'o', 'n', '=', '0', '\n'});
    game.resource("sound.0", {0x03});
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kBanner + "\nProcessing logics\n\nlogic.0\nlogic.1\n" +
                                 "Compression disabled\n" + pass_lines("picture", 0) +
                                 pass_lines("view", 0) + pass_lines("sound", 1) + "Done!\n\n");
    std::map<std::string, Bytes> files = snapshot_folder(game.out());
    // The names are compared as a list because opening "logDir" would also succeed on a file
    // called "LOGDIR" where the file system ignores case. The map yields them sorted, so the order
    // of the list is fixed.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"logDir", "picDir", "sndDir", "viewDir", "vol.0"}));
    EXPECT_EQ(files["logDir"], (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x06}));
    // Two logic records of 5 + 1 bytes come first in VOL 0, which puts the sound at 12, or 0x0C.
    EXPECT_EQ(files["sndDir"], (Bytes{0x00, 0x00, 0x0C}));
}

// Both pairs of names can exist side by side only where the file system tells case apart. The
// candidates differ in size, so the result shows which was read: "LOGDIR" would give two entries
// instead of one, and "LOGIC.0" a record of length 2.
TEST(RespackBuild, AnExactNameWinsOverOnesThatDifferInCase) {
    GameFolder game;
    game.directories({0x00, 0x00, 0x00});
    game.directory("LOGDIR", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    game.resource("logic.0", {0x01});
    game.resource("LOGIC.0", {0x02, 0x02});
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(game.output_file("logDir"), (Bytes{0x00, 0x00, 0x00}));
    EXPECT_EQ(game.output_file("vol.0"), (Bytes{0x12, 0x34, 0x00, 0x01, 0x00, 0x01}));
}

// The options file is read for every used entry, also in builds that compress nothing.
TEST(RespackBuild, OptionsFilesPrintTheirNoticesAndChangeNoBytesWithoutCompression) {
    GameFolder game;
    // Five entries, all in VOL 0 but the third, which is empty.
    game.directories(
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    for (int i = 0; i < 5; ++i) {
        game.resource("logic." + std::to_string(i), {static_cast<std::uint8_t>(0x50 + i)});
    }
    write_text(game.res() / "logic.0.options", "compression=0\n");
    // One notice is printed per line that disables compression, so this file gives two. The
    // "compression=1" line prints nothing, and the last line counts without a newline at its end.
    write_text(game.res() / "logic.1.options", "compression=1\ncompression=0\ncompression=0");
    write_text(game.res() / "logic.2.options", "compression=0\n");  // its entry is empty
    // Neither line gives a notice: spaces around the equals sign keep the first from being
    // recognised as "compression=0".
    write_text(game.res() / "logic.3.options", "compression = 0\nCompression=1\n");
    // The option name is matched in any case, and "no" disables compression just as 0 does. The
    // later "compression=1" does not take the notice back.
    write_text(game.res() / "logic.4.options", "COMPRESSION=no\ncompression=1");
    ProgramResult result = game.build({"-v3"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output,
              kBanner + "\nProcessing logics\n\n" + "logic.0\nCompression disabled\n" +
                  "logic.1\nCompression disabled\nCompression disabled\n" +
                  "logic.2\nlogic.3\nlogic.4\nCompression disabled\n" + pass_lines("picture", 0) +
                  pass_lines("view", 0) + pass_lines("sound", 0) + "Done!\n\n");
    Bytes vol;
    // Number 2 is left out because its entry is empty; the records on either side of it follow one
    // another without a gap.
    for (std::uint8_t i : {0, 1, 3, 4}) {
        vol = concat(
            {vol, {0x12, 0x34, 0x00, 0x01, 0x00, 0x01, 0x00, static_cast<std::uint8_t>(0x50 + i)}});
    }
    EXPECT_EQ(game.output_file("vol.0"), vol);
}

// One-big-VOL mode: 16 records fill VOL file 0 to 1,048,000 bytes, 576 less than 2^20; then a
// logic of `last_length` bytes, then a picture of 10 bytes. Every entry names VOL 3, which the
// mode ignores.
struct FillCase {
    std::size_t last_length;
    // Three bytes as they should stand in the new directory file, VOL number in the top four bits.
    // For example, 10 02 45 is VOL 1 at offset 0x245 = 581, just past a record of 5 + 576 bytes.
    Bytes logic_16_entry;
    Bytes picture_entry;
    // The size check counts the data but not the five header bytes, so in the 575 case the file
    // ends at 1,048,580, four bytes beyond 2^20. The record's start still fits the twenty offset
    // bits.
    std::uint64_t vol_0_size;
};

TEST(RespackBuild, OneBigVolMovesOnWhenTheResourceWouldReachTheLimit) {
    const std::size_t filler_length = 65495;  // 16 records of 5 + 65495 bytes
    for (const FillCase& c : {
             // 1,048,000 + 575 stays below 2^20: VOL 0, offset 1,048,000 (0x0FFDC0); the
             // picture then moves to VOL 1.
             FillCase{575, {0x0F, 0xFD, 0xC0}, {0x10, 0x00, 0x00}, 1048000 + 5 + 575},
             // 1,048,000 + 576 reaches 2^20: VOL 1; the picture follows it there.
             FillCase{576, {0x10, 0x00, 0x00}, {0x10, 0x02, 0x45}, 1048000},
         }) {
        SCOPED_TRACE(c.last_length);
        GameFolder game;
        game.directories(entries_for_vol(3, std::vector<bool>(17, true)),
                         entries_for_vol(3, {true}));
        Bytes expected_vol_0;
        for (int i = 0; i < 16; ++i) {
            Bytes filler(filler_length, static_cast<std::uint8_t>(i));
            game.resource("logic." + std::to_string(i), filler);
            // 65495 is 0xFFD7, stored low byte first as D7 FF. The VOL byte is 0 although the
            // input entries name VOL 3.
            expected_vol_0 = concat({expected_vol_0, {0x12, 0x34, 0x00, 0xD7, 0xFF}, filler});
        }
        Bytes last(c.last_length, 0x77);
        game.resource("logic.16", last);
        game.resource("picture.0", Bytes(10, 0x88));
        // Built as if it went to VOL 0; the 576 case changes the VOL byte further down. The length
        // needs both bytes: 575 is 0x023F, stored as 3F 02.
        Bytes last_record = concat({{0x12, 0x34, 0x00, static_cast<std::uint8_t>(c.last_length),
                                     static_cast<std::uint8_t>(c.last_length >> 8)},
                                    last});

        ProgramResult result = game.build({"-b"});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, kBanner + pass_lines("logic", 17) + pass_lines("picture", 1) +
                                     pass_lines("view", 0) + pass_lines("sound", 0) + "Done!\n\n");

        Bytes log_dir = game.output_file("logDir");
        // Stops the test on a wrong size, since the slices below would otherwise reach outside the
        // vector.
        ASSERT_EQ(log_dir.size(), 17u * 3);
        for (int i = 0; i < 16; ++i) {
            // Offsets step by 65,500. The largest, 15 * 65,500 = 982,500 (0x0EFDE4), is below
            // 2^20, so the top four bits stay 0 and the three bytes also state VOL 0.
            std::uint32_t offset = static_cast<std::uint32_t>(i) * (5 + filler_length);
            EXPECT_EQ(
                Bytes(log_dir.begin() + 3 * i, log_dir.begin() + 3 * i + 3),
                (Bytes{static_cast<std::uint8_t>(offset >> 16),
                       static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset)}))
                << i;
        }
        EXPECT_EQ(Bytes(log_dir.end() - 3, log_dir.end()), c.logic_16_entry);
        EXPECT_EQ(game.output_file("picDir"), c.picture_entry);

        Bytes vol_0 = game.output_file("vol.0");
        Bytes vol_1 = game.output_file("vol.1");
        EXPECT_EQ(vol_0.size(), c.vol_0_size);
        Bytes picture_record = concat({{0x12, 0x34, 0x01, 0x0A, 0x00}, Bytes(10, 0x88)});
        if (c.last_length == 575) {
            EXPECT_TRUE(vol_0 == concat({expected_vol_0, last_record}));
            EXPECT_EQ(vol_1, picture_record);
        } else {
            EXPECT_TRUE(vol_0 == expected_vol_0);
            // Byte 2 of the header is the VOL number, which must agree with the file that the
            // record was moved to.
            last_record[2] = 0x01;
            EXPECT_EQ(vol_1, concat({last_record, picture_record}));
        }
    }
}

// Earlier results are deleted: names beginning "vol." and the four directory files, ignoring
// case, folders excepted, links as links. Nothing else is touched.
TEST(RespackBuild, ClearingDeletesEarlierResultsOnly) {
    GameFolder game;
    game.directories({0x00, 0x00, 0x00});
    game.resource("logic.0", {0x42});
    // The link targets lie outside the output folder, so a build that followed a link would show
    // up as damage here.
    TempDir elsewhere;
    write_text(elsewhere / "target", "kept");
    fs::create_directory(elsewhere / "folder");
    const fs::path out = game.out();
    // What follows "vol." does not matter: it may be a number, a word or, as in "Vol.", nothing.
    for (const char* name : {"vol.0", "vol.1", "vol.15", "vol.bak", "vol.txt", "VOL.7", "Vol.",
                             "LOGDIR", "picdir", "ViewDir", "sndDir"}) {
        write_text(out / name, "old");
    }
    // Near misses that must stay: "vol" lacks the dot, "volume.1" and "xvol.1" do not begin with
    // "vol.", and "logDir.bak" is more than a directory file's name.
    for (const char* name : {"readme.txt", "volume.1", "vol", "logDir.bak", "xvol.1"}) {
        write_text(out / name, "kept");
    }
    // A folder stays with its contents, even when a file in it has a name that would be deleted
    // one level up.
    fs::create_directory(out / "vol.old");
    write_text(out / "vol.old" / "vol.0", "kept");
    fs::create_directory(out / "VIEWDIR");
    fs::create_symlink(elsewhere / "target", out / "vol.link");
    fs::create_symlink(elsewhere / "folder", out / "vol.folderlink");
    fs::create_symlink(elsewhere / "target", out / "picDIR");

    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 0);
    std::map<std::string, Bytes> expected{
        {"readme.txt", {'k', 'e', 'p', 't'}},
        {"volume.1", {'k', 'e', 'p', 't'}},
        {"vol", {'k', 'e', 'p', 't'}},
        {"logDir.bak", {'k', 'e', 'p', 't'}},
        {"xvol.1", {'k', 'e', 'p', 't'}},
        {"vol.old/vol.0", {'k', 'e', 'p', 't'}},
        {"logDir", {0x00, 0x00, 0x00}},
        {"picDir", {}},
        {"viewDir", {}},
        {"sndDir", {}},
        {"vol.0", {0x12, 0x34, 0x00, 0x01, 0x00, 0x42}},
    };
    EXPECT_EQ(snapshot_folder(out), expected);
    // Checked apart from the snapshot, whose expected files have no place for an empty folder.
    EXPECT_TRUE(fs::is_directory(out / "VIEWDIR"));
    // symlink_status looks at the link itself. Plain exists would follow it, and would report a
    // leftover link as absent if its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out / "vol.link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(out / "vol.folderlink")));
    EXPECT_EQ(read_bytes(elsewhere / "target"), (Bytes{'k', 'e', 'p', 't'}));
    EXPECT_TRUE(fs::is_directory(elsewhere / "folder"));
}

}  // namespace
}  // namespace agi::test
