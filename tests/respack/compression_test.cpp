// Builds with -v3 -c: which records are compressed, their exact bytes where the stream is known,
// and every record read back through the decoders.

#include <gtest/gtest.h>

#include "agi/codec/lzw_encoder.h"
#include "agi/codec/message_toggle.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/read_back.h"
#include "support/same_bytes.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// One resource per case, each in a VOL file of its own, so each record can be compared whole.
TEST(RespackCompression, EachCaseIsStoredAsItsRulesSay) {
    GameFolders game;
    // With both lengths in the header equal, a reader takes the record as not compressed. A stream
    // exactly as long as the logic would be misread, so the logic's own bytes have to be stored.
    const Bytes equal_length_logic = logic_whose_lzw_form_is_as_long(23, "You can't do that here.");
    // The helper gives back nothing when its search fails; without this stop the test would go on
    // with an empty logic and check the wrong case.
    ASSERT_FALSE(equal_length_logic.empty()) << "no logic found whose LZW form is its length";
    // 200 equal bytes would shrink well, so only the options file can be the reason that this
    // logic is stored as it is.
    const Bytes forbidden_logic = logic_with_message(Bytes(200, 0x00), "The door is locked.");
    // Packing writes the colour after 0xF0 or 0xF2 as one half-byte. F0 03 41 F2 0A 42 becomes F0
    // 3 41 F2 A 42, ten half-bytes or five bytes: F0 34 1F 2A 42.
    const Bytes packable{0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42};
    // There is no colour to shorten here, so packing would gain nothing.
    const Bytes no_colour{0x41, 0x42, 0x43, 0xFF};
    // One half-byte is saved, but the nine that remain still fill five bytes, the same length as
    // before.
    const Bytes ends_f0_05{0xF6, 0x10, 0x20, 0xF0, 0x05};
    // The colour 0x13 does not fit in a half-byte. Packing would drop its upper part, and the
    // picture could not be restored.
    const Bytes lossy{0xF0, 0x13, 0x41, 0xF2, 0x0A, 0x42};
    // The longest resource a 16-bit length can hold, made of bytes with no pattern for LZW to use.
    // It must be stored unchanged.
    const Bytes noise = random_bytes(65535, 5);

    // The first byte of each entry gives its VOL number: 0 and 1 for the logics, 2 to 6 for the
    // pictures, 7 and 8 for the views and 9 for the sound.
    game.directories({0x00, 0x00, 0x00, 0x10, 0x00, 0x00},
                     {0x20, 0, 0, 0x30, 0, 0, 0x40, 0, 0, 0x50, 0, 0, 0x60, 0, 0},
                     {0x70, 0, 0, 0x80, 0, 0}, {0x90, 0, 0});
    game.resource("logic.0", equal_length_logic);
    game.resource("logic.1", forbidden_logic);
    game.options(kLogic, 1, "compression=0\n");
    game.resource("picture.0", packable);
    game.options(kPicture, 0, "Compression=0\n");
    game.resource("picture.1", no_colour);
    game.resource("picture.2", ends_f0_05);
    game.resource("picture.3", lossy);
    // The same bytes as picture.0 but without an options file, so the two records show that the
    // option alone makes the difference.
    game.resource("picture.4", packable);
    game.resource("view.0", {0x41});
    game.resource("view.1", noise);
    game.resource("sound.0", Bytes(16, 0x00));

    ProgramResult result = game.build({"-v3", "-c"});
    EXPECT_EQ(result.exit_status, 0);
    const std::string disabled = "Compression disabled\n";
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0)
                                 .entry(kLogic, 1, disabled)
                                 .pass(kPicture)
                                 .entry(kPicture, 0, disabled)
                                 .entry(kPicture, 1)
                                 .entry(kPicture, 2)
                                 .entry(kPicture, 3)
                                 .entry(kPicture, 4)
                                 .pass(kView, 2)
                                 .pass(kSound, 1)
                                 .done());

    // S equal to L: the logic's own bytes, its text still encrypted.
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"), v3_stored(0, equal_length_logic));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.1"), v3_stored(1, forbidden_logic));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.2"), v3_stored(2, packable));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.3"), v3_stored(3, no_colour));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.4"), v3_stored(4, ends_f0_05));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.5"), v3_stored(5, lossy));
    // The upper bit of the third byte marks a packed picture: 0x86 is that bit with VOL 6. The
    // header gives 6 as the full length, and five bytes are stored.
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.6"),
                        v3_record(0x86, 6, {0xF0, 0x34, 0x1F, 0x2A, 0x42}));
    // An LZW record has no mark of its own in the third byte, which is just the VOL number.
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.7"), v3_record(0x07, 1, kLzwOfA));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.8"), v3_stored(8, noise));
    // 16 equal bytes are stored in 9.
    EXPECT_PRED_FORMAT2(
        test::SameBytes, game.built("vol.9"),
        v3_record(0x09, 16, {0x00, 0x01, 0x08, 0x1C, 0x48, 0xB0, 0x20, 0x80, 0x80}));

    ReadBack built = read_back(game.out(), HeaderVersion::v3);
    EXPECT_EQ(built.problems, std::vector<std::string>{});
}

// A logic compressed as usual: its stream decodes to the logic with its text in plain.
TEST(RespackCompression, LogicIsStoredWithItsTextInPlainInsideTheStream) {
    GameFolders game;
    // The 500 equal bytes make sure that the stream is shorter than the logic.
    const Bytes logic = logic_with_message(Bytes(500, 0x07), "Thank you for playing!");
    game.directories({0x00, 0x00, 0x00});
    game.resource("logic.0", logic);
    ProgramResult result = game.build({"-c", "-v3"});
    EXPECT_EQ(result.exit_status, 0);

    ReadBack built = read_back(game.out(), HeaderVersion::v3);
    EXPECT_EQ(built.problems, std::vector<std::string>{});
    // The first index is the resource type, with logic at 0, and the second the number. Both are
    // checked before the record is taken out, since an empty entry holds no value.
    ASSERT_EQ(built.entries[0].size(), 1u);
    ASSERT_TRUE(built.entries[0][0]);
    const ReadBackRecord& record = *built.entries[0][0];
    // A shorter stored length shows that the logic really was compressed; without that the
    // comparison below would prove nothing about the stream.
    EXPECT_LT(record.header.stored_length, record.header.length);
    EXPECT_FALSE(record.header.packed_picture);
    EXPECT_PRED_FORMAT2(test::SameBytes, record.resource,
                        logic);  // read_back toggled the text back
}

// 16 records that compression may not touch fill VOL file 0 to 1,048,000 bytes; a 576-byte
// logic of zeros would be stored in a few bytes, yet its 576 bytes decide: VOL file 1.
TEST(RespackCompression, OneBigVolDecidesByTheResourceLength) {
    // Headers are 7 bytes here, so the filler is two bytes shorter than in a version 2 build to
    // reach the same 65,500 bytes per record.
    const std::size_t filler_length = 65493;  // 16 records of 7 + 65493 bytes
    for (std::size_t last_length : {575u, 576u}) {
        SCOPED_TRACE(last_length);
        GameFolders game;
        game.directories(entries_in_vols(std::vector<int>(17, 0)));
        const fs::path filler = game.beside("filler");
        // One file serves as all 16 logics, linked or copied under their names.
        write_bytes(filler, Bytes(filler_length, 0x00));
        for (int i = 0; i < 16; ++i) {
            link_or_copy(filler, game.resource_file(kLogic, i));
            // Zeros would shrink to almost nothing, and VOL 0 would never get near the limit; the
            // option keeps the records at full length.
            game.options(kLogic, i, "compression=0\n");
        }
        game.resource(kLogic, 16, Bytes(last_length, 0x00));
        ProgramResult result = game.build({"-v3", "-c", "-b"});
        EXPECT_EQ(result.exit_status, 0);

        Bytes log_dir = game.built("logDir");
        ASSERT_EQ(log_dir.size(), 17u * 3);
        const Bytes last_entry(log_dir.end() - 3, log_dir.end());
        if (last_length == 575) {
            // VOL 0 at offset 0x0FFDC0 = 1,048,000, right behind the 16 fillers.
            EXPECT_PRED_FORMAT2(test::SameBytes, last_entry, (Bytes{0x0F, 0xFD, 0xC0}));
        } else {
            // 1,048,000 + 576 is exactly 2^20, so the logic opens VOL 1 at offset 0, and VOL 0
            // stays as the fillers left it.
            EXPECT_PRED_FORMAT2(test::SameBytes, last_entry, (Bytes{0x10, 0x00, 0x00}));
            EXPECT_EQ(fs::file_size(game.out() / "vol.0"), 1048000u);
        }
        ReadBack built = read_back(game.out(), HeaderVersion::v3);
        EXPECT_EQ(built.problems, std::vector<std::string>{});
        ASSERT_TRUE(built.entries[0][16]);
        // The stored form is shorter than the resource in both cases, so it cannot be the stored
        // length that sent the 576-byte logic to VOL 1.
        EXPECT_LT(built.entries[0][16]->header.stored_length, last_length);
        EXPECT_PRED_FORMAT2(test::SameBytes, built.entries[0][16]->resource,
                            Bytes(last_length, 0x00));
    }
}

// The version test follows the whole scan of the switches, so their order does not matter.
TEST(RespackCompression, SwitchOrderAndCaseDoNotMatter) {
    const fs::path sample = AGI_SAMPLE_DIR;
    // Empty until the first round has run; its files and output are then the measure for the other
    // rounds.
    std::optional<std::map<std::string, Bytes>> first_files;
    std::string first_output;
    // In the second and third rounds -c comes before the switch that makes it valid, and in the
    // last it is given twice.
    for (const std::vector<std::string>& switches : std::vector<std::vector<std::string>>{
             {"-v3", "-c"}, {"-c", "-v3"}, {"-C", "-V3"}, {"-c", "-c", "-v3"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        GameFolders game;
        ProgramResult result = game.build_from(sample / "res", sample / "dir", switches);
        EXPECT_EQ(result.exit_status, 0);
        std::map<std::string, Bytes> files = snapshot_folder(game.out());
        if (!first_files) {
            first_files = files;
            first_output = result.output;
            continue;
        }
        EXPECT_EQ(result.output, first_output);
        EXPECT_PRED_FORMAT2(test::SameFiles, files, *first_files);
    }
}

}  // namespace
}  // namespace agi::test
