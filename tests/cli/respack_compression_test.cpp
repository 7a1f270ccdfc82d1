// Builds with -v3 -c: which records are compressed, their exact bytes where the stream is known,
// and every record read back through the decoders.

#include <gtest/gtest.h>

#include "agi/codec/lzw_encoder.h"
#include "agi/codec/message_toggle.h"
#include "cli/respack_runner.h"
#include "support/read_back.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Builds the 7-byte header that opens a v3 record: 0x12 0x34, the VOL byte, then both lengths, low
// byte first. VOL byte 0x09, length 16 and stored length 9 give 12 34 09 10 00 09 00. The casts
// keep only the low 16 bits of a length, so callers must stay within 65535.
Bytes v3_header(std::uint8_t vol_byte, std::size_t length, std::size_t stored_length) {
    return {0x12,
            0x34,
            vol_byte,
            static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(stored_length),
            static_cast<std::uint8_t>(stored_length >> 8)};
}

// One resource per case, each in a VOL file of its own, so each record can be compared whole.
TEST(RespackCompression, EachCaseIsStoredAsItsRulesSay) {
    GameFolder game;
    const Bytes equal_length_logic = logic_whose_lzw_form_is_as_long(23, "You can't do that here.");
    // An empty result means the search found nothing; going on would test an empty logic instead
    // of the equal-length case.
    ASSERT_FALSE(equal_length_logic.empty()) << "no logic found whose LZW form is its length";
    // The 200 zeros would compress well, so it is the options file that keeps this logic at full
    // length.
    const Bytes forbidden_logic = logic_with_message(Bytes(200, 0x00), "The door is locked.");
    // With the arguments of F0 and F2 cut to one nibble this becomes F0 3 41 F2 A 42: ten nibbles,
    // so 5 bytes in place of 6. picture.0 and picture.4 share these bytes and differ only in the
    // options file.
    const Bytes packable{0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42};
    // Without F0 or F2 there is no argument to shorten, so packing would save nothing.
    const Bytes no_colour{0x41, 0x42, 0x43, 0xFF};
    // Packing gives F6 10 20 F0 5, nine nibbles, which still take up 5 bytes: no gain.
    const Bytes ends_f0_05{0xF6, 0x10, 0x20, 0xF0, 0x05};
    // The argument 0x13 does not fit in a nibble; cutting it to 3 would lose its high half, so
    // this picture has to stay unpacked.
    const Bytes lossy{0xF0, 0x13, 0x41, 0xF2, 0x0A, 0x42};
    // With codes of nine bits or more and hardly any repeats to use, the stream would be longer
    // than 65535 bytes, which the 16-bit stored length cannot hold.
    const Bytes noise = random_bytes(65535, 5);

    // The high nibble of an entry's first byte is the VOL number: logics go to VOL files 0 and 1,
    // pictures to 2 to 6, views to 7 and 8, the sound to 9.
    game.directories({0x00, 0x00, 0x00, 0x10, 0x00, 0x00},
                     {0x20, 0, 0, 0x30, 0, 0, 0x40, 0, 0, 0x50, 0, 0, 0x60, 0, 0},
                     {0x70, 0, 0, 0x80, 0, 0}, {0x90, 0, 0});
    game.resource("logic.0", equal_length_logic);
    game.resource("logic.1", forbidden_logic);
    write_text(game.res() / "logic.1.options", "compression=0\n");
    game.resource("picture.0", packable);
    write_text(game.res() / "picture.0.options", "Compression=0\n");
    game.resource("picture.1", no_colour);
    game.resource("picture.2", ends_f0_05);
    game.resource("picture.3", lossy);
    game.resource("picture.4", packable);
    game.resource("view.0", {0x41});
    game.resource("view.1", noise);
    game.resource("sound.0", Bytes(16, 0x00));

    ProgramResult result = game.build({"-v3", "-c"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kBanner +
                                 "\nProcessing logics\n\nlogic.0\nlogic.1\nCompression disabled\n" +
                                 "\nProcessing pictures\n\npicture.0\nCompression disabled\n" +
                                 "picture.1\npicture.2\npicture.3\npicture.4\n" +
                                 pass_lines("view", 2) + pass_lines("sound", 1) + "Done!\n\n");

    // A record stored raw repeats the resource length as its stored length and leaves bit 0x80 of
    // the VOL byte clear.
    auto stored_as_it_is = [](int vol, const Bytes& resource) {
        return concat({v3_header(static_cast<std::uint8_t>(vol), resource.size(), resource.size()),
                       resource});
    };
    // S equal to L: the logic's own bytes, its text still encrypted.
    EXPECT_EQ(game.output_file("vol.0"), stored_as_it_is(0, equal_length_logic));
    EXPECT_EQ(game.output_file("vol.1"), stored_as_it_is(1, forbidden_logic));
    EXPECT_EQ(game.output_file("vol.2"), stored_as_it_is(2, packable));
    EXPECT_EQ(game.output_file("vol.3"), stored_as_it_is(3, no_colour));
    EXPECT_EQ(game.output_file("vol.4"), stored_as_it_is(4, ends_f0_05));
    EXPECT_EQ(game.output_file("vol.5"), stored_as_it_is(5, lossy));
    // Bit 0x80 marks the packed picture and is combined with VOL number 6.
    EXPECT_EQ(game.output_file("vol.6"),
              concat({v3_header(0x86, 6, 5), {0xF0, 0x34, 0x1F, 0x2A, 0x42}}));
    // Nine-bit codes, low bits first: 256 (start), 0x41, 257 (end). These 27 bits take 4 bytes, so
    // a stream longer than its resource is still stored as a stream.
    EXPECT_EQ(game.output_file("vol.7"), concat({v3_header(0x07, 1, 4), {0x00, 0x83, 0x04, 0x04}}));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two records of 65,542 bytes.
    EXPECT_TRUE(game.output_file("vol.8") == stored_as_it_is(8, noise));
    // Eight nine-bit codes in 9 bytes: 256, 0, 258, 259, 260, 261, 0, 257. Between start and end
    // they stand for runs of 1, 2, 3, 4, 5 and 1 zeros, 16 in all.
    EXPECT_EQ(
        game.output_file("vol.9"),
        concat({v3_header(0x09, 16, 9), {0x00, 0x01, 0x08, 0x1C, 0x48, 0xB0, 0x20, 0x80, 0x80}}));

    ReadBack built = read_back(game.out(), HeaderVersion::v3);
    EXPECT_EQ(built.problems, std::vector<std::string>{});
}

// A logic compressed as usual: its stream decodes to the logic with its text in plain.
TEST(RespackCompression, LogicIsStoredWithItsTextInPlainInsideTheStream) {
    GameFolder game;
    const Bytes logic = logic_with_message(Bytes(500, 0x07), "Thank you for playing!");
    game.directories({0x00, 0x00, 0x00});
    game.resource("logic.0", logic);
    ProgramResult result = game.build({"-c", "-v3"});
    EXPECT_EQ(result.exit_status, 0);

    ReadBack built = read_back(game.out(), HeaderVersion::v3);
    EXPECT_EQ(built.problems, std::vector<std::string>{});
    // This and the next assert end the test before an absent entry could be dereferenced.
    ASSERT_EQ(built.entries[0].size(), 1u);
    ASSERT_TRUE(built.entries[0][0]);
    const ReadBackRecord& record = *built.entries[0][0];
    EXPECT_LT(record.header.stored_length, record.header.length);
    EXPECT_FALSE(record.header.packed_picture);
    EXPECT_EQ(record.resource, logic);  // read_back toggled the text back
}

// 16 records that compression may not touch fill VOL file 0 to 1,048,000 bytes; a 576-byte
// logic of zeros would be stored in a few bytes, yet its 576 bytes decide: VOL file 1.
TEST(RespackCompression, OneBigVolDecidesByTheResourceLength) {
    const std::size_t filler_length = 65493;  // 16 records of 7 + 65493 bytes
    // 1,048,000 + 575 is one short of 2^20, while 576 reaches it and moves the record on. The 7
    // header bytes do not enter this sum.
    for (std::size_t last_length : {575u, 576u}) {
        SCOPED_TRACE(last_length);
        GameFolder game;
        // All 17 input entries name VOL file 0, but under -b the builder chooses the VOL file
        // itself, so logic.16 can land in VOL file 1.
        game.directories(entries_for_vol(0, std::vector<bool>(17, true)));
        const fs::path filler = game.root_file("filler");
        write_bytes(filler, Bytes(filler_length, 0x00));
        for (int i = 0; i < 16; ++i) {
            const std::string name = "logic." + std::to_string(i);
            fs::create_symlink(filler, game.res() / name);
            write_text(game.res() / (name + ".options"), "compression=0\n");
        }
        game.resource("logic.16", Bytes(last_length, 0x00));
        ProgramResult result = game.build({"-v3", "-c", "-b"});
        EXPECT_EQ(result.exit_status, 0);

        Bytes log_dir = game.output_file("logDir");
        ASSERT_EQ(log_dir.size(), 17u * 3);
        const Bytes last_entry(log_dir.end() - 3, log_dir.end());
        if (last_length == 575) {
            // VOL number 0 with offset 0xFFDC0, which is 1,048,000.
            EXPECT_EQ(last_entry, (Bytes{0x0F, 0xFD, 0xC0}));
        } else {
            EXPECT_EQ(last_entry, (Bytes{0x10, 0x00, 0x00}));
            EXPECT_EQ(fs::file_size(game.out() / "vol.0"), 1048000u);
        }
        ReadBack built = read_back(game.out(), HeaderVersion::v3);
        EXPECT_EQ(built.problems, std::vector<std::string>{});
        ASSERT_TRUE(built.entries[0][16]);
        // A shorter stored length proves that the logic really was compressed while its full
        // length decided the VOL file.
        EXPECT_LT(built.entries[0][16]->header.stored_length, last_length);
        EXPECT_EQ(built.entries[0][16]->resource, Bytes(last_length, 0x00));
    }
}

}  // namespace
}  // namespace agi::test

namespace agi::test {
namespace {

// The version test follows the whole scan of the switches, so their order does not matter.
TEST(RespackCompression, SwitchOrderAndCaseDoNotMatter) {
    const fs::path sample = AGI_SAMPLE_DIR;
    // Filled by the first pass of the loop; each later pass is compared with it.
    std::optional<std::map<std::string, Bytes>> first_files;
    std::string first_output;
    for (const std::vector<std::string>& switches : std::vector<std::vector<std::string>>{
             {"-v3", "-c"}, {"-c", "-v3"}, {"-C", "-V3"}, {"-c", "-c", "-v3"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        TempDir out;
        std::vector<std::string> args = switches;
        args.insert(args.end(),
                    {(sample / "res").string(), (sample / "dir").string(), out.path().string()});
        ProgramResult result = run_program(kRespack, args);
        EXPECT_EQ(result.exit_status, 0);
        std::map<std::string, Bytes> files = snapshot_folder(out.path());
        if (!first_files) {
            first_files = files;
            first_output = result.output;
            continue;
        }
        // The output folder is a new one in each run, so equal output also requires that its path
        // is not printed.
        EXPECT_EQ(result.output, first_output);
        EXPECT_TRUE(files == *first_files);
    }
}

}  // namespace
}  // namespace agi::test
