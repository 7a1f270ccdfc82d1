// Folders where files belong, files where folders belong, and links left in an output folder,
// for both programs. In every case the input folders stay as they were (see GameFolders).
// Permissions are not tried: the tests may run as root, who may open every file.

#include <gtest/gtest.h>

#include "support/fault_support.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/skips.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// ---- respack ------------------------------------------------------------------------------------

// It might forbid compression: the resource is stored as it is, and the status says to look.
TEST(RespackFaultTest, OptionsFileThatIsAFolderIsReportedAndItsResourceStoredAsItIs) {
    GameFolders game;
    game.directories({}, {}, entries_in_vols({0}));
    const Bytes view = random_bytes(100, 2);
    game.resource(kView, 0, view);
    const fs::path options = game.resource_file(kView, 0).string() + ".options";
    fs::create_directory(options);

    const ProgramResult result = game.build({"-v3", "-c"});
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .pass(kPicture)
                                 .pass(kView)
                                 .entry(kView, 0,
                                        "Error reading options file " + options.string() +
                                            ": the resource is stored as it is\n")
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 3);
    game.expect_built(HeaderVersion::v3);
    Bytes record{0x12, 0x34, 0x00, 100, 0x00, 100, 0x00};
    record.insert(record.end(), view.begin(), view.end());
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"), record);
}

// A link that leads nowhere, or round in a loop, is an options file that is there: it is
// unreadable, as a folder is, not missing.
TEST(RespackFaultTest, OptionsFileThatIsADanglingLinkOrALoopIsReportedAndItsResourceStoredAsItIs) {
    if (!can_make_symlinks()) {
        GTEST_SKIP() << "no symbolic links can be made here";
    }
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "a loop" : "dangling");
        GameFolders game;
        game.directories({}, {}, entries_in_vols({0}));
        const Bytes view = random_bytes(100, 2);
        game.resource(kView, 0, view);
        const fs::path options = game.resource_file(kView, 0).string() + ".options";
        const fs::path other = game.res() / "other.options";
        fs::create_symlink(loop ? other : game.beside("nowhere"), options);
        if (loop) {
            fs::create_symlink(options, other);
        }

        // Run as it is: the fixture's check of the inputs would itself follow the loop.
        std::vector<std::string> args{"-v3", "-c"};
        const std::vector<std::string> paths = game.build_paths();
        args.insert(args.end(), paths.begin(), paths.end());
        const ProgramResult result = run_program(kRespack, args);
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .entry(kView, 0,
                                            "Error reading options file " + options.string() +
                                                ": the resource is stored as it is\n")
                                     .pass(kSound)
                                     .done());
        EXPECT_EQ(result.exit_status, 3);
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"), v3_stored(0, view));
    }
}

// An earlier build's directory files are replaced, never folders of their names, empty or not.
TEST(RespackFaultTest, OutputDirectoryFileThatIsAFolderIsFatalAndTheFolderStays) {
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "holding a file");
        GameFolders game;
        game.directories(entries_in_vols({0}));
        game.resource(kLogic, 0, random_bytes(30, 12));
        fs::create_directory(game.out() / "logDir");
        if (!empty) {
            write_text(game.out() / "logDir" / "keep", "kept");
        }
        const auto before = snapshot(game.out());

        const ProgramResult result = game.build();
        EXPECT_EQ(result.output, Transcript()
                                     .then("Error opening new directory file " +
                                           (game.out() / "logDir").string() + "\n")
                                     .text());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_TRUE(fs::is_directory(game.out() / "logDir"));
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot(game.out()), before);
    }
}

// Links left in the output folder that point into the input folders: a build replaces the links
// themselves, so the build writes fresh files and the inputs keep their bytes.
TEST(RespackFaultTest, LinksInTheOutputIntoTheInputsAreRemovedNotFollowed) {
    AGI_SKIP_WITHOUT_SYMLINKS();
    GameFolders game;
    game.directories(entries_in_vols({0, 1}));
    game.resource(kLogic, 0, random_bytes(30, 14));
    game.resource(kLogic, 1, random_bytes(30, 15));
    fs::create_symlink(game.resource_file(kLogic, 0), game.out() / "vol.0");
    fs::create_symlink(game.res(), game.out() / "VOL.1");
    fs::create_symlink(game.dir() / "logDir", game.out() / "logDir");
    fs::create_symlink(game.dir() / "picDir", game.out() / "PICDIR");

    const ProgramResult result = game.build({"-v3"});
    EXPECT_EQ(result.output,
              Transcript().pass(kLogic, 2).pass(kPicture).pass(kView).pass(kSound).done());
    EXPECT_EQ(result.exit_status, 0);
    game.expect_built(HeaderVersion::v3);
    for (const char* name : {"vol.0", "logDir"}) {
        EXPECT_FALSE(fs::is_symlink(game.out() / name)) << name;
    }
}

// The records of the other VOL files, and of the passes after, are written as usual.
TEST(RespackFaultTest, VolFileThatIsAFolderFailsItsRecordsOnly) {
    GameFolders game;
    game.directories(entries_in_vols({0, 1, 0}), entries_in_vols({1}));
    for (int n = 0; n < 3; ++n) {
        game.resource(kLogic, n, random_bytes(20, static_cast<std::uint32_t>(10 + n)));
    }
    const Bytes picture = random_bytes(20, 13);
    game.resource(kPicture, 0, picture);
    // A build leaves folders alone, so this one stays where VOL file 0 belongs.
    fs::create_directory(game.out() / "vol.0");

    const ProgramResult result = game.build();
    const std::string message = "Error opening VOL file " + (game.out() / "vol.0").string() + "\n";
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0, message)
                                 .entry(kLogic, 1)
                                 .entry(kLogic, 2, message)
                                 .pass(kPicture, 1)
                                 .pass(kView)
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("logDir"),
                        concat({kEmptyEntry, entry(1, 0), kEmptyEntry}));
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("picDir"), entry(1, 25));
    game.expect_built(HeaderVersion::v2, {{kLogic, 0}, {kLogic, 2}});
    EXPECT_TRUE(fs::is_directory(game.out() / "vol.0"));
}

// Windows' own way to make a file that cannot be opened: another program holds it open without
// sharing it.
TEST(RespackFaultTest, ResourceFileHeldOpenWithoutSharingFailsAloneAndTheRunGoesOn) {
    AGI_SKIP_UNLESS_WINDOWS("only Windows lets a program hold a file open without sharing it");
#ifdef _WIN32
    GameFolders game;
    game.directories(entries_in_vols({0, 0}));
    const Bytes held_bytes = random_bytes(40, 16);
    game.resource(kLogic, 0, held_bytes);
    game.resource(kLogic, 1, random_bytes(40, 17));
    ProgramResult result;
    {
        // Only respack's open has to fail; the folders are compared after it is let go.
        const UnsharedOpenFile held(game.resource_file(kLogic, 0));
        ASSERT_TRUE(held.is_open());
        result = run_program(kRespack, game.build_paths());
    }
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0,
                                        "Error opening resource file " +
                                            game.resource_file(kLogic, 0).string() + "\n")
                                 .entry(kLogic, 1)
                                 .pass(kPicture)
                                 .pass(kView)
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 2);
    game.expect_built(HeaderVersion::v2, {{kLogic, 0}});
    EXPECT_EQ(read_bytes(game.resource_file(kLogic, 0)), held_bytes);
#endif
}

// ---- resunpack ----------------------------------------------------------------------------------

TEST(ResunpackFaultTest, VolFileThatIsAFolderFailsTheRecordsInIt) {
    const Bytes logic1 = random_bytes(40, 1);
    const Bytes logdir = concat({entry(0, 0), entry(1, 0)});
    GameFolders game;
    game.game_directories(logdir);
    fs::create_directory(game.game() / "vol.0");
    game.game_file("vol.1", v2_record(1, logic1));

    const ProgramResult result = game.unpack();
    EXPECT_EQ(lines_starting(result.output, "Error"),
              std::vector<std::string>{"Error logic.0 at offset 0 of " +
                                       (game.game() / "vol.0").string() + ": no such VOL file"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_PRED_FORMAT2(test::SameFiles, resource_files(game.unpacked()),
                        (std::map<std::string, Bytes>{{"logic.1", logic1}}));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(game.unpacked() / "logDir"), logdir);
}

TEST(ResunpackFaultTest, DirectoryFileThatIsAFolderIsAnUnreadableGame) {
    GameFolders game;
    game.game_directories(entry(0, 0));
    game.game_file("vol.0", v2_record(0, random_bytes(5, 6)));
    fs::remove(game.game() / "picdir");
    fs::create_directory(game.game() / "picdir");

    const ProgramResult result = game.unpack();
    EXPECT_EQ(lines_starting(result.output, "Error"),
              std::vector<std::string>{"Error opening directory file " +
                                       (game.game() / "picdir").string()});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_FALSE(fs::exists(game.unpacked()));
}

TEST(ResunpackFaultTest, OutputPathThatIsAFileIsLeftAlone) {
    GameFolders game;
    game.game_directories(entry(0, 0));
    game.game_file("vol.0", v2_record(0, random_bytes(5, 7)));
    write_text(game.unpacked(), "not a folder");

    const ProgramResult result = game.unpack();
    EXPECT_EQ(lines_starting(result.output, "Error"),
              std::vector<std::string>{"Error creating output folder " + game.unpacked().string()});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(game.unpacked()),
                        (Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}));
}

// Links in the output folder that point into the game: the files written replace the links, and
// the game keeps its bytes.
TEST(ResunpackFaultTest, LinksInTheOutputIntoTheGameAreReplacedNotFollowed) {
    AGI_SKIP_WITHOUT_SYMLINKS();
    const Bytes logic0 = random_bytes(12, 13);
    GameFolders game;
    game.game_directories(entry(0, 0));
    game.game_file("vol.0", v2_record(0, logic0));
    fs::create_directories(game.unpacked());
    fs::create_symlink(game.game() / "vol.0", game.unpacked() / "logic.0");
    fs::create_symlink(game.game() / "logdir", game.unpacked() / "logDir");

    const ProgramResult result = game.unpack();
    EXPECT_EQ(lines_starting(result.output, "Error"), std::vector<std::string>{});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_FALSE(fs::is_symlink(game.unpacked() / "logic.0"));
    EXPECT_FALSE(fs::is_symlink(game.unpacked() / "logDir"));
    EXPECT_PRED_FORMAT2(test::SameFiles, resource_files(game.unpacked()),
                        (std::map<std::string, Bytes>{{"logic.0", logic0}}));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(game.unpacked() / "logDir"), entry(0, 0));
}

}  // namespace
}  // namespace agi::test
