// Builds in which something fails: one resource (the run goes on, leaves an empty entry and ends
// with status 2) or the whole run (status 1).

#include <gtest/gtest.h>

#include <optional>

#include "cli/respack_runner.h"
#include "fault_support.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Expected output of the three passes after the logics when their directory files hold no entries.
const std::string kEmptyPasses =
    pass_lines("picture", 0) + pass_lines("view", 0) + pass_lines("sound", 0);

// Expected v2 record: a 5-byte header (0x12 0x34, VOL number, length with its low byte first) and
// then the resource, with no stored length as in v3. A one-byte resource 0x03 in VOL file 0 gives
// 12 34 00 01 00 03, six bytes. The length bytes hold at most 65535.
Bytes v2_record(int vol, const Bytes& resource) {
    return concat(
        {{0x12, 0x34, static_cast<std::uint8_t>(vol), static_cast<std::uint8_t>(resource.size()),
          static_cast<std::uint8_t>(resource.size() >> 8)},
         resource});
}

// Packs a directory entry: the VOL number in the top 4 bits, then a 20-bit offset, high byte
// first. entry(0, 605) is 00 02 5D and entry(15, 917560) is FE 00 38. An offset of 2^20 or more
// would spill into the VOL number, so callers must stay below it.
Bytes entry(int vol, std::uint32_t offset) {
    return {static_cast<std::uint8_t>((vol << 4) | (offset >> 16)),
            static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset)};
}

// Readers go by the first byte alone, so a real entry must not start with 0xFF either.
const Bytes kEmptyEntry{0xFF, 0xFF, 0xFF};

TEST(RespackFailure, MissingOrUnreadableResourceLeavesAnEmptyEntryAndStatus2) {
    GameFolder game;
    game.directories(entries_for_vol(0, {true, true, true, true}));
    game.resource("logic.0", {0x01});
    // logic.1 does not exist and logic.2 is a folder; both must fail in the same way, with the
    // same message.
    fs::create_directory(game.res() / "logic.2");
    game.resource("logic.3", {0x03});
    // The three runs share one game folder and expect identical files, so a later run must not add
    // to the records of an earlier one: appended to the 12 bytes already there, logic.0 would no
    // longer start at offset 0.
    for (const RunOptions& options :
         {RunOptions{}, RunOptions{"yes\n", false, {}}, RunOptions{"", true, {}}}) {
        ProgramResult result = game.build({}, options);
        EXPECT_EQ(result.exit_status, 2);
        const std::string res = game.res().string();
        EXPECT_EQ(result.output, kBanner + "\nProcessing logics\n\nlogic.0\nlogic.1\n" +
                                     "Error opening resource file " + res + "/logic.1\n" +
                                     "logic.2\n" + "Error opening resource file " + res +
                                     "/logic.2\n" + "logic.3\n" + kEmptyPasses + "Done!\n\n");
        // logic.3 starts at offset 6, right after the six bytes of logic.0: the two failed
        // resources take no room in the VOL file.
        EXPECT_EQ(game.output_file("logDir"),
                  concat({entry(0, 0), kEmptyEntry, kEmptyEntry, entry(0, 6)}));
        EXPECT_EQ(game.output_file("vol.0"), concat({v2_record(0, {0x01}), v2_record(0, {0x03})}));
    }
}

TEST(RespackFailure, MissingDirectoryFileEndsTheRunWithStatus1) {
    GameFolder game;
    // Only the logics get a directory file, so the first pass succeeds and the run ends when the
    // picture pass looks for picDir.
    game.directory("logDir", entries_for_vol(0, {true}));
    game.resource("logic.0", {0x01});
    ProgramResult result = game.build({"-v3"});
    EXPECT_EQ(result.exit_status, 1);
    // The message is the last output, without a newline and without the "Done!" that a completed
    // run prints.
    EXPECT_EQ(result.output, kBanner + pass_lines("logic", 1) + "\nProcessing pictures\n\n" +
                                 "Error opening directory file " +
                                 (game.dir() / "picDir").string());
    std::map<std::string, Bytes> files = snapshot_folder(game.out());
    // What the logic pass wrote stays in place, and no new picDir was created before the input one
    // failed to open.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files["logDir"], entry(0, 0));
}

TEST(RespackFailure, DirectoryFileThatIsAFolderCannotBeOpened) {
    GameFolder game;
    fs::create_directory(game.dir() / "logDir");
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, kBanner + "\nProcessing logics\n\n" + "Error opening directory file " +
                                 (game.dir() / "logDir").string());
}

TEST(RespackFailure, MissingOutputFolderIsNotCreated) {
    GameFolder game;
    game.directories({});
    // fs::remove deletes a folder only when it is empty, so this has to come before any build
    // writes into it.
    fs::remove(game.out());
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, kBanner + "\nProcessing logics\n\n" +
                                 "Error opening new directory file " +
                                 (game.out() / "logDir").string());
    EXPECT_FALSE(fs::exists(game.out()));
}

TEST(RespackFailure, OutputFolderThatIsTheDirFolderIsRefusedBeforeAnythingIsDeleted) {
    GameFolder game;
    game.directories(entries_for_vol(0, {true}));
    // An old VOL file in the dir folder is what clearing the output would destroy, so the
    // snapshots can show that nothing was deleted.
    write_bytes(game.dir() / "vol.0", v2_record(0, {0x01}));
    game.resource("logic.0", {0x01});
    const fs::path link = game.out() / "link-to-dir";
    fs::create_directory_symlink(game.dir(), link);
    const auto before = snapshot_folder(game.dir());
    // Four spellings of one folder: plain, with a final ".", by way of ".." with a trailing slash,
    // and through a symlink. Comparing the path texts would catch only the first.
    for (const fs::path& same :
         {game.dir(), game.dir() / ".", game.out() / ".." / "dir" / "", link}) {
        SCOPED_TRACE(same);
        ProgramResult result =
            run_program(kRespack, {"-v3", game.res().string(), game.dir().string(), same.string()});
        EXPECT_EQ(result.exit_status, 1);
        // The message shows the path as it was given, not a resolved form of it.
        EXPECT_EQ(result.output,
                  kBanner + "Error output path " + same.string() + " is the dir path\n");
        EXPECT_EQ(snapshot_folder(game.dir()), before);
    }
}

TEST(RespackFailure, ResourceLargerThan65535BytesIsRefusedNotCut) {
    GameFolder game;
    game.directories(entries_for_vol(1, {true, true}));
    // One byte more than the 16-bit length field can hold: 65536 cut to 16 bits would be 0, a
    // record that claims to be empty.
    game.resource("logic.0", Bytes(65536, 0x11));
    Bytes largest(65535, 0x22);
    game.resource("logic.1", largest);
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, kBanner + "\nProcessing logics\n\nlogic.0\n" + "Error resource file " +
                                 (game.res() / "logic.0").string() +
                                 " is larger than 65535 bytes\n" + "logic.1\n" + kEmptyPasses +
                                 "Done!\n\n");
    // The refused logic.0 takes no room, so logic.1 becomes the first record of VOL file 1 at
    // offset 0.
    EXPECT_EQ(game.output_file("logDir"), concat({kEmptyEntry, entry(1, 0)}));
    EXPECT_TRUE(game.output_file("vol.1") == v2_record(1, largest));
    // A VOL file appears only when a record goes into it, and both entries name VOL file 1.
    EXPECT_FALSE(fs::exists(game.out() / "vol.0"));
}

// Normal mode: 16 records of 65,540 bytes bring VOL file 0 to 1,048,640 bytes, so a 17th
// record would start where no entry can point. In VOL file 15 an entry's first byte is 0xFF
// from offset 15 x 65,536 on, which reads as empty: the 16th record there starts at 983,100.
TEST(RespackFailure, RecordThatNoEntryCouldAddressIsNotWritten) {
    GameFolder game;
    game.directories(entries_for_vol(0, std::vector<bool>(17, true)),
                     entries_for_vol(15, std::vector<bool>(16, true)));
    const Bytes big(65535, 0x5A);
    const fs::path source = game.res() / "big";
    // One file of 65,535 bytes serves all 33 resources through symlinks.
    write_bytes(source, big);
    for (int i = 0; i < 17; ++i) {
        fs::create_symlink(source, game.res() / ("logic." + std::to_string(i)));
    }
    for (int i = 0; i < 16; ++i) {
        fs::create_symlink(source, game.res() / ("picture." + std::to_string(i)));
    }
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 2);
    std::string expected = kBanner + "\nProcessing logics\n\n";
    for (int i = 0; i < 17; ++i) {
        expected += "logic." + std::to_string(i) + "\n";
    }
    // The last logic alone fails. The picture pass still runs and meets its own limit in VOL file
    // 15.
    expected += "Error VOL file " + (game.out() / "vol.0").string() + " is full\n";
    expected += "\nProcessing pictures\n\n";
    for (int i = 0; i < 16; ++i) {
        expected += "picture." + std::to_string(i) + "\n";
    }
    expected += "Error VOL file " + (game.out() / "vol.15").string() + " is full\n";
    expected += pass_lines("view", 0) + pass_lines("sound", 0) + "Done!\n\n";
    EXPECT_EQ(result.output, expected);

    const std::uint32_t record = 5 + 65535;
    Bytes log_dir = game.output_file("logDir");
    // The 16th record starts at 983,100, or 0xF003C, so its entry is 0F 00 3C. The same offset in
    // VOL file 15 would begin with 0xFF, which is why the pictures end one record earlier.
    EXPECT_EQ(Bytes(log_dir.end() - 6, log_dir.end()),
              concat({entry(0, 15 * record), kEmptyEntry}));
    Bytes pic_dir = game.output_file("picDir");
    EXPECT_EQ(Bytes(pic_dir.end() - 6, pic_dir.end()),
              concat({entry(15, 14 * record), kEmptyEntry}));
    // The 16th record ends beyond 2^20 and is still written: in normal mode only the start of a
    // record has to be addressable.
    EXPECT_EQ(fs::file_size(game.out() / "vol.0"), 16u * record);
    EXPECT_EQ(fs::file_size(game.out() / "vol.15"), 15u * record);
}

// One-big-VOL mode: each VOL file takes 15 records of 65,540 bytes (983,100 + 65,535 reaches
// 2^20), so records 0 to 239 fill VOL files 0 to 15 and record 240 has no VOL file left. A
// one-byte resource would still fit VOL file 15 by size, but at 983,100 no entry can point.
TEST(RespackFailure, OneBigVolRunsOutOfVolFiles) {
    GameFolder game;
    // Two logics more than the 240 that fit, so the failure is seen to repeat for the next
    // resource rather than end the pass.
    game.directories(entries_for_vol(0, std::vector<bool>(242, true)), entries_for_vol(0, {true}));
    const fs::path source = game.res() / "big";
    write_bytes(source, Bytes(65535, 0xA5));
    for (int i = 0; i < 242; ++i) {
        fs::create_symlink(source, game.res() / ("logic." + std::to_string(i)));
    }
    game.resource("picture.0", {0x01});
    ProgramResult result = game.build({"-b"});
    EXPECT_EQ(result.exit_status, 2);
    std::string expected = kBanner + "\nProcessing logics\n\n";
    for (int i = 0; i < 242; ++i) {
        expected += "logic." + std::to_string(i) + "\n";
        if (i >= 240) {
            expected += "Error no VOL file left for " +
                        (game.res() / ("logic." + std::to_string(i))).string() + "\n";
        }
    }
    expected += "\nProcessing pictures\n\npicture.0\n";
    // This message differs from the one for the logics: the single byte passes the size test, as
    // 983,100 + 1 is below 2^20, and is then refused because its entry would start with 0xFF.
    expected += "Error VOL file " + (game.out() / "vol.15").string() + " is full\n";
    expected += pass_lines("view", 0) + pass_lines("sound", 0) + "Done!\n\n";
    EXPECT_EQ(result.output, expected);

    const std::uint32_t record = 5 + 65535;
    Bytes log_dir = game.output_file("logDir");
    ASSERT_EQ(log_dir.size(), 242u * 3);
    // Record 17, for example, is the third in VOL file 1: 17 / 15 is 1 and 17 % 15 is 2, so its
    // offset is 2 x 65,540 = 131,080 and its entry 12 00 08.
    for (int i = 0; i < 240; ++i) {
        EXPECT_EQ(Bytes(log_dir.begin() + 3 * i, log_dir.begin() + 3 * i + 3),
                  entry(i / 15, (i % 15) * record))
            << i;
    }
    EXPECT_EQ(Bytes(log_dir.end() - 6, log_dir.end()), concat({kEmptyEntry, kEmptyEntry}));
    EXPECT_EQ(game.output_file("picDir"), kEmptyEntry);
    for (int vol = 0; vol < 16; ++vol) {
        // Fifteen records in VOL file 15 as well, so the refused picture left nothing behind
        // there.
        EXPECT_EQ(fs::file_size(game.out() / ("vol." + std::to_string(vol))), 15u * record) << vol;
    }
    // An entry has only four bits for the VOL number, so 15 is the highest possible.
    EXPECT_FALSE(fs::exists(game.out() / "vol.16"));
}

TEST(RespackFailure, VolFileThatCannotBeOpenedLeavesAnEmptyEntry) {
    GameFolder game;
    // The picture goes to VOL file 1, which can be opened, to show that one blocked VOL file does
    // not stop the others.
    game.directories(entries_for_vol(0, {true}), entries_for_vol(1, {true}));
    game.resource("logic.0", {0x01});
    game.resource("picture.0", {0x02});
    // Clearing leaves folders alone, so this one stands where VOL file 0 would be.
    fs::create_directory(game.out() / "vol.0");
    ProgramResult result = game.build({});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, kBanner + "\nProcessing logics\n\nlogic.0\n" +
                                 "Error opening VOL file " + (game.out() / "vol.0").string() +
                                 "\n" + pass_lines("picture", 1) + pass_lines("view", 0) +
                                 pass_lines("sound", 0) + "Done!\n\n");
    EXPECT_EQ(game.output_file("logDir"), kEmptyEntry);
    EXPECT_EQ(game.output_file("picDir"), entry(1, 0));
}

// With every file limited to 1,000 bytes, the second record cannot be written whole: it is cut
// away again, so the third record starts where the second would have.
TEST(RespackFailure, FailedVolWriteLeavesNoPartOfTheRecord) {
    GameFolder game;
    game.directories(entries_for_vol(0, {true, true, true}));
    // With its 5-byte header the first record ends at 605. The second would end at 1,210, over the
    // limit, while the third ends at 910 and fits once the second is gone.
    const Bytes first(600, 0x01), third(300, 0x03);
    game.resource("logic.0", first);
    game.resource("logic.1", Bytes(600, 0x02));
    game.resource("logic.2", third);
    std::optional<ProgramResult> limited = run_with_file_size_limit(
        1000, kRespack, {game.res().string(), game.dir().string(), game.out().string()});
    // An empty result means the limit could not be set, so the test is skipped instead of failing
    // for want of the tool.
    if (!limited) {
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    }
    const ProgramResult& result = *limited;
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, kBanner + "\nProcessing logics\n\nlogic.0\nlogic.1\n" +
                                 "Error writing VOL file " + (game.out() / "vol.0").string() +
                                 "\n" + "logic.2\n" + kEmptyPasses + "Done!\n\n");
    // Offset 605 for the third record shows that the partial second one was cut away before the
    // next write.
    EXPECT_EQ(game.output_file("logDir"), concat({entry(0, 0), kEmptyEntry, entry(0, 605)}));
    EXPECT_EQ(game.output_file("vol.0"), concat({v2_record(0, first), v2_record(0, third)}));
}

}  // namespace
}  // namespace agi::test
