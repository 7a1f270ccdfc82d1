// resunpack on games whose files are cut short or point past their ends: the records before the
// damage come out whole and byte for byte, each fault is reported on a line of its own, and the
// game folder stays as it was (see GameFolders).

#include <gtest/gtest.h>

#include <array>

#include "agi/codec/lzw_encoder.h"
#include "support/fault_support.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Three records, the VOL file cut at one place or another, in both header versions, without a
// switch to tell the version.
TEST(ResunpackDamagedGame, VolFileCutShortFailsOnlyTheRecordsPastTheCut) {
    for (const HeaderVersion version : {HeaderVersion::v2, HeaderVersion::v3}) {
        const std::size_t header = version == HeaderVersion::v2 ? 5 : 7;
        const std::array<Bytes, 3> logics{random_bytes(10, 2), random_bytes(20, 3),
                                          random_bytes(30, 4)};
        Bytes vol;
        Bytes logdir;
        for (const Bytes& logic : logics) {
            logdir = concat({logdir, entry(0, static_cast<std::uint32_t>(vol.size()))});
            vol = concat({vol, stored_record(version, 0, logic)});
        }
        const std::size_t third = 2 * header + 10 + 20;

        struct Cut {
            const char* where;
            std::size_t size;
            std::string fault;  // of logic.2
        };
        const std::vector<Cut> cuts{
            {"inside the third header", third + 3,
             "record runs past the end of the file (to " + std::to_string(third + header) + " of " +
                 std::to_string(third + 3) + " bytes)"},
            {"inside the third resource", third + header + 10,
             "record runs past the end of the file (to " + std::to_string(third + header + 30) +
                 " of " + std::to_string(third + header + 10) + " bytes)"},
            {"right before the third record", third,
             "offset past the end of the file (" + std::to_string(third) + " bytes)"},
        };
        for (const Cut& cut : cuts) {
            SCOPED_TRACE("version " + std::to_string(version_number(version)) + ", cut " +
                         cut.where);
            GameFolders game;
            game.game_directories(logdir);
            game.game_file("vol.0",
                           Bytes(vol.begin(), vol.begin() + static_cast<std::ptrdiff_t>(cut.size)));

            const ProgramResult result = game.unpack();
            EXPECT_EQ(lines_starting(result.output, "Error"),
                      std::vector<std::string>{"Error logic.2 at offset " + std::to_string(third) +
                                               " of " + (game.game() / "vol.0").string() + ": " +
                                               cut.fault});
            EXPECT_EQ(result.exit_status, 1);
            // The faulty record is not counted among the files written.
            EXPECT_EQ(lines_starting(result.output, "Wrote"),
                      std::vector<std::string>{"Wrote 2 resource files and 4 directory files to " +
                                               game.unpacked().string()});
            EXPECT_PRED_FORMAT2(
                test::SameFiles, resource_files(game.unpacked()),
                (std::map<std::string, Bytes>{{"logic.0", logics[0]}, {"logic.1", logics[1]}}));
        }
    }
}

TEST(ResunpackDamagedGame, EmptyVolFileFailsEveryRecordAndWritesNone) {
    GameFolders game;
    game.game_directories(concat({entry(0, 0), entry(0, 15)}));
    game.game_file("vol.0", {});

    const ProgramResult result = game.unpack();
    const std::string at =
        " of " + (game.game() / "vol.0").string() + ": offset past the end of the file (0 bytes)";
    EXPECT_EQ(lines_starting(result.output, "Error"),
              (std::vector<std::string>{"Error logic.0 at offset 0" + at,
                                        "Error logic.1 at offset 15" + at}));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_PRED_FORMAT2(test::SameFiles, resource_files(game.unpacked()),
                        (std::map<std::string, Bytes>{}));
}

TEST(ResunpackDamagedGame, EntriesPastTheEndOfTheirVolFileAreReportedOneByOne) {
    GameFolders game;
    const Bytes view0 = random_bytes(25, 5);
    const Bytes vol = v2_record(0, view0);
    const auto size = static_cast<std::uint32_t>(vol.size());
    constexpr std::uint32_t kLastOffset = 0xFFFFF;
    game.game_directories({}, {},
                          concat({entry(0, 0), entry(0, size), entry(0, size + 1000),
                                  entry(0, kLastOffset), entry(9, 0)}));
    game.game_file("vol.0", vol);

    const ProgramResult result = game.unpack();
    const std::string past = " of " + (game.game() / "vol.0").string() +
                             ": offset past the end of the file (" + std::to_string(size) +
                             " bytes)";
    EXPECT_EQ(lines_starting(result.output, "Error"),
              (std::vector<std::string>{
                  "Error view.1 at offset " + std::to_string(size) + past,
                  "Error view.2 at offset " + std::to_string(size + 1000) + past,
                  "Error view.3 at offset " + std::to_string(kLastOffset) + past,
                  "Error view.4 at offset 0 of " + (game.game() / "vol.9").string() +
                      ": no such VOL file",
              }));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_PRED_FORMAT2(test::SameFiles, resource_files(game.unpacked()),
                        (std::map<std::string, Bytes>{{"view.0", view0}}));
}

TEST(ResunpackDamagedGame, DirectoryFilesOfAFewBytesKeepTheirWholeEntriesOnly) {
    const Bytes sound0 = random_bytes(9, 10);
    // Entry 0 is the sound, entry 1 is empty, the seventh byte is a part entry.
    const Bytes directory{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};
    for (const std::size_t size : {0, 1, 2, 7}) {
        SCOPED_TRACE(size);
        GameFolders game;
        const Bytes bytes(directory.begin(), directory.begin() + static_cast<std::ptrdiff_t>(size));
        game.game_directories({}, {}, {}, bytes);
        game.game_file("vol.0", v2_record(0, sound0));

        const ProgramResult result = game.unpack();
        EXPECT_EQ(lines_starting(result.output, "Error"), std::vector<std::string>{});
        EXPECT_EQ(result.exit_status, 0);
        const std::size_t whole = size / 3 * 3;
        EXPECT_PRED_FORMAT2(
            test::SameBytes, read_bytes(game.unpacked() / "sndDir"),
            Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole)));
        const std::map<std::string, Bytes> none;
        EXPECT_PRED_FORMAT2(test::SameFiles, resource_files(game.unpacked()),
                            (size >= 3 ? std::map<std::string, Bytes>{{"sound.0", sound0}} : none));
    }
}

// A hostile game of a few hundred bytes: 2,000 view entries that all point at one record, a
// compressed view of 65,535 bytes. Each mode holds one decoded copy at a time, not one per entry:
// under a limit of 96 MiB of address space, which 2,000 copies (131 MB) would pass, every mode
// ends as it does without the limit, and an extraction into a folder that cannot be made says so
// before any record is read.
TEST(ResunpackDamagedGame, EntriesSharingOneLargeRecordAreReadInTheMemoryOfOne) {
    if (const std::optional<std::string> why = why_no_memory_limit()) {
        GTEST_SKIP() << *why;
    }
    // One loop of one cel of 4 x 4 transparent pixels, then zeros to the largest length.
    Bytes view(65535, 0x00);
    for (const auto& [at, value] : std::vector<std::pair<std::size_t, std::uint8_t>>{
             {0, 1}, {1, 1}, {2, 1}, {5, 7}, {7, 1}, {8, 10}, {17, 4}, {18, 4}}) {
        view[at] = value;
    }
    Bytes stream(2 * view.size());
    stream.resize(*lzw_encode(view, stream));
    ASSERT_LT(stream.size(), 1000u);
    constexpr int kEntries = 2000;
    GameFolders game;
    Bytes view_dir;
    for (int number = 0; number < kEntries; ++number) {
        view_dir = concat({view_dir, entry(0, 0)});
    }
    game.game_directories({}, {}, view_dir);
    game.game_file("vol.0", v3_record(0, 65535, stream));
    const std::string folder = game.game().string();
    constexpr std::uint64_t kLimit = std::uint64_t{96} << 20;

    const ProgramResult checked = run_with_memory_limit(kLimit, kResunpack, {"-t", "-v3", folder});
    EXPECT_EQ(checked.exit_status, 0) << checked.output << checked.errors;

    const fs::path png = game.beside("png");
    const ProgramResult drawn =
        run_with_memory_limit(kLimit, kResunpack, {"--png", "-v3", folder, png.string()});
    EXPECT_EQ(drawn.exit_status, 0) << drawn.errors;
    EXPECT_EQ(lines_starting(drawn.output, "Wrote"),
              std::vector<std::string>{"Wrote 0 pictures (visual and priority screens) and " +
                                       std::to_string(kEntries) + " views as PNG files to " +
                                       png.string()});
    EXPECT_TRUE(fs::exists(png / ("view." + std::to_string(kEntries - 1) + ".png")));

    const ProgramResult compared =
        run_with_memory_limit(kLimit, kResunpack, {"--diff", "-v3", folder, folder});
    EXPECT_EQ(compared.exit_status, 0) << compared.errors;
    EXPECT_EQ(lines_starting(compared.output, "The games"),
              std::vector<std::string>{"The games hold the same resources"});

    const fs::path a_file = game.beside("a-file");
    write_text(a_file, "not a folder");
    const ProgramResult unwritable =
        run_with_memory_limit(kLimit, kResunpack, {"-v3", folder, a_file.string()});
    EXPECT_EQ(unwritable.exit_status, 2) << unwritable.errors;
    EXPECT_EQ(unwritable.output,
              kUnpackBanner + "Error creating output folder " + a_file.string() + "\n");
}

}  // namespace
}  // namespace agi::test
