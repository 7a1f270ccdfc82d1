// Builds at the limits of the formats: a resource's 65,535 bytes, directory files of more than 256
// entries, VOL files as far as an entry can address, the 16 VOL files of one-big-VOL mode, and a
// combined directory as far as its 16-bit offsets reach.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The record sizes below: a version 2 header and 65,535 bytes.
constexpr std::uint32_t kLargestRecord = 5 + 65535;

// A larger resource is refused, not cut. With compression the 65,535 bytes, which do not
// compress, give an LZW stream longer than a stored length can tell: the record stores them as
// they are.
TEST(RespackLimits, ResourceOf65536BytesIsRefusedAndOf65535IsStored) {
    const std::vector<std::vector<std::string>> modes{{}, {"-v3"}, {"-v3", "-c"}};
    for (const std::vector<std::string>& switches : modes) {
        const HeaderVersion version = switches.empty() ? HeaderVersion::v2 : HeaderVersion::v3;
        SCOPED_TRACE(testing::PrintToString(switches));
        GameFolders game;
        game.directories({}, {}, {}, entries_in_vols({1, 1}));
        game.resource(kSound, 0, random_bytes(65536, 5));
        const Bytes largest = random_bytes(65535, 6);
        game.resource(kSound, 1, largest);

        const ProgramResult result = game.build(switches);
        const std::string message = "Error resource file " +
                                    game.resource_file(kSound, 0).string() +
                                    " is larger than 65535 bytes\n";
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .pass(kSound)
                                     .entry(kSound, 0, message)
                                     .entry(kSound, 1)
                                     .done());
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("sndDir"),
                            concat({kEmptyEntry, entry(1, 0)}));
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.1"),
                            stored_record(version, 1, largest));
        EXPECT_FALSE(fs::exists(game.out() / "vol.0"));
        game.expect_built(version, {{kSound, 0}});
    }
}

TEST(RespackLimits, DirectoryOfMoreThan256EntriesKeepsEveryNumber) {
    GameFolders game;
    std::vector<int> vols(300, -1);
    for (int number : {0, 255, 256, 299}) {
        vols[static_cast<std::size_t>(number)] = number % 3;
        game.resource(kPicture, number, random_bytes(50, static_cast<std::uint32_t>(number)));
    }
    game.directories({}, entries_in_vols(vols));

    const ProgramResult result = game.build({"-v3"});
    EXPECT_EQ(result.output,
              Transcript().pass(kLogic).pass(kPicture, 300).pass(kView).pass(kSound).done());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(fs::file_size(game.out() / "picDir"), 900u);
    game.expect_built(HeaderVersion::v3);
}

// Normal mode: 16 records of 65,540 bytes bring VOL file 0 to 1,048,640 bytes, so a 17th
// record would start where no entry can point. In VOL file 15 an entry's first byte is 0xFF
// from offset 15 x 65,536 on, which reads as empty: the 16th record there starts at 983,100.
TEST(RespackLimits, RecordThatNoEntryCouldAddressIsNotWritten) {
    GameFolders game;
    game.directories(entries_in_vols(std::vector<int>(17, 0)),
                     entries_in_vols(std::vector<int>(16, 15)));
    const fs::path source = game.beside("big");
    write_bytes(source, Bytes(65535, 0x5A));
    for (int i = 0; i < 17; ++i) {
        link_or_copy(source, game.resource_file(kLogic, i));
    }
    for (int i = 0; i < 16; ++i) {
        link_or_copy(source, game.resource_file(kPicture, i));
    }
    ProgramResult result = game.build();
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output,
              Transcript()
                  .pass(kLogic, 17)
                  .then("Error VOL file " + (game.out() / "vol.0").string() + " is full\n")
                  .pass(kPicture, 16)
                  .then("Error VOL file " + (game.out() / "vol.15").string() + " is full\n")
                  .pass(kView)
                  .pass(kSound)
                  .done());

    Bytes log_dir = game.built("logDir");
    EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(log_dir.end() - 6, log_dir.end()),
                        concat({entry(0, 15 * kLargestRecord), kEmptyEntry}));
    Bytes pic_dir = game.built("picDir");
    EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(pic_dir.end() - 6, pic_dir.end()),
                        concat({entry(15, 14 * kLargestRecord), kEmptyEntry}));
    EXPECT_EQ(fs::file_size(game.out() / "vol.0"), 16u * kLargestRecord);
    EXPECT_EQ(fs::file_size(game.out() / "vol.15"), 15u * kLargestRecord);
}

// One-big-VOL mode: each VOL file takes 15 records of 65,540 bytes (983,100 + 65,535 reaches
// 2^20), so records 0 to 239 fill VOL files 0 to 15 and record 240 has no VOL file left. A
// one-byte resource would still fit VOL file 15 by size, but at 983,100 no entry can point.
TEST(RespackLimits, OneBigVolRunsOutOfVolFiles) {
    GameFolders game;
    game.directories(entries_in_vols(std::vector<int>(242, 0)), entries_in_vols({0}));
    const fs::path source = game.beside("big");
    write_bytes(source, Bytes(65535, 0xA5));
    for (int i = 0; i < 242; ++i) {
        link_or_copy(source, game.resource_file(kLogic, i));
    }
    game.resource(kPicture, 0, {0x01});
    ProgramResult result = game.build({"-b"});
    EXPECT_EQ(result.exit_status, 2);
    Transcript expected;
    expected.pass(kLogic);
    for (int i = 0; i < 242; ++i) {
        expected.entry(kLogic, i,
                       i < 240 ? ""
                               : "Error no VOL file left for " +
                                     game.resource_file(kLogic, i).string() + "\n");
    }
    expected.pass(kPicture, 1)
        .then("Error VOL file " + (game.out() / "vol.15").string() + " is full\n")
        .pass(kView)
        .pass(kSound);
    EXPECT_EQ(result.output, expected.done());

    Bytes log_dir = game.built("logDir");
    ASSERT_EQ(log_dir.size(), 242u * 3);
    for (int i = 0; i < 240; ++i) {
        EXPECT_PRED_FORMAT2(test::SameBytes,
                            Bytes(log_dir.begin() + 3 * i, log_dir.begin() + 3 * i + 3),
                            entry(i / 15, static_cast<std::uint32_t>(i % 15) * kLargestRecord))
            << i;
    }
    EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(log_dir.end() - 6, log_dir.end()),
                        concat({kEmptyEntry, kEmptyEntry}));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("picDir"), kEmptyEntry);
    for (int vol = 0; vol < 16; ++vol) {
        EXPECT_EQ(fs::file_size(game.out() / ("vol." + std::to_string(vol))), 15u * kLargestRecord)
            << vol;
    }
    EXPECT_FALSE(fs::exists(game.out() / "vol.16"));
}

// The sections of a combined directory start at 8 plus a multiple of 3: behind a logic section of
// 21,842 entries the other sections start at 65,534, the last such start a 16-bit offset holds
// (the sound section runs on past it); one entry more puts them at 65,537, and the build ends
// with the message and writes nothing.
TEST(RespackLimits, CombinedDirectoryEndsWhereItsOffsetsReach) {
    for (const std::size_t logic_entries : {std::size_t{21842}, std::size_t{21843}}) {
        SCOPED_TRACE(std::to_string(logic_entries) + " logic entries");
        GameFolders game;
        Bytes log_dir(3 * logic_entries, 0xFF);
        const Bytes first = entry(0, 0);
        std::copy(first.begin(), first.end(), log_dir.begin());
        game.directories(log_dir, {}, {}, entries_in_vols({0}));
        game.resource(kLogic, 0, {0x41});
        game.resource(kSound, 0, {0x42});
        const ProgramResult result = game.build({"-v3", "-gID"});
        const fs::path directory = game.out() / "IDDIR";
        if (logic_entries > 21842) {
            // The sizes of the directory files tell before any pass that it would not fit.
            EXPECT_EQ(result.exit_status, 1);
            EXPECT_EQ(result.output, kBanner + "Error new directory file " + directory.string() +
                                         " is larger than 65535 bytes\n");
            EXPECT_FALSE(fs::exists(directory));
            EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()),
                                (std::map<std::string, Bytes>{}));
            continue;
        }
        Transcript expected;
        expected.pass(kLogic, static_cast<int>(logic_entries))
            .pass(kPicture)
            .pass(kView)
            .pass(kSound, 1);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output, expected.done());
        const Bytes built = game.built("IDDIR");
        ASSERT_EQ(built.size(), 65534u + 3);
        EXPECT_PRED_FORMAT2(test::SameBytes, std::span(built).first(8),
                            (Bytes{0x08, 0x00, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF}));
    }
}

}  // namespace
}  // namespace agi::test
